// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/kit/singleinstance.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrgl/ui/list/listwindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using B = ListDescription::Button;

namespace {

// "AAA", "AAB", ... : initials in the order they are added.
QString initialsOf(int i) {
    // Counts in base 26 with three letters; 676 is 26 squared. 27 gives ABB, and 9999 gives OUP:
    // 14 times 676 leaves 535, which is 20 times 26 and 15 over. The order of the texts follows
    // the order of the numbers up to 17575, ZZZ.
    return QString(QChar(u'A' + i / 676)) + QChar(u'A' + (i / 26) % 26) + QChar(u'A' + i % 26);
}

// A salesperson list over the test's thread, with a form that does what the test scripts.
struct Fixture {
    // Declared before ctx, which is built from its database, and so destroyed after it.
    TempData data;
    ThreadContext ctx{data.db()};
    ScriptedAnswerer answers;
    ListDescriptionOf<Salesmen> d;
    QList<ListSortOrderOf<Salesmen>> orders; // set again on d after a test changes them
    QList<int> requests;                     // what the form was asked
    // When false, the form changes nothing and answers as cancelled.
    bool formCompletes = true;
    QString formName = "Changed";
    QString formInitials = "MMMA";
    // The running list. Declared last, so it is destroyed first, while the context, the answerer
    // and the description it works with still exist.
    std::optional<QCoro::Task<>> task;

    explicit Fixture(LocatorKind locator = LocatorKind::Incremental) {
        // Window settings are saved to an INI file when a list closes. Pointing the default path
        // into the temporary folder keeps tests from reading each other's sizes; the destructor
        // takes the override back.
        IniFile::setDefaultPathOverride(data.folder() + "/nimbral.ini");
        d.procedure = "SalespeopleBrowse";
        d.title = "Salesperson List";
        d.minimumSize = {260, 190};
        // The name under which window() finds the running list, so it has to be set before open.
        d.singleInstance = "SalespeopleList";
        d.useFile<Salesmen>();
        orders = {
            {.tab = "by Salesperson &Initials", .key = Salesmen::byInitials, .locator = locator},
            {.tab = "by Salesperson &Name", .key = Salesmen::byName, .locator = locator},
            {.tab = "by &First Name of Salesperson",
             .key = Salesmen::byFirstName,
             .locator = locator}};
        d.setSortOrders(orders);
        d.setColumns({{.title = "Initials", .field = SP::Initials, .width = 5},
                      {.title = "Name", .field = SP::Name, .width = 35},
                      {.title = "First Name", .field = SP::FirstName, .width = 15}});
        // Stands in for an update form: 1 inserts, 2 changes, 3 deletes. It has no window and
        // never suspends, so it's done as soon as it is called. It captures this, and the closure
        // stays in d for as long as a list can call it.
        d.form = [this](ThreadContext &c) -> QCoro::Task<> {
            // The request is taken first and then cleared, so that anything the form might call
            // doesn't see it as its own.
            const Long request = c.GlobalRequest;
            c.GlobalRequest = 0;
            c.GlobalResponse = 0;
            requests.append(request);
            auto &sp = c.file<Salesmen>();
            // Stays in place when the form is told not to complete or gets another request, and
            // then turns into response 2 below.
            Condition result = Condition::DriverError;
            if (formCompletes) {
                if (request == 1) {
                    sp.rec().Initials = formInitials;
                    sp.rec().Name = formName;
                    result = sp.add();
                } else if (request == 2) {
                    // Sets just the name and relies on the list having left the highlighted record
                    // in the buffer; put writes back the rest as it was read.
                    sp.rec().Name = formName;
                    result = sp.put();
                } else if (request == 3) {
                    result = sp.remove();
                }
            }
            // 1 tells the list that the record was saved or removed, 2 that nothing happened.
            c.GlobalResponse = result == Condition::Ok ? 1 : 2;
            co_return;
        };
    }
    // A test may end, or fail, with its list still open. The window is closed and the task awaited
    // here, before the members go, since the list uses the context and the description until it
    // ends.
    ~Fixture() {
        if (ListWindow *w = window()) {
            w->close();
            finished();
        }
        IniFile::setDefaultPathOverride({});
    }

    // Adds through the context of data, not through ctx, so the list under test starts with its
    // file closed. Names run against the initials: with 10000 records AAA is "Person 009999" and
    // OUP is "Person 000000". First names repeat after 50 records, so that key has many equal
    // values.
    void fill(int count) {
        auto &sp = data.context().file<Salesmen>();
        QCOMPARE(sp.open(), Condition::Ok);
        // One transaction around the loop, since committing thousands of adds one by one would be
        // slow.
        Transaction t(data.db());
        for (int i = 0; i < count; ++i) {
            sp.clear();
            sp.rec().Initials = initialsOf(i);
            sp.rec().Name = QString("Person %1").arg(count - 1 - i, 6, 10, QChar(u'0'));
            sp.rec().FirstName = QString("First %1").arg(i % 50, 2, 10, QChar(u'0'));
            QCOMPARE(sp.add(), Condition::Ok);
        }
        t.commit();
        sp.close();
    }
    // For tests that care about the names: initials still follow the order of adding, so the two
    // orders differ unless the names come sorted.
    void fillNames(const QStringList &names) {
        auto &sp = data.context().file<Salesmen>();
        QCOMPARE(sp.open(), Condition::Ok);
        for (int i = 0; i < names.size(); ++i) {
            sp.clear();
            sp.rec().Initials = initialsOf(i);
            sp.rec().Name = names.at(i);
            QCOMPARE(sp.add(), Condition::Ok);
        }
        sp.close();
    }

