// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/core/inifile.h"
#include "vtrgl/core/picture.h"
#include "vtrgl/report/selection.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/kit/calendar.h"
#include "vtrgl/ui/report/selectionwindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace Qt::StringLiterals;

namespace {

// Checks the windows in which a user sets dates, picks and options before a report is printed.
// Each kind of window is described by plain data; a selection state applies such a description
// without showing anything, and the last two tests run the real window on the event loop. Dates
// and pick lists live in process-wide globals, so a choice made in one window is seen by the next,
// and these globals are reset before each test. The helpers build day numbers, fill the customer
// queue and find the window on screen.
Long day(int year, int month, int dayOfMonth) {
    return DateTime::dayNumber(QDate(year, month, dayOfMonth));
}

// Adds a row to the customer queue and keeps Used equal to the number of marked rows. An unmarked
// row does not raise the count, so on its own it does not make the list restrict anything.
void mark(const QString &name, bool marked) {
    CustPickEntry row;
    row.NAME = name;
    row.MARKED = marked ? 1 : 0;
    globals().CustQueue.rows.append(row);
    if (marked)
        ++globals().CustQueue.Used;
}

// Windows as the report libraries declare them: one that empties the customers on Close, one
// that empties nothing, one that starts afresh, and the checks of the tax window.
SelectionDescription customerWindow() {
    SelectionDescription d;
    d.procedure = u"CustomerWindow"_s;
    d.title = u"Customer List Selection"_s;
    d.picks = {{PickListKind::Customers, u"Pick C&ustomers"_s}};
    d.choices = {customerTypeChoice(u"Cu&stomer Type"_s)};
    // This check is kept in the window's own values under the given key and not in a global, so no
    // other window sees it.
    d.checks = {{u"Landscape"_s, SelectionTarget::own(u"Landscape"_s)}};
    // Runs when the window opens and writes the defaults over whatever an earlier run left in the
    // customer type and the check.
    d.onOpen = [](SelectionValues &own) {
        globals().CustType = u"ACTIV"_s;
        own.insert(u"Landscape"_s, u"0"_s);
    };
    d.emptyOnClose = {PickListKind::Customers};
    return d;
}

SelectionDescription salesWindow() {
    SelectionDescription d;
    d.procedure = u"SalesWindow"_s;
    d.title = u"Sales Report by Date Selection"_s;
    // The dates point at members of the globals, so whatever is entered here is also the range
    // that other windows find.
    d.dates = {{u"Begin Date:"_s, &Globals::LowDate1, u"Select Sales Begin Date"_s},
               {u"End Date:"_s, &Globals::HiDate1, u"Select Sales End Date"_s}};
    d.presets = true;
    d.picks = {{PickListKind::Customers, u"Pick C&ustomers"_s},
               {PickListKind::Salesmen, u"Pick &Salesmen"_s}};
    // The button only gets another text. Nothing is emptied because this description names no list
    // to empty on closing.
    d.closeText = u"Cancel"_s;
    return d;
}

SelectionDescription quotesWindow() {
    SelectionDescription d = salesWindow();
    d.procedure = u"QuotesWindow"_s;
    // Copies the sales window and adds only this: every pick list is emptied as the window opens.
    d.emptyOnOpen = allPickLists;
    return d;
}

SelectionDescription taxWindow() {
    SelectionDescription d = salesWindow();
    // Changes the copied dates, which must already be there: index 0 is the begin date and index 1
    // the end date.
    d.dates[0].required = true;
    d.dates[1].required = true;
    d.choices = {SelectionChoice(u"Tax"_s, SelectionTarget::own(u"Tax"_s),
                                 {{u"Tax 1"_s, u"Tax 1"_s}, {u"Tax 2"_s, u"Tax 2"_s}})};
    d.choices[0].required = true;
    d.checksDateOrder = true;
    return d;
}

SelectionDescription vendorWindow() {
    SelectionDescription d;
    d.procedure = u"VendorWindow"_s;
    // The last braces list the checks that this one excludes, by index: check 0 names check 1, and
    // check 1 names check 0. Both must be given for the exclusion to work in either direction.
    d.checks = {{u"1-Line Report"_s, SelectionTarget::global(&Globals::OneLiner), {}, {1}},
                {u"Print Comments"_s, SelectionTarget::global(&Globals::PrintComments), {}, {0}}};
    return d;
}

// Finds a visible top-level window of the wanted type, or null. Hidden ones are passed over, since
// a closed window may still exist for a while, and an empty name matches any object name.
template <class W> W *shownWindow(const QString &name) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<W *>(w);
            found && found->isVisible() && (name.isEmpty() || found->objectName() == name))
            return found;
    return nullptr;
}

} // namespace

