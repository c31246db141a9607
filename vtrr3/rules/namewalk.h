// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/text.h"
#include "vtrgl/store/view.h"

#include <functional>

namespace vtrr3 {

// The records of a file read once in the order of a key that starts with a name, for a run
// that goes through the same names in the same order (letter case and trailing blanks
// ignored, as the keys order them): each name's records come without a keyed read. The walk
// owns the file's buffer and read position while it lives.
template <class F> class NameWalk {
public:
    using Record = typename F::Record;

    NameWalk(vtrgl::File<F> &file, typename F::Key key, vtrgl::Text<35> Record::*name,
             const std::function<void(vtrgl::ViewOf<F> &)> &terms = {})
        : m_file(file)
        , m_view(file, key)
        , m_name(name) {
        if (terms)
            terms(m_view);
    }

    // Goes on to `name`, past the names before it, and hands each record of that name to
    // take(record) in key order. False when a read failed; status() says how.
    template <class Take> bool forName(const QString &name, Take take) {
        if (!m_started) {
            m_started = true;
            if (!check(m_view.set()) || !readNext())
                return false;
        }
        while (!m_ended) {
            const int order = vtrgl::compareIgnoringCase((m_next.*m_name).str(), name);
            if (order > 0)
                break;
            if (order == 0)
                take(std::as_const(m_next));
            if (!readNext())
                return false;
        }
        return true;
    }
    const vtrgl::Status &status() const { return m_status; }

private:
    bool check(vtrgl::Condition condition) {
        if (condition == vtrgl::Condition::Ok)
            return true;
        if (condition == vtrgl::Condition::NoRecord) {
            m_ended = true;
            return true;
        }
        m_status = m_view.status();
        if (m_status.ok())
            m_status = {condition, 0, {}};
        return false;
    }
    bool readNext() {
        const vtrgl::Condition read = m_view.next();
        if (read == vtrgl::Condition::Ok)
            m_next = m_file.rec();
        return check(read);
    }

    vtrgl::File<F> &m_file;
    vtrgl::ViewOf<F> m_view;
    vtrgl::Text<35> Record::*m_name;
    Record m_next;
    vtrgl::Status m_status;
    bool m_started = false;
    bool m_ended = false;
};

} // namespace vtrr3