    // Looks the window up by name on each call, so it turns null once the list has closed. The
    // helpers below use the result unchecked and need an open window.
    ListWindow *window() const { return ListWindow::running(d.singleInstance); }
    ListController &list() { return window()->controller(); }
    // Starts the list on the test's own thread and keeps its task. A request of 4 opens it to
    // select a record, any other as a plain list. Set up d and the record buffer before the call.
    bool open(Long request = 0) {
        ctx.GlobalRequest = request;
        task.emplace(runList(ctx, d));
        if (!QTest::qWaitFor([this] { return window() != nullptr; }))
            return false;
        // Key events need the window to be active, so its mere existence isn't enough.
        return QTest::qWaitForWindowActive(window());
    }
    // Also false when open was never called, as in the tests that start the list on a
    // SystemThread.
    bool finished() {
        return QTest::qWaitFor([this] { return task && task->isReady(); });
    }
    // The highlighted row's column, as the list control shows it.
    QString shown(int column = 0) const {
        const QModelIndex at = window()->list()->currentIndex();
        return at.sibling(at.row(), column).data().toString();
    }
    // -1 when no row is highlighted, as an invalid index gives.
    int shownRow() const { return window()->list()->currentIndex().row(); }
    void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(window()->list(), Qt::Key(key), mods);
    }
    void type(const QString &text) { QTest::keyClicks(window()->list(), text); }
    // In coordinates of the viewport, which is why the mouse events in the tests are sent to the
    // viewport and not to the list itself.
    QPoint rowCenter(int row) const {
        return window()->list()->visualRect(window()->list()->model()->index(row, 0)).center();
    }
};

} // namespace

// Each test builds its own Fixture and so has its own database and INI file. The thread queue in
// globals() is shared by the whole process: tests that fill it clear it again at their end.
class TstListWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scrolling();
    void incrementalLocator();
    void stepLocator_data();
    void stepLocator();
    void sortTabsKeepHighlight();
    void thumbDragLocates();
    void selectMode_data();
    void selectMode();
    void normalCloseRemovesSingleInstance();
    void insertChangeDelete();
    void deleteKeepsPlace_data();
    void deleteKeepsPlace();
    void cancelledFormLeavesList();
    void menuTexts_data();
    void menuTexts();
    void ownButtonsAndRowTest();
    void totalsAtOpenAndAfterEachCall();
    void thumbWithoutStops_data();
    void thumbWithoutStops();
    void emptyFile();
    void readErrorClosesList();
    void filterFromCheckBox();
    void resizeAndBringToFront();
    void formWindowOnSystemThread();
};