class TestSelection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void presets_data();
    void presets();
    void pickIndex();
    void sharedSettings();
    void printChecks_data();
    void printChecks();
    void excludingChecks();
    void calendarOnEmptyDate();
    void closeButtonAndTitleBar();
};

// The test framework runs this before each test function and each data row, so no test starts with
// picks or dates from another.
void TestSelection::init() {
    globals().init();
}

// The day taken as today is part of each row, which gives the same ranges whenever the tests run.
void TestSelection::presets_data() {
    QTest::addColumn<DatePreset>("preset");
    QTest::addColumn<Long>("today");
    QTest::addColumn<Long>("begin");
    QTest::addColumn<Long>("end");
    // January has to step back over the turn of the year: from 15 January 2025 the range is 1 to
    // 31 December 2024.
    QTest::newRow("Last Month in January")
        << DatePreset::LastMonth << day(2025, 1, 15) << day(2024, 12, 1) << day(2024, 12, 31);
    // The to-date presets end on the day itself, while This Month and This Year run to the last
    // day of their period.
    QTest::newRow("MTD") << DatePreset::MTD << day(2025, 1, 15) << day(2025, 1, 1)
                         << day(2025, 1, 15);
    QTest::newRow("Last Year") << DatePreset::LastYear << day(2025, 1, 15) << day(2024, 1, 1)
                               << day(2024, 12, 31);
    QTest::newRow("This Month in December")
        << DatePreset::ThisMonth << day(2024, 12, 5) << day(2024, 12, 1) << day(2024, 12, 31);
    // The end follows the real length of the month: February 2024 ends on the 29th.
    QTest::newRow("Last Month to a leap day")
        << DatePreset::LastMonth << day(2024, 3, 10) << day(2024, 2, 1) << day(2024, 2, 29);
    QTest::newRow("This Month of 30 days")
        << DatePreset::ThisMonth << day(2024, 4, 30) << day(2024, 4, 1) << day(2024, 4, 30);
    QTest::newRow("YTD") << DatePreset::YTD << day(2024, 3, 10) << day(2024, 1, 1)
                         << day(2024, 3, 10);
    QTest::newRow("This Year") << DatePreset::ThisYear << day(2024, 3, 10) << day(2024, 1, 1)
                               << day(2024, 12, 31);
}

void TestSelection::presets() {
    QFETCH(DatePreset, preset);
    QFETCH(Long, today);
    QFETCH(Long, begin);
    QFETCH(Long, end);
    // Tests the bare calculation first and then the window state that stores its result, so a
    // failure shows which of the two is wrong.
    QCOMPARE(presetRange(preset, today), (DateRange{begin, end}));

    // The window's presets set the process-wide range.
    const SelectionDescription d = salesWindow();
    SelectionState state(d);
    state.applyPreset(preset, today);
    QCOMPARE(globals().LowDate1, begin);
    QCOMPARE(globals().HiDate1, end);
}

