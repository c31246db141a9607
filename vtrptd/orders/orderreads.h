// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/recordfile.h"

namespace vtrptd {

// Lifts the filter a list on the thread has set on a file instance for as long as it lives:
// numbering and the walks of a transaction must see every record.
class AllRecords {
public:
    explicit AllRecords(vtrgl::RecordFile &file)
        : m_file(file)
        , m_filter(file.filter()) {
        if (!m_filter.isEmpty())
            m_file.setFilter({});
    }
    ~AllRecords() {
        if (!m_filter.isEmpty())
            m_file.setFilter(m_filter);
    }
    AllRecords(const AllRecords &) = delete;
    AllRecords &operator=(const AllRecords &) = delete;

private:
    vtrgl::RecordFile &m_file;
    vtrgl::Filter m_filter;
};

// The highest number on file, read backwards from the end of its unique key: the last record
// is left in the buffer. NoRecord for an empty file; any other condition is a read error.
template <class F>
vtrgl::Condition highestNumber(vtrgl::File<F> &file, int key, vtrgl::Long F::Record::*field,
                               vtrgl::Long &highest) {
    const AllRecords all(file);
    file.clear();
    const vtrgl::Condition c =
        file.set(key) == vtrgl::Condition::Ok ? file.previous() : file.condition();
    highest = c == vtrgl::Condition::Ok ? file.rec().*field : 0;
    return c;
}

} // namespace vtrptd