// Follows the highlight by row and by record, because paging moves the page under a fixed row
// while the arrows move the row first. With a page of p rows: Down gives record 1, Page Down p +
// 1, Up twice p - 1, and Page Up stops at 0.
void TstListWindow::scrolling() {
    Fixture f;
    f.fill(10000);
    QVERIFY(f.open());
    ListController &list = f.list();
    const int page = list.model().pageSize();
    // The steps below use the third row and go two rows up from the last, so a very small page
    // would make them meaningless.
    QVERIFY(page > 3);
    QCOMPARE(list.model().size(), page);
    QCOMPARE(f.shown(), initialsOf(0));
    QVERIFY(f.window()->thumb()->isVisible());
    QCOMPARE(f.window()->thumb()->value(), 0);
    // The record buffer follows the highlight from the start, before any key is pressed.
    QCOMPARE(f.ctx.file<Salesmen>().rec().Initials.str(), initialsOf(0));

    f.key(Qt::Key_Down);
    QCOMPARE(f.shown(), initialsOf(1));
    f.key(Qt::Key_PageDown); // the highlight keeps its row in the moved page
    QCOMPARE(f.shownRow(), 1);
    QCOMPARE(f.shown(), initialsOf(page + 1));
    f.key(Qt::Key_Up);
    f.key(Qt::Key_Up); // the first row scrolls the page by one
    QCOMPARE(f.shownRow(), 0);
    QCOMPARE(f.shown(), initialsOf(page - 1));
    f.key(Qt::Key_PageUp); // stops at the top: the highlight moves up by the rows unread
    QCOMPARE(f.shownRow(), 0);
    QCOMPARE(f.shown(), initialsOf(0));
    QCOMPARE(list.model().row(0).texts.at(0), initialsOf(0));

    f.key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(f.shownRow(), page - 1);
    QCOMPARE(f.shown(), initialsOf(9999));
    QCOMPARE(f.window()->thumb()->value(), 100);
    f.key(Qt::Key_Down); // nothing beyond the last record
    QCOMPARE(f.shown(), initialsOf(9999));
    f.key(Qt::Key_Up);
    f.key(Qt::Key_Up);
    // The highlight is two rows above the bottom and the page can't move on, so the whole page
    // length counts as unread; the move is cut off at the last row.
    f.key(Qt::Key_PageDown); // near the end: down by the rows unread, never past the last
    QCOMPARE(f.shownRow(), page - 1);
    QCOMPARE(f.shown(), initialsOf(9999));
    f.key(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(f.shown(), initialsOf(0));
    QCOMPARE(f.shownRow(), 0);

    // The scroll bar's arrows and page areas scroll as the keys do.
    f.window()->thumb()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // From row 0 of the first page a page step shows record p in row 0. The single step back then
    // finds no row above and scrolls by one, to p - 1.
    QCOMPARE(f.shown(), initialsOf(page));
    f.window()->thumb()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(f.shown(), initialsOf(page - 1));
    QVERIFY(list.model().size() <= page);

    // A click picks a row and takes it into the buffer.
    QTest::mouseClick(f.window()->list()->viewport(), Qt::LeftButton, {}, f.rowCenter(2));
    QCOMPARE(f.shownRow(), 2);
    QCOMPARE(f.ctx.file<Salesmen>().rec().Initials.str(), f.shown());
}

void TstListWindow::incrementalLocator() {
    Fixture f;
    f.fill(10000);
    QVERIFY(f.open());
    // Typed in lower case but found in upper case: the locator ignores case. FAA is record 3380,
    // far from the first page, so the page is read anew with the match in its top row.
    f.type("fa");
    QCOMPARE(f.list().locatorText(0), "fa");
    QCOMPARE(f.shown(), "FAA");
    QCOMPARE(f.shownRow(), 0);
    f.type("q");
    QCOMPARE(f.shown(), "FAQ");
    f.key(Qt::Key_Backspace);
    QCOMPARE(f.list().locatorText(0), "fa");
    QCOMPARE(f.shown(), "FAA");
    f.key(Qt::Key_Space); // a blank sorts first: "FA " is before "FAA"
    QCOMPARE(f.list().locatorText(0), "fa ");
    QCOMPARE(f.shown(), "FAA");
    // From here on the text must start afresh. Without the reset, the "zz" below would be looked
    // up as "fa zz".
    f.key(Qt::Key_Down); // scrolling empties the text
    QCOMPARE(f.list().locatorText(0), QString());
    f.key(Qt::Key_Backspace); // nothing to remove: nothing happens
    QCOMPARE(f.shown(), "FAB");
    f.type("zz"); // beyond every key: the last page, the last row highlighted
    QCOMPARE(f.shown(), initialsOf(9999));
    QCOMPARE(f.shownRow(), f.list().model().pageSize() - 1);
    // 40 more letters are typed than the text can take; it stops growing at its limit and the
    // surplus is dropped.
    f.type(QString(40, u'a'));
    QCOMPARE(f.list().locatorText(0).size(), ListController::locatorLength);
}

// The names sort as Adams, Allen, Anders, Baker, Cole, Evans, Eve, and the highlight starts on
// Adams. A letter the highlighted name already begins with goes on to the next such name, or back
// to the first: "a" gives Allen, "aa" Anders, "aaa" Adams again. Any other letter goes to the
// first name not below it, or to the last record when there is none.
void TstListWindow::stepLocator_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("name");
    QTest::newRow("first of a letter") << "b"
                                       << "Baker";
    QTest::newRow("highlight begins with it: next") << "a"
                                                    << "Allen";
    QTest::newRow("same letter steps") << "aa"
                                       << "Anders";
    QTest::newRow("and returns to the first") << "aaa"
                                              << "Adams";
    QTest::newRow("letter no key begins with") << "d"
                                               << "Evans";
    QTest::newRow("letter beyond every key") << "x"
                                             << "Eve";
    QTest::newRow("last of the file") << "ee"
                                      << "Eve";
    QTest::newRow("round from the file's last to the first") << "eee"
                                                             << "Evans";
    QTest::newRow("another letter") << "ac"
                                    << "Cole";
    QTest::newRow("blank ignored") << " "
                                   << "Adams";
}

void TstListWindow::stepLocator() {
    QFETCH(QString, keys);
    QFETCH(QString, name);
    Fixture f(LocatorKind::Step);
    f.fillNames({"Allen", "Cole", "Adams", "Evans", "Baker", "Anders", "Eve"});
    // The list opens on the first order, and the locator searches the key of the order in use. The
    // orders must be set on d again, because changing the list in the fixture doesn't reach the
    // description.
    f.orders.move(1, 0); // by name first
    f.d.setSortOrders(f.orders);
    QVERIFY(f.open());
    // Fewer records than the page: all shown, no thumb.
    QCOMPARE(f.list().model().size(), 7);
    QVERIFY(!f.window()->thumb()->isVisible());
    f.type(keys);
    // Column 1 is the name; the initials only tell the order of adding.
    QCOMPARE(f.shown(1), name);
}

void TstListWindow::sortTabsKeepHighlight() {
    Fixture f;
    f.fill(10000);
    QVERIFY(f.open());
    f.key(Qt::Key_PageDown);
    f.key(Qt::Key_Down);
    // Both texts are kept, since after the change of tab the same record is sought in the other
    // key.
    const QString initials = f.shown();
    const QString name = f.shown(1);
    QTest::mouseClick(f.window()->tabs(), Qt::LeftButton, {},
                      f.window()->tabs()->tabRect(1).center());
    QCOMPARE(f.list().sortOrder(), 1);
    QCOMPARE(f.shown(), initials);
    QCOMPARE(f.shown(1), name);
    QCOMPARE(f.shownRow(), 0);
    // The name order runs the other way from the initials.
    f.key(Qt::Key_Down);
    // Names ascend as initials descend, so one row down has the higher name and the lower
    // initials. This shows that the page was really read in the new order, not just redrawn.
    QCOMPARE(f.shown(1) > name, true);
    QVERIFY(f.shown() < initials);
    const QString now = f.shown();
    // Set by code this time, not clicked: the list has to follow the tab either way.
    f.window()->tabs()->setCurrentIndex(0);
    QCOMPARE(f.list().sortOrder(), 0);
    QCOMPARE(f.shown(), now);
    QCOMPARE(f.shownRow(), 0);
}