// Built once from the queue, the index answers as the queue's rows say, keys compared as links
// are.
void TestSelection::pickIndex() {
    QVERIFY(PickIndex::of(PickListKind::Customers).picked(u"Anyone"_s)); // no choice made
    mark(u"Acme"_s, true);
    mark(u"Zenith"_s, false);
    const PickIndex index = PickIndex::of(PickListKind::Customers);
    // One marked row is enough for the list to restrict; from then on a name counts only if its
    // own row is marked.
    QVERIFY(index.restricts());
    QVERIFY(index.picked(u"Acme"_s));
    QVERIFY(index.picked(u"ACME  "_s));
    QVERIFY(!index.picked(u"Zenith"_s));
    QVERIFY(!index.picked(u"Nobody"_s)); // no row: not picked
    // Each kind of list has its own queue, so marking customers leaves the vendors unrestricted.
    QVERIFY(!PickIndex::of(PickListKind::Vendors).restricts());
}

// The settings are the process's: a pick made in a sales window holds for the customer list
// until that window's Close empties it; the sales windows' Cancel and the title bar empty
// nothing; a window that starts afresh empties every list on opening.
void TestSelection::sharedSettings() {
    const SelectionDescription customers = customerWindow();
    const SelectionDescription sales = salesWindow();
    const SelectionDescription quotes = quotesWindow();

    SelectionState salesState(sales);
    salesState.open();
    mark(u"Acme"_s, true);
    // Only the count is set, without a row. It serves as a witness that shows which windows empty
    // the salesmen.
    globals().SPQueue.Used = 1;
    salesState.closeButton(); // Cancel
    QCOMPARE(globals().CustQueue.Used, 1);

    SelectionState listState(customers);
    // Both settings are moved away from their defaults before opening, otherwise the reset on
    // opening could not be seen.
    globals().CustType = u"ALL"_s;
    listState.own().insert(u"Landscape"_s, u"1"_s);
    listState.open();
    QCOMPARE(globals().CustType.str(), u"ACTIV"_s);
    // The first customer type is the default just set, so the choice reads its index back from the
    // global.
    QCOMPARE(listState.choiceIndex(0), 0);
    QVERIFY(!listState.checked(0));
    QCOMPARE(globals().CustQueue.Used, 1); // the list keeps the pick
    QVERIFY(!PickIndex::of(PickListKind::Customers).picked(u"Zenith"_s));
    listState.closeButton();
    QCOMPARE(globals().CustQueue.Used, 0);
    QVERIFY(globals().CustQueue.rows.isEmpty());
    // The customer window names only the customers to be emptied, so the salesmen's count outlives
    // its Close.
    QCOMPARE(globals().SPQueue.Used, 1);

    SelectionState quotesState(quotes);
    // No button is pressed here: opening alone clears the count that the two earlier windows left
    // standing.
    quotesState.open();
    QCOMPARE(globals().SPQueue.Used, 0);
}

// The index tells which date or choice is at fault, counted within its kind, and is -1 when
// printing may go ahead. Missing entries are refused without a message.
void TestSelection::printChecks_data() {
    QTest::addColumn<Long>("begin");
    QTest::addColumn<Long>("end");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");
    using Kind = SelectionState::Refusal::Kind;
    const Long jan = day(2025, 1, 1);
    const Long feb = day(2025, 2, 1);
    QTest::newRow("in order") << jan << feb << "Tax 2" << int(Kind::None) << -1 << "";
    // Begin and end may be the same day: only an end before the begin is out of order.
    QTest::newRow("one day") << jan << jan << "Tax 1" << int(Kind::None) << -1 << "";
    QTest::newRow("no begin") << Long(0) << feb << "Tax 1" << int(Kind::Date) << 0 << "";
    QTest::newRow("no end") << jan << Long(0) << "Tax 1" << int(Kind::Date) << 1 << "";
    QTest::newRow("no tax") << jan << feb << "" << int(Kind::Choice) << 0 << "";
    // Both dates are filled in, so the refusal needs words, and it points at the begin date, index
    // 0.
    QTest::newRow("end first") << feb << jan << "Tax 1" << int(Kind::Date) << 0
                               << "Beginning Date cannot be later than Ending Date";
}

