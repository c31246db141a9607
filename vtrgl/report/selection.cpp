// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/report/selection.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/tr.h"
#include "vtrgl/services/messages.h"

using namespace Qt::StringLiterals;

namespace vtrgl {

// Keeps the choices of a report's selection window and tests them before printing. SelectionState
// follows a SelectionDescription: dates go straight to the globals, while choices and check boxes
// go through targets, which lead either to a global or to the window's own values in m_own.
// Opening runs the description's hook and then empties the pick lists it names; checkPrint() later
// tells which entry stops the print. The pick list functions and date presets work on their own,
// without a window.
void emptyPickList(PickListKind list) {
    Globals &g = globals();
    switch (list) {
    case PickListKind::Customers:
        g.CustQueue.clear();
        break;
    case PickListKind::Salesmen:
        g.SPQueue.clear();
        break;
    case PickListKind::Vendors:
        g.VenQueue.clear();
        break;
    case PickListKind::Products:
        g.PrdQueue.clear();
        break;
    case PickListKind::Groups:
        g.GroupsQueue.clear();
        break;
    }
}

// The 0 after the switch answers a value outside the enumeration. Without a default case, a
// compiler that checks enum switches can point out a list added later but not handled here.
Long pickListUsed(PickListKind list) {
    const Globals &g = globals();
    switch (list) {
    case PickListKind::Customers:
        return g.CustQueue.Used;
    case PickListKind::Salesmen:
        return g.SPQueue.Used;
    case PickListKind::Vendors:
        return g.VenQueue.Used;
    case PickListKind::Products:
        return g.PrdQueue.Used;
    case PickListKind::Groups:
        return g.GroupsQueue.Used;
    }
    return 0;
}

// Each list is indexed by a single field, and callers must test the same one: a customer by name,
// a salesperson by initials, a product by part number.
PickIndex PickIndex::of(PickListKind list) {
    const Globals &g = globals();
    switch (list) {
    case PickListKind::Customers:
        return of(g.CustQueue, &CustPickEntry::NAME);
    case PickListKind::Salesmen:
        return of(g.SPQueue, &SPPickEntry::INITIALS);
    case PickListKind::Vendors:
        return of(g.VenQueue, &VenPickEntry::NAME);
    case PickListKind::Products:
        return of(g.PrdQueue, &PrdPickEntry::PARTNUM);
    case PickListKind::Groups:
        return of(g.GroupsQueue, &GroupsPickEntry::GROUP);
    }
    return {};
}

QString presetText(DatePreset preset) {
    switch (preset) {
    case DatePreset::MTD:
        return Tr::tr("MTD");
    case DatePreset::YTD:
        return Tr::tr("YTD");
    case DatePreset::ThisMonth:
        return Tr::tr("This Month");
    case DatePreset::ThisYear:
        return Tr::tr("This Year");
    case DatePreset::LastMonth:
        return Tr::tr("Last Month");
    case DatePreset::LastYear:
        return Tr::tr("Last Year");
    }
    return {};
}

DateRange presetRange(DatePreset preset, Long today) {
    const QDate t = DateTime::toDate(today);
    // A day number that gives no valid date leads to a default range instead of one calculated
    // from it.
    if (!t.isValid())
        return {};
    const auto day = [](int year, int month, int dayOfMonth) {
        return Long(DateTime::dayNumber(QDate(year, month, dayOfMonth)));
    };
    const Long firstOfMonth = day(t.year(), t.month(), 1);
    switch (preset) {
    case DatePreset::MTD:
        return {firstOfMonth, today};
    case DatePreset::YTD:
        return {day(t.year(), 1, 1), today};
    case DatePreset::ThisMonth:
        // The last day is found by going from the 1st to the next 1st and one day back, which
        // needs no table of month lengths: for February 2024, 1 March less a day is the 29th.
        return {firstOfMonth,
                Long(DateTime::dayNumber(QDate(t.year(), t.month(), 1).addMonths(1).addDays(-1)))};
    case DatePreset::ThisYear:
        return {day(t.year(), 1, 1), day(t.year(), 12, 31)};
    case DatePreset::LastMonth: {
        // Day numbers are consecutive, so one less than the 1st is the last day of the month
        // before, across a year's end too. On 15 January 2024 this gives 31 December 2023, and the
        // range starts on 1 December 2023.
        const Long end = firstOfMonth - 1;
        const QDate e = DateTime::toDate(end);
        return {day(e.year(), e.month(), 1), end};
    }
    case DatePreset::LastYear:
        return {day(t.year() - 1, 1, 1), day(t.year() - 1, 12, 31)};
    }
    return {};
}

// Equal dates pass, so a report may cover a single day. The message is shown here; a caller only
// acts on the result.
bool reportDatesInOrder(Long begin, Long end) {
    if (end >= begin)
        return true;
    message(Tr::tr("ERROR"), Tr::tr("End Date must be equal to or greater than Beginning Date"),
            Message::Icon::Exclamation);
    return false;
}

// The number travels as text, because targets exchange strings. Text that is not a number is
// stored as 0.
SelectionTarget SelectionTarget::global(Byte Globals::*member) {
    return SelectionTarget(
        [member](const SelectionValues &) { return QString::number(globals().*member); },
        [member](SelectionValues &, const QString &value) {
            globals().*member = Byte(value.toInt());
        });
}

// The target holds only the name. The value lives in the SelectionValues given to each call, so
// entries created with the same name share one value.
SelectionTarget SelectionTarget::own(const QString &name) {
    return SelectionTarget(
        [name](const SelectionValues &own) { return own.value(name); },
        [name](SelectionValues &own, const QString &value) { own.insert(name, value); });
}

// Any number of texts other than three falls back to the built-in ones, which keeps the three at()
// calls within range. The texts change only what is shown; the stored values stay the same.
SelectionChoice customerTypeChoice(const QString &title, const QStringList &texts) {
    const QStringList shown =
        texts.size() == 3 ? texts
                          : QStringList{Tr::tr("Active"), Tr::tr("Inactive"), Tr::tr("All")};
    return SelectionChoice(
        title, SelectionTarget::global(&Globals::CustType),
        {{shown.at(0), u"ACTIV"_s}, {shown.at(1), u"DEAD"_s}, {shown.at(2), u"ALL"_s}},
        Tr::tr("Report on Customer Type"));
}

// The options run from index 0 for All through 1 to 6 for the numbered classes, whose text and
// value are alike, to 7 for Retail and 8 for Cost.
SelectionChoice priceClassChoice(const QString &title) {
    SelectionChoice choice(title, SelectionTarget::global(&Globals::PriceClass), {});
    choice.options.append({Tr::tr("All"), u"A"_s});
    for (int i = 1; i <= 6; ++i)
        choice.options.append({QString::number(i), QString::number(i)});
    choice.options.append({Tr::tr("Retail"), u"R"_s});
    choice.options.append({Tr::tr("Cost"), u"C"_s});
    return choice;
}

SelectionState::SelectionState(const SelectionDescription &description)
    : m_description(description) {}

// The hook runs first, so anything it puts into a list named in emptyOnOpen is cleared again.
void SelectionState::open() {
    if (m_description.onOpen)
        m_description.onOpen(m_own);
    for (PickListKind list : m_description.emptyOnOpen)
        emptyPickList(list);
}

void SelectionState::closeButton() {
    for (PickListKind list : m_description.emptyOnClose)
        emptyPickList(list);
}

Long SelectionState::date(int index) const {
    return globals().*(m_description.dates.at(index).date);
}

// The global is set before accepted() is called, so the hook can already read the new date.
void SelectionState::setDate(int index, Long date) {
    const SelectionDate &entry = m_description.dates.at(index);
    globals().*(entry.date) = date;
    if (entry.accepted)
        entry.accepted();
}

// A date of 0 counts as not yet set; any other is left as it is.
Long SelectionState::dateForCalendar(int index, Long today) {
    // The calendar opens on today itself; what it returns is the date taken.
    if (date(index) == 0)
        globals().*(m_description.dates.at(index).date) = today;
    return date(index);
}

// The range goes to LowDate1 and HiDate1 directly, whichever dates the window lists, and the
// accepted() hooks are not called.
void SelectionState::applyPreset(DatePreset preset, Long today) {
    const DateRange range = presetRange(preset, today);
    globals().LowDate1 = range.begin;
    globals().HiDate1 = range.end;
}

// The index is looked up from the stored value each time, so a change made elsewhere shows at
// once. The first match wins, and -1 means that no option has the value, which checkPrint() takes
// as nothing chosen.
int SelectionState::choiceIndex(int choice) const {
    const SelectionChoice &c = m_description.choices.at(choice);
    const QString value = c.target.get(m_own);
    for (int i = 0; i < c.options.size(); ++i)
        if (sameText(c.options.at(i).value, value))
            return i;
    return -1;
}

void SelectionState::choose(int choice, int option) {
    const SelectionChoice &c = m_description.choices.at(choice);
    c.target.set(m_own, c.options.at(option).value);
}

// The target gives text, and text that is not a number counts as unchecked.
bool SelectionState::checked(int check) const {
    return m_description.checks.at(check).target.get(m_own).toInt() != 0;
}

// Only switching on affects other boxes. If box 0 excludes box 1, checking 0 clears 1; unchecking
// 0 does not bring the old state of 1 back.
void SelectionState::setChecked(int check, bool on) {
    const SelectionCheck &c = m_description.checks.at(check);
    c.target.set(m_own, on ? u"1"_s : u"0"_s);
    if (on)
        for (int other : c.excludes)
            m_description.checks.at(other).target.set(m_own, u"0"_s);
}

// A box is hidden while another checked box excludes it. Exclusion works one way: if only box 0
// names box 1, checking 1 does not hide 0.
bool SelectionState::checkShown(int check) const {
    for (int i = 0; i < m_description.checks.size(); ++i)
        if (i != check && m_description.checks.at(i).excludes.contains(check) && checked(i))
            return false;
    return true;
}

// The tests run in a fixed order and the first failure is returned with the index of its entry. A
// missing date or choice is reported only through the result, whereas dates in the wrong order
// also show a message.
SelectionState::Refusal SelectionState::checkPrint() const {
    for (int i = 0; i < m_description.dates.size(); ++i)
        if (m_description.dates.at(i).required && date(i) == 0)
            return {Refusal::Kind::Date, i};
    for (int i = 0; i < m_description.choices.size(); ++i)
        if (m_description.choices.at(i).required && choiceIndex(i) < 0)
            return {Refusal::Kind::Choice, i};
    if (m_description.checksDateOrder && globals().HiDate1 < globals().LowDate1) {
        message(Tr::tr("ERROR"), Tr::tr("Beginning Date cannot be later than Ending Date"),
                Message::Icon::Exclamation);
        // The refusal points to the entry bound to LowDate1, found by its member pointer, since a
        // description may list its dates in any order. If none is bound to it, the index is -1.
        const auto low =
            std::find_if(m_description.dates.cbegin(), m_description.dates.cend(),
                         [](const SelectionDate &d) { return d.date == &Globals::LowDate1; });
        return {Refusal::Kind::Date,
                low == m_description.dates.cend() ? -1 : int(low - m_description.dates.cbegin())};
    }
    return {};
}

} // namespace vtrgl