// Slider positions 1 to 100 match the stops one by one, so position 50 belongs to index 49.
// Position 0 isn't a stop; the thumb is put there when the first record is highlighted.
void TstListWindow::thumbDragLocates() {
    Fixture f;
    f.fill(10000);
    QVERIFY(f.open());
    QScrollBar *thumb = f.window()->thumb();
    const QVariantList stops = f.list().thumbStops(0);
    QCOMPARE(stops.size(), 100);
    QCOMPARE(stops.first().toString(), "AAA");
    QCOMPARE(stops.last().toString(), "OUPZ"); // a short last value reaches up with Z
    // Down, move and release together act as a drag with the mouse: Qt sends its pressed, moved
    // and released signals for them.
    thumb->setSliderDown(true);
    thumb->setSliderPosition(50);
    thumb->setSliderDown(false);
    // The first record not below stop 50, at the top of the page.
    const QString stop = stops.at(49).toString();
    QVERIFY(f.shown().compare(stop, Qt::CaseInsensitive) >= 0);
    QCOMPARE(f.shownRow(), 0);
    // One record up has to be below the stop. Together with the check before, that proves the
    // first match was found and not a later one.
    f.key(Qt::Key_Up);
    QVERIFY(f.shown().compare(stop, Qt::CaseInsensitive) < 0);
    // The thumb is set anew from the record found, whose value may fall next to the stop that was
    // dragged to.
    QVERIFY(qAbs(thumb->value() - 50) <= 1);
    thumb->setSliderDown(true);
    // The last stop, OUPZ, is above every key, as OUP is the highest. Nothing is found at or after
    // it, so the last record is taken.
    thumb->setSliderPosition(100);
    thumb->setSliderDown(false);
    QCOMPARE(f.shown(), initialsOf(9999));
    thumb->setSliderDown(true);
    thumb->setSliderPosition(1);
    thumb->setSliderDown(false);
    QCOMPARE(f.shown(), initialsOf(0));
    QCOMPARE(thumb->value(), 0);
}

// The value left in the buffer decides where the list opens. KABM lies between KAB and KAC and
// gives the next one up, KAC; ZZ is above OUP, so the last record is taken.
void TstListWindow::selectMode_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("equal, Enter") << "KAB" << false << "KAB";
    QTest::newRow("between, Enter") << "KABM" << false << "KAC";
    QTest::newRow("beyond every key, double click") << "ZZ" << true << initialsOf(9999);
}

void TstListWindow::selectMode() {
    QFETCH(QString, value);
    QFETCH(bool, doubleClick);
    QFETCH(QString, chosen);
    Fixture f;
    f.fill(10000);
    // An entry under this list's own name, to show that choosing a record doesn't take it out.
    globals().ThreadQueue = {ThreadQueueEntry{"SalespeopleList"}};
    auto &sp = f.ctx.file<Salesmen>();
    sp.clear();
    // Has to be in the buffer before the list opens, since the list reads its starting place from
    // there.
    sp.rec().Initials = value;
    QVERIFY(f.open(4));
    QCOMPARE(f.ctx.GlobalRequest, 0); // cleared for what the list calls
    QVERIFY(f.window()->button(B::Select)->isVisible());
    QVERIFY(f.window()->button(B::Select)->isDefault());
    QCOMPARE(f.shown(), chosen);
    if (doubleClick)
        QTest::mouseDClick(f.window()->list()->viewport(), Qt::LeftButton, {},
                           f.rowCenter(f.shownRow()));
    else
        f.key(Qt::Key_Return);
    QVERIFY(f.finished());
    QCOMPARE(f.ctx.GlobalResponse, 1);
    QCOMPARE(sp.rec().Initials.str(), chosen);
    // The test put just the initials into the buffer, so a name here can only come from the file.
    QVERIFY(sp.rec().Name.str().startsWith("Person ")); // the whole record, read again
    QVERIFY(!sp.isOpen());
    QCOMPARE(globals().ThreadQueue.size(), 1); // a selection leaves the entry alone
    // Left in place, the entry would be seen by the tests that follow.
    globals().ThreadQueue.clear();
}

void TstListWindow::normalCloseRemovesSingleInstance() {
    Fixture f;
    f.fill(30);
    // An entry of another list. It must survive, and its name sorts after SalespeopleList, which
    // shows that the new entry is put in by name and not at the end.
    globals().ThreadQueue = {ThreadQueueEntry{"TermsList"}};
    // Kept in a variable because it is started twice. It captures f, which outlives the thread:
    // the test waits for the thread to finish.
    const auto list = [&](ThreadContext &c) {
        c.GlobalRequest = 1; // any request but 4 is a plain list
        return runList(c, f.d);
    };
    SystemThread *thread = startSingleInstance(f.data.db(), list);
    QVERIFY(thread);
    QTRY_VERIFY(f.window());
    QCOMPARE(globals().ThreadQueue.size(), 2);
    QCOMPARE(globals().ThreadQueue.at(0).PROC.str(), "SalespeopleList"); // kept in name order
    QCOMPARE(globals().ThreadQueue.at(0).THREADID, thread->context().id());
    // Started again, it ends at once and the running one stays.
    f.window()->showMinimized();
    // No thread is returned for the second start. Its visible effect is that the running window
    // comes back from being minimized.
    QVERIFY(!startSingleInstance(f.data.db(), list));
    QVERIFY(!f.window()->isMinimized());
    QCOMPARE(globals().ThreadQueue.size(), 2);

    QVERIFY(!f.window()->button(B::Select)->isVisible());
    f.key(Qt::Key_Return); // Enter chooses nothing outside select mode
    QVERIFY(f.window());
    // Made before the key is pressed, so that the signal can't slip by unseen.
    QSignalSpy done(thread, &SystemThread::finished);
    f.key(Qt::Key_Escape); // as Close
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(globals().ThreadQueue.size(), 1);
    QCOMPARE(globals().ThreadQueue.first().PROC.str(), "TermsList");
    // Made without a path, it reads the file the fixture named. The section is the procedure name
    // from the description, not the window title, and the values are written on closing.
    const IniFile ini;
    QCOMPARE(ini.value("SalespeopleBrowse", "Maximize"), "No");
    QVERIFY(ini.intValue("SalespeopleBrowse", "Width") > 0);
    globals().ThreadQueue.clear();
}

