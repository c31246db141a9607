// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/view.h"

namespace vtrgl {

// Walks the primary file in key or physical order and looks up the joined records for each record
// read. set() or setAt() fixes the starting place; next() and previous() then go through read(),
// which repeats until a record passes its joins and the predicate or a condition ends the run. The
// primary's filter and field list are saved here and put back by the destructor, so the file must
// outlive the view.
View::View(RecordFile &primary, int key)
    : m_primary(primary)
    , m_key(key)
    , m_savedFilter(primary.filter())
    , m_savedFields(primary.readFields()) {}

View::~View() {
    // The file instance goes back to the filter its owner had set.
    m_primary.setFilter(m_savedFilter);
    m_primary.setReadFields(m_savedFields);
}

void View::addJoin(RecordFile &other, int otherKey, const QList<int> &primaryFields, bool inner) {
    Q_ASSERT(primaryFields.size() == other.def().keys.at(otherKey).components.size());
    m_joins.append({&other, otherKey, primaryFields, inner});
}

const Status &View::status() const {
    return m_failed->status();
}

Condition View::set() {
    m_failed = &m_primary;
    m_primary.setFilter(m_filter);
    m_primary.setReadFields(m_fields);
    m_condition = m_key < 0 ? m_primary.setPhysical() : m_primary.set(m_key);
    return m_condition;
}

Condition View::setAt() {
    Q_ASSERT(m_key >= 0);
    m_failed = &m_primary;
    m_primary.setFilter(m_filter);
    m_primary.setReadFields(m_fields);
    m_condition = m_primary.setAt(m_key);
    return m_condition;
}

// Copies the primary record's values into each joined file's key fields, component by component,
// then gets the record by that key. An inner join without a match stops at once, so the files
// joined after it keep their earlier buffers.
View::Joined View::fillJoins() {
    for (const Join &j : std::as_const(m_joins)) {
        RecordFile &f = *j.file;
        f.clear();
        const auto &components = f.def().keys.at(j.key).components;
        for (int i = 0; i < j.primaryFields.size(); ++i)
            f.def().setValue(components.at(i).field, f.buffer(),
                             m_primary.def().value(j.primaryFields.at(i), m_primary.buffer()));
        const Condition got = f.get(j.key);
        if (got == Condition::NotFound) {
            if (j.inner)
                return Joined::Skipped;
            // The buffer still holds the key values searched for; left there, they would pass for
            // a found record's.
            f.clear();
        } else if (got != Condition::Ok) {
            // Taken as "no match", the record would vanish or print blank in a run that
            // looks complete.
            m_failed = &f;
            m_condition = got;
            return Joined::Failed;
        }
    }
    return Joined::Matched;
}

Condition View::read(bool forward) {
    // Set again for each read, as other code using the same file may have changed them since the
    // last one.
    m_primary.setFilter(m_filter);
    m_primary.setReadFields(m_fields);
    m_failed = &m_primary;
    for (;;) {
        m_condition = forward ? m_primary.next() : m_primary.previous();
        if (m_condition != Condition::Ok)
            return m_condition;
        const Joined joined = fillJoins();
        if (joined == Joined::Failed)
            return m_condition;
        if (joined == Joined::Skipped)
            continue;
        if (m_predicate && !m_predicate())
            continue;
        return m_condition;
    }
}

Condition View::next() {
    return read(true);
}

Condition View::previous() {
    return read(false);
}

} // namespace vtrgl
