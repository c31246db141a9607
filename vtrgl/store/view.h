// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/recordfile.h"

#include <functional>

namespace vtrgl {

// A read over one file in the order of one of its keys (or physical order), limited by a
// filter, optionally joined to other files by key: each record read fills the primary buffer
// and the buffers of the joined files, as the system's reports and lists expect.
class VTRGL_EXPORT View {
public:
    View(RecordFile &primary, int key); // key -1: physical order
    ~View();

    // Terms narrowing the primary file, run by the store.
    void setFilter(const Filter &filter) { m_filter = filter; }
    // A test over the filled buffers (primary and joined), for what terms cannot say.
    void setPredicate(std::function<bool()> predicate) { m_predicate = std::move(predicate); }
    // Joins `other` by its key `otherKey`: its components take, in order, the values of
    // `primaryFields` of the primary record (one per component). An inner join skips primary
    // records without a match; otherwise the joined buffer is cleared when there is none.
    void join(RecordFile &other, int otherKey, const QList<int> &primaryFields, bool inner = false);

    Condition set();   // from the start of the key
    Condition setAt(); // from the primary buffer's key value
    Condition next();
    Condition previous();
    Condition condition() const { return m_condition; }
    const Status &status() const;

private:
    struct Join {
        RecordFile *file;
        int key;
        QList<int> primaryFields;
        bool inner;
    };
    Condition read(bool forward);
    bool fillJoins();

    RecordFile &m_primary;
    int m_key;
    Filter m_filter;
    Filter m_savedFilter;
    std::function<bool()> m_predicate;
    QList<Join> m_joins;
    Condition m_condition = Condition::Ok;
};

} // namespace vtrgl