void TstListWindow::insertChangeDelete() {
    Fixture f;
    f.fill(10000);
    QVERIFY(f.open());
    const int page = f.list().model().pageSize();

    // A new record is highlighted at the top of the page.
    f.formInitials = "FFFA";
    f.key(Qt::Key_Insert);
    QTRY_COMPARE(f.requests, QList<int>{1});
    QTRY_COMPARE(f.shown(), "FFFA");
    QCOMPARE(f.shownRow(), 0);
    QCOMPARE(f.shown(1), "Changed");
    // ... unless it is among the last records of the key.
    f.formInitials = "ZZZ";
    QTest::mouseClick(f.window()->button(B::Insert), Qt::LeftButton);
    QTRY_COMPARE(f.shown(), "ZZZ");
    QCOMPARE(f.shownRow(), page - 1);

    // Change edits the record as stored and shows it where it now sorts.
    f.key(Qt::Key_Home, Qt::ControlModifier);
    f.key(Qt::Key_Down);
    f.formName = "Renamed";
    f.key(Qt::Key_Return, Qt::ControlModifier);
    // Two inserts and this change. Waiting for the count first makes sure that the last request is
    // the new one.
    QTRY_COMPARE(f.requests.size(), 3);
    QCOMPARE(f.requests.last(), 2);
    QTRY_COMPARE(f.shown(1), "Renamed");
    QCOMPARE(f.shown(), "AAB");
    QCOMPARE(f.ctx.GlobalRequest, 0);

    // Double click changes outside select mode.
    f.formName = "Clicked";
    // The change before put AAB in the top row, so row 1 now holds AAC.
    QTest::mouseDClick(f.window()->list()->viewport(), Qt::LeftButton, {}, f.rowCenter(1));
    QTRY_COMPARE(f.shown(1), "Clicked");
    QCOMPARE(f.shown(), "AAC");
}

// A row of -1 stands for the last row, since the page size isn't known until the window is open.
void TstListWindow::deleteKeepsPlace_data() {
    QTest::addColumn<bool>("atBottom");
    QTest::addColumn<int>("row");
    QTest::newRow("middle row: the row below takes its place") << false << 2;
    QTest::newRow("last row of the key: the new last row") << true << -1;
}

void TstListWindow::deleteKeepsPlace() {
    QFETCH(bool, atBottom);
    QFETCH(int, row);
    Fixture f;
    f.fill(200);
    QVERIFY(f.open());
    const int page = f.list().model().pageSize();
    // From the bottom the deleted record is the last of the key. Otherwise the second page is
    // used, so that there are records on both sides of it.
    if (atBottom)
        f.key(Qt::Key_End, Qt::ControlModifier);
    else
        f.key(Qt::Key_PageDown);
    if (row < 0)
        row = page - 1;
    QTest::mouseClick(f.window()->list()->viewport(), Qt::LeftButton, {}, f.rowCenter(row));
    // The neighbours are noted before the delete. On the last row there is none below, and qMin
    // keeps the index on the page.
    const QString below = f.list().model().row(qMin(row + 1, page - 1)).texts.at(0);
    const QString above = f.list().model().row(row - 1).texts.at(0);
    const QString gone = f.shown();
    f.key(Qt::Key_Delete);
    QTRY_COMPARE(f.requests, QList<int>{3});
    // The gap is filled from the file: from below in the middle of the key, from above at its end.
    // That is why the highlight keeps its row number in both cases.
    QCOMPARE(f.list().model().size(), page);
    QCOMPARE(f.shown(), atBottom ? above : below);
    QCOMPARE(f.shownRow(), row);
    auto &sp = f.ctx.file<Salesmen>();
    sp.clear();
    sp.rec().Initials = gone;
    // Looks the record up directly, so the test doesn't take the list's word for it.
    QCOMPARE(sp.get(Salesmen::byInitials), Condition::NotFound);
}

void TstListWindow::cancelledFormLeavesList() {
    Fixture f;
    f.fill(100);
    QVERIFY(f.open());
    f.key(Qt::Key_PageDown);
    f.key(Qt::Key_Down);
    const QString before = f.shown();
    const int row = f.shownRow();
    // The form is still called and noted in requests, but it answers 2; the list must neither read
    // anew nor move.
    f.formCompletes = false;
    f.key(Qt::Key_Insert);
    f.key(Qt::Key_Delete);
    QTRY_COMPARE(f.requests, (QList<int>{1, 3}));
    QCOMPARE(f.shown(), before);
    QCOMPARE(f.shownRow(), row);
    QCOMPARE(f.ctx.file<Salesmen>().records(), 100);
}

