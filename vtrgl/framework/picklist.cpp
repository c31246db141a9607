// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/framework/picklist.h"

#include "vtrgl/core/text.h"

namespace vtrgl {

// Runs a pick list over a queue of rows and marks reached through PickRows. Repeated calls of
// tick() start the load and then add up to 25 records each until reading stops, while locating and
// picking work on whatever rows are there so far. The highlight and the anchor are row numbers,
// not records, so each use checks them against the current size. ok() keeps the rows and stores
// the count of marks; cancel() empties them.
PickRows::~PickRows() = default;

// Texts differing only in case are equal here, so addFromBuffer() places a new row after its
// equals and keeps them in reading order.
bool pickTextLess(const QString &a, const QString &b) {
    return compareIgnoringCase(a, b) < 0;
}

PickList::PickList(const PickListDescription &description, RecordFile &file)
    : m_description(description)
    , m_file(file)
    , m_rows(description.rows()) {
    if (m_rows->size() > 0)
        m_highlight = 0;
}

bool PickList::tick() {
    switch (m_loading) {
    case Loading::Undecided:
        // Rows kept from an earlier opening stay as they are; the test is repeated, so a
        // queue emptied meanwhile on another thread is loaded again.
        if (m_rows->size() > 0) {
            const bool changed = m_progressShown;
            m_progressShown = false;
            // The queue is shared, so its size may have changed since the highlight was set.
            if (m_highlight < 0 || m_highlight >= m_rows->size())
                m_highlight = 0;
            return changed;
        }
        m_loading = Loading::Start;
        [[fallthrough]];
    case Loading::Start:
        // This tick only resets and returns, so the empty list and its progress can be shown
        // before the first batch is read.
        startLoading();
        return true;
    case Loading::Running:
        break;
    case Loading::Done:
        return false;
    }
    for (int i = 0; i < batch; ++i) {
        if (m_file.next() != Condition::Ok) {
            // The end of the file, or a read error: what was read stays, without a word.
            stopLoading();
            return true;
        }
        ++m_loaded;
        // 50 of 200 records gives 25. The cap covers records added after the count was taken, and
        // a count of 0 gives 100 instead of a division by zero.
        m_percent = m_records > 0 ? int(std::min<qint64>(m_loaded * 100 / m_records, 100)) : 100;
        m_rows->addFromBuffer(m_file);
    }
    if (m_highlight < 0 && m_rows->size() > 0)
        m_highlight = 0;
    return true;
}

void PickList::startLoading() {
    m_rows->clear();
    m_highlight = -1;
    m_anchor = -1;
    // A filter left on the file would keep records out of the list.
    m_file.setFilter({});
    m_file.set(m_description.key);
    m_records = m_file.records();
    m_loaded = 0;
    m_percent = 0;
    m_progressShown = true;
    m_loading = Loading::Running;
}

void PickList::stopLoading() {
    m_progressShown = false;
    m_loading = Loading::Done;
    if (m_highlight < 0 && m_rows->size() > 0)
        m_highlight = 0;
}

int PickList::locate(const QString &text) const {
    const QString typed = rightTrimmed(text);
    const int count = m_rows->size();
    if (typed.isEmpty() || count == 0)
        return -1;
    for (int row = 0; row < count; ++row) {
        // Relies on the rows being sorted. Among "Abel", "Bolt", "Cole", typing "bo" compares
        // "Ab", then "Bo", and stops at row 1; typing "d" passes all and gives row 2.
        const QString first = m_rows->texts(row).constFirst().left(typed.size());
        if (compareIgnoringCase(first, typed) >= 0)
            return row;
    }
    return count - 1;
}

void PickList::acceptLocator(const QString &text) {
    const int row = locate(text);
    if (row >= 0)
        m_highlight = row;
}

void PickList::setHighlight(int row) {
    if (row >= 0 && row < m_rows->size())
        m_highlight = row;
}

void PickList::pick(int row, Qt::KeyboardModifiers modifiers, bool toggle) {
    const int count = m_rows->size();
    if (row < 0 || row >= count)
        return;
    m_highlight = row;
    if (modifiers & Qt::ShiftModifier) {
        // Without a usable anchor the row becomes its own, so Shift marks just that row. A valid
        // anchor stays put: from 2, Shift on 5 marks 2 to 5, then Shift on 1 marks 1 to 2 only.
        if (m_anchor < 0 || m_anchor >= count)
            m_anchor = row;
        const int low = std::min(m_anchor, row);
        const int high = std::max(m_anchor, row);
        for (int i = 0; i < count; ++i)
            m_rows->setMarked(i, i >= low && i <= high);
        return;
    }
    m_anchor = row;
    if (modifiers & Qt::ControlModifier) {
        m_rows->setMarked(row, !m_rows->marked(row));
        return;
    }
    // The row itself is left out so that its old mark is still there for the toggle below.
    for (int i = 0; i < count; ++i)
        if (i != row)
            m_rows->setMarked(i, false);
    m_rows->setMarked(row, toggle ? !m_rows->marked(row) : true);
}

void PickList::ok() {
    Long marked = 0;
    for (int i = 0; i < m_rows->size(); ++i)
        if (m_rows->marked(i))
            ++marked;
    m_rows->used() = marked;
    m_answer = Response::Completed;
}

void PickList::cancel() {
    // With the rows gone, the next opening finds an empty queue and loads it afresh.
    m_rows->clear();
    m_highlight = -1;
    m_anchor = -1;
    m_answer = Response::Cancelled;
}

} // namespace vtrgl