void TestSelection::printChecks() {
    QFETCH(Long, begin);
    QFETCH(Long, end);
    QFETCH(QString, tax);
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(QString, message);
    ScriptedAnswerer answers;
    const SelectionDescription d = taxWindow();
    SelectionState state(d);
    globals().LowDate1 = begin;
    globals().HiDate1 = end;
    state.own().insert(u"Tax"_s, tax);
    // The check reads the two globals and the window's own tax value, so all three must be set
    // before it runs.
    const SelectionState::Refusal refusal = state.checkPrint();
    QCOMPARE(int(refusal.kind), kind);
    QCOMPARE(refusal.index, index);
    QCOMPARE(answers.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(answers.captions(), QStringList{u"ERROR"_s});

    // The sales reports check their own range with their own words.
    answers.clear();
    // This check does not treat an empty date apart. In the row without an end, 0 is less than the
    // begin day, so it reports the wrong order here although the window's own check gave no
    // message.
    QCOMPARE(reportDatesInOrder(begin, end), end >= begin);
    if (end < begin)
        QCOMPARE(answers.texts(),
                 QStringList{u"End Date must be equal to or greater than Beginning Date"_s});
}

// "1-Line Report" and "Print Comments" exclude each other: ticking one hides the other and
// clears it.
void TestSelection::excludingChecks() {
    const SelectionDescription d = vendorWindow();
    SelectionState state(d);
    // Ticking check 1 hides check 0, and unticking it brings check 0 back, so the hiding lasts
    // only as long as the tick.
    state.setChecked(1, true);
    QVERIFY(!state.checkShown(0));
    state.setChecked(1, false);
    QVERIFY(state.checkShown(0));
    state.setChecked(1, true);
    // Check 1 is unticked first, because check 0 is hidden and cannot be reached by a user while
    // it is ticked.
    state.setChecked(1, false);
    state.setChecked(0, true);
    QCOMPARE(globals().PrintComments, Byte(0));
    QVERIFY(!state.checkShown(1));
    QVERIFY(state.checkShown(0));
}

// F2 on an empty date puts today there before the calendar opens under the entry's title;
// cancelling the calendar leaves today. A preset fills both dates and sends the focus to the
// begin date.
void TestSelection::calendarOnEmptyDate() {
    TempData data;
    QVERIFY(data.ok());
    IniFile::setDefaultPathOverride(data.folder() + u"/nimbral.ini"_s);
    // Puts the settings path back even when a check fails and the test returns early, so later
    // tests do not read from a folder that is gone.
    const auto restore = qScopeGuard([] { IniFile::setDefaultPathOverride({}); });
    ThreadContext ctx(data.db());
    const SelectionDescription d = salesWindow();
    QCoro::Task<> task = runSelection(ctx, d);
    SelectionWindow *window = nullptr;
    QVERIFY(
        QTest::qWaitFor([&] { return (window = shownWindow<SelectionWindow>({})) != nullptr; }));
    // Declared after the task, context and database, so it runs before any of them is destroyed.
    // It closes a window that is still open and lets the coroutine finish while everything it uses
    // is alive.
    const auto closeWindow = qScopeGuard([&] {
        if (!task.isReady())
            window->close();
        QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }));
    });
    // The test sends keys and asks for the focus, and both depend on the window being active.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(!window->pickMark(0)->isVisible());
    // The window opens with the focus on the begin date.
    QCOMPARE(QApplication::focusWidget(), window->dateEntry(0));

    QLineEdit *end = window->dateEntry(1);
    end->setFocus();
    QTest::keyClick(end, Qt::Key_F2);
    CalendarWindow *calendar = nullptr;
    QVERIFY(
        QTest::qWaitFor([&] { return (calendar = shownWindow<CalendarWindow>({})) != nullptr; }));
    QCOMPARE(calendar->windowTitle(), u"Select Sales End Date"_s);
    // Read while the calendar is still open, which shows that the date was filled in before the
    // user chose anything.
    QCOMPARE(globals().HiDate1, Long(DateTime::today()));
    QTest::mouseClick(calendar->findChild<QPushButton *>(u"cancel"_s), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !window->isPrinting(); }));
    QCOMPARE(globals().HiDate1, Long(DateTime::today()));
    QCOMPARE(end->text(), vtrgl::Picture::formatDate(DateTime::today(), u"d2"));
    // Only the date on which F2 was pressed is filled; the begin date stays empty.
    QCOMPARE(globals().LowDate1, Long(0));

    // A date the entry refuses is not taken.
    end->setFocus();
    end->selectAll();
    // Neither 13 nor 45 gives a valid date, whichever of them is read as the month. Tab then
    // leaves the entry, and the earlier date has to come back in both the text and the global.
    QTest::keyClicks(end, u"13/45/2024"_s);
    QTest::keyClick(end, Qt::Key_Tab);
    QCOMPARE(globals().HiDate1, Long(DateTime::today()));
    QCOMPARE(end->text(), vtrgl::Picture::formatDate(DateTime::today(), u"d2"));

    QTest::mouseClick(window->presetButton(DatePreset::YTD), Qt::LeftButton);
    // The year is taken from the system clock, since the button works from the real today and not
    // from a day the test can set.
    const QDate today = QDate::currentDate();
    QCOMPARE(globals().LowDate1, day(today.year(), 1, 1));
    QCOMPARE(window->dateEntry(0)->text(),
             vtrgl::Picture::formatDate(day(today.year(), 1, 1), u"d2"));
    // The preset button took the click, yet the focus must end up on the begin date so the user
    // can go on typing.
    QCOMPARE(window->focusWidget(), window->dateEntry(0));

    // Closing the window in this way counts as cancelling. The guard set up earlier then finds the
    // task finished and does not close the window again.
    window->close();
    QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }));
    QCOMPARE(ctx.response(), Response::Cancelled);
}