// In the expected text | parts the entries, - is a separator line and ~ marks an entry that can't
// be chosen. Select needs both a row and select mode; Change and Delete need a row and a form;
// Insert needs just the form.
void TstListWindow::menuTexts_data() {
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("updates");
    QTest::addColumn<QString>("variant"); // "hidden" Insert and Delete, "selectMenu", "noForm"
    QTest::addColumn<QString>("text");
    QTest::newRow("select mode") << true << false << true << ""
                                 << "&Insert|&Change|&Delete|-|&Select";
    QTest::newRow("normal mode") << false << false << true << ""
                                 << "&Insert|&Change|&Delete|-|~&Select";
    QTest::newRow("empty") << true << true << true << ""
                           << "&Insert|~&Change|~&Delete|-|~&Select";
    QTest::newRow("select-only, select mode") << true << false << false << ""
                                              << "&Select";
    QTest::newRow("select-only, normal mode") << false << false << false << ""
                                              << "~&Select";
    QTest::newRow("select-only, empty") << true << true << false << ""
                                        << "~&Select";
    QTest::newRow("hidden buttons") << true << false << true << "hidden"
                                    << "~&Insert|&Change|~&Delete|-|&Select";
    QTest::newRow("select in the menu only") << true << false << true << "selectMenu"
                                             << "&Select";
    QTest::newRow("no form") << true << false << true << "noForm"
                             << "~&Insert|~&Change|~&Delete|-|&Select";
}

void TstListWindow::menuTexts() {
    QFETCH(bool, select);
    QFETCH(bool, empty);
    QFETCH(bool, updates);
    QFETCH(QString, variant);
    QFETCH(QString, text);
    Fixture f;
    if (!empty)
        f.fill(5);
    f.d.updates = updates;
    if (variant == "hidden")
        f.d.hiddenButtons = {B::Insert, B::Delete};
    // False leaves the update entries out of the menu, though the list itself still allows
    // updates.
    f.d.updatesInMenu = variant != "selectMenu";
    if (variant == "noForm")
        f.d.form = {};
    QVERIFY(f.open(select ? 4 : 0));
    QCOMPARE(f.list().menuText(), text);
    QTest::mouseClick(f.window()->list()->viewport(), Qt::RightButton, {}, f.rowCenter(0));
    QMenu *menu = f.window()->contextMenu();
    QVERIFY(menu);
    // Builds the same notation from the actual menu, so the text the controller works out and what
    // the user sees are both held to one expectation.
    QStringList shown;
    for (QAction *a : menu->actions())
        shown.append(a->isSeparator() ? "-" : (a->isEnabled() ? "" : "~") + a->text());
    QCOMPARE(shown.join(u'|'), text);
    // The first entry presses the first button.
    QAction *first = menu->actions().first();
    if (first->isEnabled()) {
        first->trigger();
        // With updates in the menu the first entry is Insert, which calls the form. Without them
        // it is Select, which ends the list.
        if (f.d.menuHasUpdates())
            QTRY_COMPARE(f.requests, QList<int>{1});
        else
            QVERIFY(f.finished());
    }
}

// A button of the list's own acts on the highlighted record, by its key too; the row test
// leaves records out of every read, the locator's included.
void TstListWindow::ownButtonsAndRowTest() {
    Fixture f;
    f.fill(6);
    QStringList pressed;
    // Reads the thread's record buffer, where the record being tested stands during a read. Six
    // records less AAC leave the five rows below.
    f.d.rowTest = [&f] { return f.ctx.file<Salesmen>().rec().Initials.str() != "AAC"; };
    f.d.buttons = {{.text = "F4 - Rename",
                    .key = Qt::Key_F4,
                    .action = [&](ThreadContext &c) -> QCoro::Task<> {
                        auto &sp = c.file<Salesmen>();
                        pressed.append(sp.rec().Initials.str());
                        // The six names run from "Person 000005" down to "Person 000000", so this
                        // one sorts last by name and the list has to find the record in its new
                        // place.
                        sp.rec().Name = "Person 000009";
                        // A button's action answers as a form does: 1 makes the list show the
                        // changed record, 2 leaves it as it is.
                        c.GlobalResponse = sp.put() == Condition::Ok ? 1 : 2;
                        co_return;
                    },
                    .needsRow = true}};
    QVERIFY(f.open());
    QTRY_COMPARE(f.window()->list()->model()->rowCount(), 5);
    f.type("AAC");
    // AAC exists in the file, but the locator passes over it to the next record that the test lets
    // through.
    QTRY_COMPARE(f.shown(), "AAD");
    f.key(Qt::Key_F4);
    QTRY_COMPARE(pressed, QStringList{"AAD"});
    // Followed like a change: the renamed record stays highlighted on the name tab.
    f.window()->tabs()->setCurrentIndex(1);
    QTRY_COMPARE(f.shown(1), "Person 000009");
    // The mouse does the same as F4, so the action has run twice.
    QTest::mouseClick(f.window()->extraButton(0), Qt::LeftButton);
    QTRY_COMPARE(pressed.size(), 2);
}

