// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/framework/listcontroller.h"

#include "vtrgl/core/text.h"
#include "vtrgl/framework/recordbuffer.h"

#include <memory>

namespace vtrgl {

// Keeps a page of rows, its highlight and the file's buffer in step. The first display must come
// before the other calls that need a sort order, because order() indexes with m_current, which
// starts at -1. Moves shift the highlight or fill the page, and searches put a value in the order
// field, then go through locate and rebuild. Both paths end in newSelection, which puts the
// highlighted row back in the buffer. A form call drops the filter, and endForm restores it and
// reads the page again. A read error sets m_failed for good.
ListController::ListController(ThreadContext &ctx, RecordFile &file,
                               const ListDescription &description, bool selectMode)
    : m_ctx(ctx)
    , m_file(file)
    , m_description(description)
    , m_model(file, description)
    , m_selectMode(selectMode)
    , m_orders(description.sortOrders.size()) {
    Q_ASSERT(!description.sortOrders.isEmpty());
}

// With orderField at -1, a key of Active then Name gives Name, its last component.
int ListController::orderField(int sortOrder) const {
    const ListSortOrder &s = m_description.sortOrders.at(sortOrder);
    if (s.orderField >= 0)
        return s.orderField;
    return m_file.def().keys.at(s.key).components.constLast().field;
}

void ListController::setOrderField(int sortOrder, const QVariant &value) {
    m_file.def().setValue(orderField(sortOrder), m_file.buffer(), value);
}

// Reads the values held in the page, so the row need not be the one in the buffer.
QString ListController::orderText(int row) const {
    const QVariant v = m_model.row(row).values.at(m_model.valueIndex(orderField(m_current)));
    return v.toString();
}

Filter ListController::filterOf(int sortOrder) const {
    const ListSortOrder &s = m_description.sortOrders.at(sortOrder);
    return s.filter ? s.filter() : Filter();
}

// Reading a record again and running a form both drop the filter, so each path that positions the
// file for the page calls this first. It needs a current sort order.
void ListController::openView() {
    // A changed filter drops the rows the file read ahead; the same one keeps them.
    const Filter filter = filterOf(m_current);
    if (m_file.filter() != filter)
        m_file.setFilter(filter);
}

// The flag is never cleared, so the user is warned once however many later reads fail.
void ListController::fail() {
    if (m_failed)
        return;
    m_failed = true;
    (void)m_ctx.warning(Warning::RecordRetrievalError, m_file.def().label);
}

// Only a read error counts as failure. A fill that ran out of records still passes, and its caller
// looks at unread.
bool ListController::check(const ListPageModel::Fill &fill) {
    if (fill.error == Condition::Ok)
        return true;
    fail();
    return false;
}

// An empty list outside select mode, with a form and nothing hidden, gives
// "&Insert|~&Change|~&Delete|-|~&Select" with the usual untranslated texts.
QString ListController::menuText() const {
    using B = ListDescription::Button;
    const QString off = QStringLiteral("~");
    const bool empty = isEmpty();
    const QString select =
        (m_selectMode && !empty ? QString() : off) + m_description.buttonText(B::Select);
    if (!m_description.menuHasUpdates())
        return select;
    const auto entry = [&](B button, bool needsRow) {
        const bool disabled =
            !m_description.form || m_description.isHidden(button) || (needsRow && empty);
        return (disabled ? off : QString()) + m_description.buttonText(button);
    };
    return QStringList{entry(B::Insert, false), entry(B::Change, true), entry(B::Delete, true),
                       QStringLiteral("-"), select}
        .join(u'|');
}

void ListController::display(int sortOrder, bool force) {
    if (m_failed)
        return;
    sortOrder = qBound(0, sortOrder, int(m_orders.size()) - 1);
    const bool first = m_current < 0;
    const bool changed = sortOrder != m_current;
    const ListSortOrder &s = m_description.sortOrders.at(sortOrder);
    const Filter filter = filterOf(sortOrder);
    const std::optional<Filter> &shown = m_orders.at(sortOrder).shownFilter;
    // An order not shown before has no shownFilter, so its first showing does not count as a
    // changed filter.
    const bool filterChanged = shown && *shown != filter;
    // A select-mode list opens on the caller's value, so that value is kept.
    if (changed && s.locator == LocatorKind::Incremental) {
        // Without a record to follow, the emptied order field makes the locate start low in the
        // order instead of at an old search text.
        m_orders[sortOrder].locator.clear();
        if (!(first && m_selectMode))
            setOrderField(sortOrder, QString());
    }
    if (changed || force || filterChanged) {
        // Must run before m_current changes: it restores the filter of the old order and, if the
        // record is gone, rebuilds the page in that order. A record found here is then located in
        // the new order, so the highlight follows it from tab to tab.
        const bool haveRecord = reReadHighlighted();
        m_current = sortOrder;
        m_orders[sortOrder].shownFilter = filter;
        if ((first && !m_selectMode) || filterChanged) {
            rebuild(Rebuild::FromTop);
        } else {
            // Locating on the buffer's value starts within the order's range, as typing does.
            if (!haveRecord && s.prime)
                s.prime();
            locate(haveRecord);
        }
        if (m_failed)
            return;
        computeStops();
    }
    // Runs even when no page was read, so the buffer holds the highlighted row again.
    newSelection();
}

void ListController::setHighlight(int row) {
    if (row < 0 || row >= m_model.size())
        return;
    m_highlight = row;
    newSelection();
}

void ListController::newSelection() {
    if (m_failed || m_model.isEmpty())
        return;
    m_model.copyToBuffer(m_highlight);
    computeThumb();
}

// A move ends the typed search: after "sm" and an arrow key, typing "a" looks for "a", not "sma".
void ListController::afterScroll() {
    if (order().locator == LocatorKind::Incremental)
        m_orders[m_current].locator.clear();
    newSelection();
}

// At the first row the page scrolls back by one and the highlight stays on row 0, which is then
// the new row. With nothing earlier the page stays as it is.
void ListController::up() {
    if (m_model.isEmpty())
        return;
    if (m_highlight > 0)
        --m_highlight;
    else if (!check(m_model.fill(false, 1)))
        return;
    afterScroll();
}

void ListController::down() {
    if (m_model.isEmpty())
        return;
    if (m_highlight < m_model.size() - 1)
        ++m_highlight;
    else if (!check(m_model.fill(true, 1)))
        return;
    else
        m_highlight = m_model.size() - 1; // a page not yet full grows instead of scrolling
    afterScroll();
}

void ListController::pageUp() {
    if (m_model.isEmpty())
        return;
    const ListPageModel::Fill r = m_model.fill(false, m_model.pageSize());
    if (!check(r))
        return;
    // The rows that could not be read move the highlight instead. With a page of 10, highlight 7
    // and 4 rows read, unread is 6 and the highlight goes to 1.
    m_highlight = qMax(0, m_highlight - r.unread);
    afterScroll();
}

void ListController::pageDown() {
    if (m_model.isEmpty())
        return;
    const ListPageModel::Fill r = m_model.fill(true, m_model.pageSize());
    if (!check(r))
        return;
    // The mirror of pageUp: with 10 rows, highlight 3 and 6 unread, the highlight goes to 9, the
    // last row.
    m_highlight = qMin(m_model.size() - 1, m_highlight + r.unread);
    afterScroll();
}

void ListController::top() {
    if (m_model.isEmpty())
        return;
    rebuild(Rebuild::FromTop);
    afterScroll();
}

void ListController::bottom() {
    if (m_model.isEmpty())
        return;
    rebuild(Rebuild::FromBottom);
    afterScroll();
}

// Positions count from 1 while the stops count from 0, so position 50 looks up stops.at(49).
// Between the ends, an order without a full set of stops ignores the drag.
void ListController::thumbDrag(int position) {
    if (m_model.isEmpty())
        return;
    if (position <= 1)
        return top();
    if (position >= stopCount)
        return bottom();
    const QVariantList &stops = m_orders.at(m_current).stops;
    if (!order().thumbStops || stops.size() != stopCount)
        return;
    setOrderField(m_current, stops.at(position - 1));
    locate(false);
    afterScroll();
}

bool ListController::typed(QChar c) {
    if (m_model.isEmpty() || m_failed || !c.isPrint() || order().locator == LocatorKind::None)
        return false;
    if (order().locator == LocatorKind::Incremental) {
        QString &text = m_orders[m_current].locator;
        // A full locator takes no more characters, but the key still counts as handled and the
        // same text is located again.
        if (text.size() < locatorLength)
            text.append(c);
        setOrderField(m_current, text);
    } else {
        // A space can be part of an incremental text, but it is no search letter in a step
        // locator.
        if (c.isSpace())
            return false;
        const QString letter(c);
        // Typing the same letter again steps through the rows that start with it. When the next
        // row starts otherwise, the search below goes back to the first match.
        if (startsWithIgnoringCase(orderText(m_highlight), letter)) {
            // Row ids are compared because a scroll can leave the highlight's index unchanged
            // while the row under it is another.
            const qint64 before = m_model.row(m_highlight).position.rid;
            down();
            if (m_failed)
                return true;
            // On the file's last record the highlight cannot move: go round to the first.
            if (m_model.row(m_highlight).position.rid != before &&
                startsWithIgnoringCase(orderText(m_highlight), letter)) {
                newSelection();
                return true;
            }
        }
        setOrderField(m_current, letter);
    }
    locate(false);
    newSelection();
    return true;
}

bool ListController::backspace() {
    if (m_model.isEmpty() || m_failed || order().locator != LocatorKind::Incremental)
        return false;
    QString &text = m_orders[m_current].locator;
    // Nothing is left to remove, but the key still belongs to the locator, so it counts as
    // handled.
    if (text.isEmpty())
        return true;
    text.truncate(leftCharacters(text, text.size() - 1).size());
    setOrderField(m_current, text);
    locate(false);
    newSelection();
    return true;
}

bool ListController::reReadHighlighted() {
    if (m_model.isEmpty() || m_highlight < 0)
        return false;
    // This refers into the page, so it must not be used once rebuild has cleared the rows.
    const Position &at = m_model.row(m_highlight).position;
    // Without the filter, a record that no longer meets its terms is still found. The row test is
    // still applied through accepts.
    m_file.setFilter({});
    // After the reset, next returns the record at that position or, if it is gone, another one,
    // which the id comparison tells apart.
    const bool found = m_file.reset(at) == Condition::Ok && m_file.next() == Condition::Ok &&
                       m_file.recordId() == at.rid && m_model.accepts();
    if (m_current < 0)
        return found;
    openView();
    if (!found) {
        // Another station deleted it or moved it in the key: show what is there now.
        rebuild(Rebuild::Around);
        newSelection();
    }
    return found;
}

// The order matters: clearing would wipe primed values, and primeInsert comes last so it can
// override what the sort order set.
void ListController::prepareInsert() {
    m_file.clear();
    if (m_current >= 0 && order().prime)
        order().prime();
    if (m_description.primeInsert)
        m_description.primeInsert();
}

void ListController::beginForm() {
    m_file.setFilter({});
}

void ListController::endForm(Request request, bool completed) {
    openView();
    // After a completed insert or change the buffer is taken to hold the saved record, so the page
    // is built from it even if its key moved.
    if (completed && request != Request::Delete) {
        locate(true);
    } else {
        // The deleted row goes first so that rebuild keeps a neighbour. Deleting B from A, B, C
        // leaves the highlight on C; deleting C leaves it past the end, and rebuild takes B.
        if (completed && m_highlight >= 0)
            m_model.removeRowAt(m_highlight);
        rebuild(Rebuild::Around);
    }
    for (OrderState &o : m_orders)
        o.locator.clear();
    if (m_failed)
        return;
    // The form may have changed the lowest or highest value. Other orders get new stops when they
    // are next displayed.
    computeStops();
    newSelection();
}

QCoro::Task<bool> ListController::callForm(Request request) {
    co_return co_await call(m_description.form, request, request != Request::Insert, request);
}

QCoro::Task<bool> ListController::call(ThreadProcedure procedure, Request request, bool needsRow,
                                       Request followAs) {
    if (!procedure)
        co_return false;
    // The read comes first in the test so that it happens even when no row is needed, leaving the
    // highlighted record in the buffer for the procedure.
    if (!reReadHighlighted() && needsRow)
        co_return false;
    if (request == Request::Insert)
        prepareInsert();
    beginForm();
    m_ctx.setRequest(request);
    // Clears an earlier answer, so a procedure that sets none counts as not completed.
    m_ctx.setResponse(Response::None);
    co_await procedure(m_ctx);
    // Read before the pair is cleared below, which would lose the answer.
    const bool completed = m_ctx.response() == Response::Completed;
    m_ctx.setRequest(Request::None);
    m_ctx.setResponse(Response::None);
    endForm(followAs, completed);
    co_return true;
}

void ListController::locate(bool onRecord) {
    const ListSortOrder &s = order();
    // A range key (Active = 1) starts at its range whatever the buffer held.
    if (!onRecord && s.prime)
        s.prime();
    openView();
    // On a record, the key values and record id name one exact place even among equal keys.
    // Otherwise only the key values in the buffer count.
    const Condition c = onRecord ? m_file.reset({s.key, m_file.keyValues(s.key), m_file.recordId()})
                                 : m_file.setAt(s.key);
    if (c != Condition::Ok)
        (void)m_ctx.warning(Warning::ViewOpenError);
    m_model.clear();
    Condition found = m_file.next();
    while (found == Condition::Ok && !m_model.accepts())
        found = m_file.next();
    // A search past the last row, such as "zz" after the last name, shows the end of the list.
    if (found == Condition::NoRecord)
        rebuild(Rebuild::FromBottom);
    else if (found != Condition::Ok)
        fail();
    else
        rebuild(Rebuild::OnPosition, m_file.position());
}

void ListController::rebuild(Rebuild mode, const Position &found) {
    const int key = order().key;
    openView();
    // The id of the row to highlight, with 0 for none; start is where reading begins, which for
    // Around is the page's first row.
    qint64 keep = 0;
    std::optional<Position> start;
    if (mode == Rebuild::OnPosition) {
        keep = found.rid;
        start = found;
    } else if (mode == Rebuild::Around && !m_model.isEmpty()) {
        const int kept =
            m_highlight >= 0 && m_highlight < m_model.size() ? m_highlight : m_model.size() - 1;
        keep = m_model.row(kept).position.rid;
        start = m_model.row(0).position;
    }
    m_model.clear();
    if (start)
        m_file.reset(*start);
    else
        m_file.set(key);
    const bool forward = mode != Rebuild::FromBottom;
    ListPageModel::Fill r = m_model.fill(forward, m_model.pageSize());
    if (!check(r))
        return;
    // A page cut short by the end of the file is filled from the other side. With 10 rows and a
    // record third from the end, 3 are read and the other 7 come from before it.
    if (keep != 0 && r.unread > 0) {
        // Nothing was read from the start position, so the other direction begins at the end of
        // the key.
        if (m_model.isEmpty())
            m_file.set(key);
        if (!check(m_model.fill(!forward, r.unread)))
            return;
    }
    if (m_model.isEmpty()) {
        m_file.clear();
        m_highlight = -1;
        return;
    }
    if (keep != 0) {
        m_highlight = m_model.indexOf(keep);
        // The kept record may no longer be among the rows; the last row then takes the highlight.
        if (m_highlight < 0)
            m_highlight = m_model.size() - 1;
    } else {
        m_highlight = mode == Rebuild::FromBottom ? m_model.size() - 1 : 0;
    }
}

void ListController::computeStops() {
    const ListSortOrder &s = order();
    if (!s.thumbStops)
        return;
    const SavedBuffer saved(m_file);
    // The stops follow the filter but not the row test, so they can span values of rows the list
    // leaves out.
    openView();
    const int field = orderField(m_current);
    const FieldDef &def = m_file.def().fields.at(field);
    m_file.set(s.key);
    Condition c = m_file.previous();
    // An empty list keeps whatever stops it had.
    if (c == Condition::NoRecord)
        return;
    if (c != Condition::Ok)
        return fail();
    const QVariant high = m_file.def().value(field, m_file.buffer());
    m_file.set(s.key);
    c = m_file.next();
    // The empty case has already returned, so no record here counts as an error too.
    if (c != Condition::Ok)
        return fail();
    const QVariant low = m_file.def().value(field, m_file.buffer());
    QVariantList stops;
    if (def.isText()) {
        TextStops text;
        text.SetTextStops(low.toString(), high.toString(), def.size, s.stopClasses);
        for (int i = 0; i < stopCount; ++i)
            stops.append(rightTrimmed(leftCharacters(text.NextTextStop(), def.size).toString()));
    } else {
        NumberStops numbers;
        // The high value goes first here, unlike the text stops above, which take the low one
        // first.
        numbers.SetNumberStops(double(high.toLongLong()), double(low.toLongLong()));
        for (int i = 0; i < stopCount; ++i)
            stops.append(qint64(numbers.NextNumberStop()));
    }
    m_orders[m_current].stops = stops;
}

bool ListController::rowBeyond(bool forward) {
    if (m_model.isEmpty())
        return false;
    const SavedBuffer saved(m_file);
    openView();
    const ListRow &edge = forward ? m_model.row(m_model.size() - 1) : m_model.row(0);
    if (m_file.reset(edge.position) != Condition::Ok)
        return false;
    Condition c = Condition::Ok;
    do
        c = forward ? m_file.next() : m_file.previous();
    while (c == Condition::Ok && (m_file.recordId() == edge.position.rid || !m_model.accepts()));
    return c == Condition::Ok;
}

void ListController::computeThumb() {
    if (!order().thumbStops) {
        // Without stops the thumb only tells the top, the bottom or somewhere between.
        const bool before = rowBeyond(false);
        const bool after = rowBeyond(true);
        // A list that fits on the page keeps the thumb at 0. Otherwise the first row gives 0, the
        // last gives 100 and the rest give 50.
        if (m_highlight < 0 || (!before && !after) || (m_highlight == 0 && !before))
            m_thumb = 0;
        else if (m_highlight == m_model.size() - 1 && !after)
            m_thumb = stopCount;
        else
            m_thumb = stopCount / 2;
        return;
    }
    const QVariantList &stops = m_orders.at(m_current).stops;
    // Without a full set of stops the thumb stays where it was.
    if (!order().thumbStops || stops.size() != stopCount || m_highlight < 0)
        return;
    const FieldDef &def = m_file.def().fields.at(orderField(m_current));
    const QVariant value =
        m_model.row(m_highlight).values.at(m_model.valueIndex(orderField(m_current)));
    // A value beyond the last stop puts the thumb at the bottom.
    int index = stopCount;
    // Finds the first stop not below the value: with stops 10, 20, 30 and value 25 the index is 3.
    // A drag to 3 looks up that same stop, 30.
    for (int i = 0; i < stopCount; ++i) {
        const bool below = def.isText()
                               ? compareIgnoringCase(stops.at(i).toString(), value.toString()) < 0
                               : stops.at(i).toLongLong() < value.toLongLong();
        if (!below) {
            index = i + 1;
            break;
        }
    }
    // Index 1 means the value is not above the lowest stop, which is shown as the top.
    m_thumb = index <= 1 ? 0 : index;
}

} // namespace vtrgl