// Close (or Escape) empties the window's list; the title bar does not. Either way the pick mark
// starts hidden, whatever the list holds.
void TestSelection::closeButtonAndTitleBar() {
    TempData data;
    QVERIFY(data.ok());
    IniFile::setDefaultPathOverride(data.folder() + u"/nimbral.ini"_s);
    const auto restore = qScopeGuard([] { IniFile::setDefaultPathOverride({}); });
    ThreadContext ctx(data.db());
    const SelectionDescription d = customerWindow();
    mark(u"Acme"_s, true);
    enum Way { TitleBar, Button, Escape };
    // The title bar comes first because it keeps the pick, which the next way of closing then
    // needs.
    for (const Way way : {TitleBar, Button, Escape}) {
        // Belongs to the loop, so each way of closing gets a fresh window, and the task has ended
        // before the next one starts.
        QCoro::Task<> task = runSelection(ctx, d);
        SelectionWindow *window = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (window = shownWindow<SelectionWindow>({})) != nullptr; }));
        QVERIFY(!window->pickMark(0)->isVisible());
        // The first customer type is chosen each time, as opening sets it anew.
        QVERIFY(window->choiceGroup(0)->button(0)->isChecked());
        if (way == Button)
            QTest::mouseClick(window->closeButton(), Qt::LeftButton);
        else if (way == Escape)
            QTest::keyClick(window->pickButton(0), Qt::Key_Escape);
        else
            window->close();
        QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }));
        // The count is still 1 after the title bar and 0 after the button or Escape.
        QCOMPARE(globals().CustQueue.Used, way == TitleBar ? 1 : 0);
        if (way != TitleBar)
            mark(u"Acme"_s, true);
    }
}

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