// Worked out under their note before the window shows, and again after every form; an empty
// text shows no figure.
void TstListWindow::totalsAtOpenAndAfterEachCall() {
    Fixture f;
    f.fill(3);
    QStringList noted; // what the note said while each total was worked out
    f.d.totalsNote = "Counting People";
    f.d.totals = {{.prompt = "People:", .compute = [&](ThreadContext &c) {
                       QString note;
                       // The note is a window of its own, so it's looked for among the top-level
                       // windows by title. An empty text is noted when it isn't showing.
                       for (QWidget *w : QApplication::topLevelWidgets())
                           if (w->isVisible() && w->windowTitle() == f.d.totalsNote)
                               note = w->windowTitle();
                       noted.append(note);
                       const qint64 count = c.file<Salesmen>().records();
                       // Three records give "3"; the insert below makes it four and so gives the
                       // empty text.
                       return count > 3 ? QString() : QString::number(count);
                   }}};
    QVERIFY(f.open());
    QCOMPARE(noted, QStringList{"Counting People"});
    QCOMPARE(f.window()->total(0)->text(), "3");
    // A cancelled form counts as well: the total is worked out a second time though nothing
    // changed.
    f.formCompletes = false;
    f.key(Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(noted.size(), 2);
    QCOMPARE(f.window()->total(0)->text(), "3");
    f.formCompletes = true;
    f.key(Qt::Key_Insert);
    QTRY_COMPARE(noted.size(), 3);
    QCOMPARE(f.window()->total(0)->text(), QString());
    // Scrolling and sorting read no totals.
    f.key(Qt::Key_Down);
    f.window()->tabs()->setCurrentIndex(1);
    // Gives a total that was started late the time to run, since a count that hasn't grown yet
    // proves nothing.
    QTest::qWait(50);
    QCOMPARE(noted.size(), 3);
}

// Without stops the thumb knows three places: 0 on the first record, 100 on the last and 50
// anywhere between. When the records don't fill a page it stays at 0, wherever the highlight is.
void TstListWindow::thumbWithoutStops_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<QList<int>>("thumbs"); // at the top, one down, at the bottom, one up
    QTest::newRow("several pages") << 100 << QList<int>{0, 50, 100, 50};
    QTest::newRow("one page") << 3 << QList<int>{0, 0, 0, 0};
}

void TstListWindow::thumbWithoutStops() {
    QFETCH(int, records);
    QFETCH(QList<int>, thumbs);
    Fixture f;
    f.fill(records);
    // Switched off for the first order, the one the list opens on; setSortOrders has to follow for
    // it to take effect.
    f.orders[0].thumbStops = false;
    f.d.setSortOrders(f.orders);
    QVERIFY(f.open());
    ListController &list = f.list();
    QList<int> seen{list.thumbPosition()};
    f.key(Qt::Key_Down);
    seen.append(list.thumbPosition());
    f.key(Qt::Key_End, Qt::ControlModifier);
    seen.append(list.thumbPosition());
    f.key(Qt::Key_Up);
    seen.append(list.thumbPosition());
    QCOMPARE(seen, thumbs);
    // A drag between the ends moves nothing.
    const QString before = f.shown();
    // 40 isn't an end, and there are no key values to turn it into a place in the file.
    list.thumbDrag(40);
    QCOMPARE(list.model().row(list.highlight()).texts.at(0), before);
}

void TstListWindow::emptyFile() {
    Fixture f;
    auto &sp = f.ctx.file<Salesmen>();
    // Left over from earlier use of the buffer. With no record to show, the list must not leave it
    // there as if it had been read.
    sp.rec().Initials = "OLD";
    QVERIFY(f.open());
    QVERIFY(f.list().isEmpty());
    QVERIFY(sp.rec().Initials.isBlank()); // the buffer is cleared
    QVERIFY(!f.window()->thumb()->isVisible());
    QVERIFY(!f.window()->button(B::Change)->isEnabled());
    QVERIFY(!f.window()->button(B::Delete)->isEnabled());
    // Deleting, changing, locating, paging and double clicking all need a row, so none of them may
    // reach the form.
    f.key(Qt::Key_Delete);
    f.key(Qt::Key_Return, Qt::ControlModifier);
    f.type("a");
    f.key(Qt::Key_PageDown);
    QTest::mouseDClick(f.window()->list()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // Lets waiting events run before looking at the requests, so that a late call would be seen.
    QTest::qWait(0);
    QVERIFY(f.requests.isEmpty());
    f.formInitials = "NEW";
    // Insert needs no row, so it works on an empty list, and the record it adds brings the other
    // buttons back.
    f.key(Qt::Key_Insert);
    QTRY_COMPARE(f.requests, QList<int>{1});
    QTRY_COMPARE(f.shown(), "NEW");
    QVERIFY(f.window()->button(B::Change)->isEnabled());
}

void TstListWindow::readErrorClosesList() {
    Fixture f;
    f.fill(200);
    QVERIFY(f.open());
    // Done over a connection of its own, behind the list's back. The page already shown stays as
    // it is; the next read is the first to fail.
    QVERIFY(test::RawConnection(f.data.folder() + "/vantorra.db").exec("DROP TABLE \"Salesmen\""));
    f.key(Qt::Key_PageDown);
    // The list ends by itself after one message, without a close from the test, and answers 2 as
    // if nothing was chosen.
    QVERIFY(f.finished());
    QCOMPARE(f.ctx.GlobalResponse, 2);
    QCOMPARE(f.answers.messages().size(), 1);
    QCOMPARE(f.answers.last().caption, "Record Retrieval Error");
    QVERIFY(f.answers.last().text.contains("from the Salesmen file"));
}

void TstListWindow::filterFromCheckBox() {
    Fixture f;
    f.fill(100);
    {
        // Every third salesperson is active.
        auto &sp = f.ctx.file<Salesmen>();
        // Opens the file for this block only, so that it's closed again when the list opens it.
        FileUse use(f.ctx);
        use.use<Salesmen>();
        sp.set(Salesmen::byInitials);
        for (int i = 0; sp.next() == Condition::Ok; ++i) {
            // Marks AAA, AAD, AAG and so on. Initials stay as they are, so the loop keeps its
            // place in the key.
            sp.rec().ACTIVE = i % 3 == 0 ? 1 : 0;
            QCOMPARE(sp.put(), Condition::Ok);
        }
    }
    // Shared by the check box, which writes it through the pointer, and by the functions below,
    // which read it at each call. It has to live as long as the list.
    Byte active = 0;
    const auto onlyActive = [&] {
        return Filter().where(SP::ACTIVE, Filter::Compare::Equal, int(active));
    };
    const auto byInitials = [](Salesmen::Key key) {
        return ListSortOrderOf<Salesmen>{
            .tab = "by &Initials", .key = key, .locator = LocatorKind::Incremental};
    };
    // The two conditions exclude each other, so one tab shows at a time and the check box in
    // effect switches the sort order.
    f.d.setSortOrders({byInitials(Salesmen::byInitials).shownWhen([&] { return active == 0; }),
                       byInitials(Salesmen::ByActiveInitials)
                           .filtered(onlyActive)
                           .primed([&] { f.ctx.file<Salesmen>().rec().ACTIVE = active; })
                           .shownWhen([&] { return active != 0; })});
    f.d.checkBoxes = {{"&Active", &active}};
    QVERIFY(f.open());
    QVERIFY(f.window()->tabs()->isTabVisible(0));
    QVERIFY(!f.window()->tabs()->isTabVisible(1));
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    // Index 3, divisible by three and so active: the record is still in the list once the filter
    // is on.
    QCOMPARE(f.shown(), "AAD");
    f.window()->checkBox(0)->click();
    QCOMPARE(active, 1);
    QCOMPARE(f.window()->tabs()->currentIndex(), 1);
    QCOMPARE(f.shown(), "AAD"); // the highlighted record stays highlighted
    f.key(Qt::Key_Down);
    QCOMPARE(f.shown(), "AAG");
    f.type("ab");
    // ABA, index 26, also begins with the text but isn't active, so the locator moves on.
    QCOMPARE(f.shown(), "ABB"); // index 27
    // The form sets initials and name and nothing about ACTIVE. Without the priming, the new
    // record would fall outside the filter and couldn't be highlighted.
    f.formInitials = "ZZA";
    f.key(Qt::Key_Insert);
    QTRY_COMPARE(f.shown(), "ZZA");
    auto &sp = f.ctx.file<Salesmen>();
    QCOMPARE(int(sp.rec().ACTIVE), 1); // primed from the order's range
    f.window()->checkBox(0)->click();
    QCOMPARE(f.window()->tabs()->currentIndex(), 0);
    // Turned off again, the full list keeps the record and, as the highest key, still ends with
    // it.
    QCOMPARE(f.shown(), "ZZA");
}

void TstListWindow::resizeAndBringToFront() {
    Fixture f;
    f.fill(500);
    QVERIFY(f.open());
    const int page = f.list().model().pageSize();
    f.key(Qt::Key_PageDown);
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    const QString kept = f.shown();
    // A resize reads the page again for its new size, located on the highlighted record.
    f.window()->resize(f.window()->width(), f.window()->height() * 2);
    // The new size reaches the list by an event, so the page doesn't grow at once.
    QTRY_VERIFY(f.list().model().pageSize() > page);
    QCOMPARE(f.list().model().size(), f.list().model().pageSize());
    QCOMPARE(f.shown(), kept);
    QCOMPARE(f.shownRow(), 0);

    f.window()->showMinimized();
    QVERIFY(f.window()->isMinimized());
    // Written in lower case on purpose: the running list is found whatever the case of its name.
    ListWindow::running("salespeoplelist")->bringToFront();
    QVERIFY(!f.window()->isMinimized());
    QVERIFY(f.window()->isVisible());
}

void TstListWindow::formWindowOnSystemThread() {
    Fixture f;
    f.fill(50);
    // Becomes null when the window is deleted, which happens on closing it because of the
    // attribute set below.
    QPointer<QWidget> form;
    f.d.form = [&](ThreadContext &c) -> QCoro::Task<> {
        c.GlobalRequest = 0;
        auto *window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        form = window;
        // Suspends the form until its window closes. Unlike the fixture's form, this one stays
        // open, so the list can be looked at meanwhile.
        co_await callWindow(c, window);
        c.GlobalResponse = 2;
    };
    // The list runs with the thread's own context, not with the fixture's, and finished() has no
    // task to watch; the thread's signal tells the end instead.
    SystemThread *thread = SystemThread::start(f.data.db(), "Salespeople",
                                               [&](ThreadContext &c) { return runList(c, f.d); });
    QTRY_VERIFY(f.window());
    QCOMPARE(thread->windows(), QList<QWidget *>{f.window()});
    f.key(Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(form);
    QVERIFY(!f.window()->isEnabled());
    // close returns false and the window stays, since the list is still waiting for the form's
    // answer.
    QVERIFY(!f.window()->close()); // not while its form is open
    form->close();
    // The list wakes up some time after the form closes, so the test waits before pressing Close.
    QTRY_VERIFY(f.window()->isEnabled());
    QSignalSpy done(thread, &SystemThread::finished);
    QTest::mouseClick(f.window()->button(B::Close), Qt::LeftButton);
    QTRY_COMPARE(done.count(), 1);
    // The name is free again once the thread is done, so the fixture's destructor finds no window
    // to close.
    QVERIFY(!f.window());
}

QTEST_MAIN(TstListWindow)
#include "tst_listwindow.moc"
