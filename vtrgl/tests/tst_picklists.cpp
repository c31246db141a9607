// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/framework/picklist.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/list/pickwindow.h"
#include "vtrgl/ui/master/picklists.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <optional>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

using Mods = Qt::KeyboardModifiers;

// A fresh data folder, empty pick queues and the test's thread.
struct Fixture {
    // Declared before the context, which is built from its database, and therefore destroyed after
    // it.
    TempData data;
    ThreadContext ctx{data.db()};
    ScriptedAnswerer answers;

    Fixture() {
        // The queues are global to the process, so marks or rows left by an earlier test would
        // make the next pick list skip its loading.
        globals().init();
        // Keeps settings read or written during the test inside the temporary folder.
        IniFile::setDefaultPathOverride(data.folder() + "/nimbral.ini");
    }
    ~Fixture() {
        // Runs before the members are destroyed, so the queues and the path are reset while the
        // folder still exists.
        globals().init();
        IniFile::setDefaultPathOverride({});
    }
    void addCustomers(const QStringList &names) {
        for (const QString &name : names) {
            CustomerRecord cus;
            cus.Name = name;
            // Names beginning with x become inactive customers, which lets a test mix both kinds
            // in one list of names.
            cus.Active = name.startsWith(u'x') ? 0 : 1;
            QCOMPARE(addRecord<Customer>(data.context(), cus), Condition::Ok);
        }
    }
    // Reads the marks from the shared queue and not from a PickList, so they can be checked after
    // the list is gone. Rows come in ascending order.
    QList<int> marked() const {
        QList<int> rows;
        const auto &queue = globals().CustQueue.rows;
        for (int i = 0; i < queue.size(); ++i)
            if (queue.at(i).MARKED)
                rows.append(i);
        return rows;
    }
};

// The customers' pick list without its window, for the rules.
struct Bare {
    // Comes before the list because the list works on a file opened through it; destruction in
    // reverse order ends the list first.
    FileUse files;
    // Optional so that it can be built in the constructor's body, once the file use exists.
    std::optional<PickList> list;
    explicit Bare(ThreadContext &ctx)
        : files(ctx) {
        list.emplace(customerPickList(), customerPickList().file(files));
    }
    // Until the file is read, or at once when the queue is kept.
    void loadAll() {
        // The first tick has to come before the test, because a new list starts as Undecided. If
        // it is still Undecided afterwards, the queue was kept and there is nothing to wait for.
        do
            list->tick();
        while (list->loading() != PickList::Loading::Done &&
               list->loading() != PickList::Loading::Undecided);
    }
};

// Numbers are padded to three digits, such as Customer 007, so the order by name equals the order
// of creation and row i is name i.
QStringList names(int count) {
    QStringList n;
    for (int i = 0; i < count; ++i)
        n.append(QStringLiteral("Customer %1").arg(i, 3, 10, QChar(u'0')));
    return n;
}

// Returns null until the window has been shown, so callers poll it while events run. Hidden
// windows are passed over, since one that was just closed may still exist.
PickListWindow *openPick() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *pick = qobject_cast<PickListWindow *>(w); pick && pick->isVisible())
            return pick;
    return nullptr;
}

// Runs a pick list as a selection window calls it; `done` is set when it has returned.
QCoro::Task<> callPick(ThreadContext &ctx, QCoro::Task<> (*pick)(ThreadContext &), bool &done) {
    co_await pick(ctx);
    // Until this line the caller's flag stays false, so a test waits for it before reading the
    // response and the counts. The flag is held by reference and must outlive the task.
    done = true;
}

// The cell's rectangle is in viewport coordinates, so the click is sent to the viewport. The row
// must be scrolled into view for its centre to be hit.
void clickRow(PickListWindow *window, int row, Mods mods = {}) {
    QTableView *view = window->view();
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, cell.center());
}

} // namespace

// Tests pick lists in two ways. Bare drives a PickList by hand, tick by tick, to check loading,
// marking, locating and answers without a window; the window tests start the real coroutine, let
// the event loop load it and work with mouse and keys. Both write to the queues in globals(),
// which outlive each list, and Fixture resets them around each test.
class TstPickLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsInBatchesThenKeepsTheQueue();
    void marking_data();
    void marking();
    void okCancelAndCloseBox();
    void locator_data();
    void locator();
    void windowKeepsMarksAndCancelEmpties();
    void windowLocatorAndHint();
    void windowFollowsTheSharedQueue();
    void emptyFile();
    void everyMemberFillsItsQueue();
};

void TstPickLists::loadsInBatchesThenKeepsTheQueue() {
    Fixture f;
    // Inactive customers ("x...") are loaded too; the file's order is kept whatever the case.
    QStringList all = names(58);
    // Brings the file to 60 customers. The lower-case alpha must come before Customer 000, which a
    // comparison by character code would put first.
    all << "xinactive"
        << "alpha";
    f.addCustomers(all);
    {
        Bare bare(f.ctx);
        PickList &list = *bare.list;
        QCOMPARE(list.loading(), PickList::Loading::Undecided);
        QList<int> sizes;
        QList<int> percents;
        while (list.loading() != PickList::Loading::Done) {
            // The first tick decides to read and adds no row; the next ones add up to 25 each,
            // hence 0, 25, 50 and 60.
            list.tick();
            sizes.append(list.rows().size());
            percents.append(list.percent());
            if (list.loading() == PickList::Loading::Running)
                QVERIFY(list.progressShown());
        }
        QCOMPARE(sizes, (QList<int>{0, 25, 50, 60}));
        // 25 of 60 rows is 41.67 percent, cut to 41.
        QCOMPARE(percents.at(1), 41);
        QCOMPARE(percents.at(3), 100);
        QVERIFY(!list.progressShown());
        QCOMPARE(list.rows().texts(0).constFirst(), "alpha");
        QCOMPARE(list.rows().texts(59).constFirst(), "xinactive");
        // Leaves one mark in the queue, to be found again by the second list below.
        list.pick(3, {});
        list.ok();
    }
    QCOMPARE(globals().CustQueue.Used, 1);

    // A kept queue is not read again: a customer added meanwhile stays out of it.
    f.addCustomers({"Zed"});
    Bare again(f.ctx);
    // Ticked twice, to show that later ticks do not start a read either. The state stays Undecided
    // when the queue is kept.
    again.list->tick();
    again.list->tick();
    QCOMPARE(again.list->loading(), PickList::Loading::Undecided);
    QVERIFY(!again.list->progressShown());
    // Sixty and not 61, though Zed is in the file by now.
    QCOMPARE(again.list->rows().size(), 60);
    QCOMPARE(f.marked(), (QList<int>{3}));
}

// The first two lists run in parallel: entry i of modifiers tells how row i is picked. The third
// is what must be marked at the end.
void TstPickLists::marking_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("modifiers"); // 0 click, 1 shift, 2 ctrl, 3 space
    QTest::addColumn<QList<int>>("marked");
    QTest::newRow("click then shift-click marks the range")
        << QList<int>{2, 5} << QList<int>{0, 1} << QList<int>{2, 3, 4, 5};
    QTest::newRow("range upwards")
        << QList<int>{5, 2} << QList<int>{0, 1} << QList<int>{2, 3, 4, 5};
    QTest::newRow("plain click after a range leaves one")
        << QList<int>{2, 5, 7} << QList<int>{0, 1, 0} << QList<int>{7};
    QTest::newRow("shift without anchor marks the row")
        << QList<int>{4} << QList<int>{1} << QList<int>{4};
    // 3 to 6 is marked first; the second shift-click replaces that with 3 to 4, as the anchor
    // stays at 3.
    QTest::newRow("shift range is from the anchor, not cumulative")
        << QList<int>{3, 6, 4} << QList<int>{0, 1, 1} << QList<int>{3, 4};
    // Marks go from 1 to 1 and 3, then to 3 alone. That last ctrl-click unmarks row 1 but still
    // makes it the anchor, so the shift-click on 5 marks 1 to 5.
    QTest::newRow("ctrl toggles and moves the anchor")
        << QList<int>{1, 3, 1, 5} << QList<int>{0, 2, 2, 1} << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("ctrl keeps earlier marks")
        << QList<int>{1, 3, 8} << QList<int>{0, 2, 2} << QList<int>{1, 3, 8};
    // The click marks row 4 and the space bar takes the mark off again, leaving none.
    QTest::newRow("space toggles the highlighted row")
        << QList<int>{4, 4} << QList<int>{0, 3} << QList<int>{};
}

void TstPickLists::marking() {
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, modifiers);
    QFETCH(QList<int>, marked);
    Fixture f;
    f.addCustomers(names(10));
    Bare bare(f.ctx);
    bare.loadAll();
    for (int i = 0; i < rows.size(); ++i) {
        const int m = modifiers.at(i);
        const Mods mods = m == 1   ? Mods(Qt::ShiftModifier)
                          : m == 2 ? Mods(Qt::ControlModifier)
                                   : Mods();
        // The last argument tells a key press from a click, so a space toggles where a plain click
        // would mark that row alone.
        bare.list->pick(rows.at(i), mods, m == 3);
    }
    QCOMPARE(f.marked(), marked);
    // The highlight follows the last pick even when that pick removed the mark.
    QCOMPARE(bare.list->highlight(), rows.constLast());
}

// The blocks build on one another through the shared queue: OK, close, cancel, then a fresh
// opening. Their order matters.
void TstPickLists::okCancelAndCloseBox() {
    Fixture f;
    f.addCustomers(names(8));
    {
        Bare bare(f.ctx);
        bare.loadAll();
        bare.list->pick(1, {});
        bare.list->pick(3, Qt::ShiftModifier);
        bare.list->ok();
        QCOMPARE(bare.list->answer(), Response::Completed);
        // Rows 1 to 3 are marked. The count is taken by OK and not while marking.
        QCOMPARE(globals().CustQueue.Used, 3);
    }
    {
        // Closed any other way: the new marks stay, the count keeps its value.
        Bare bare(f.ctx);
        bare.loadAll();
        // A plain pick replaces the three marks with one, but without OK the count stays at 3.
        bare.list->pick(6, {});
        QCOMPARE(bare.list->answer(), Response::Cancelled);
    }
    QCOMPARE(f.marked(), (QList<int>{6}));
    QCOMPARE(globals().CustQueue.Used, 3);
    {
        Bare bare(f.ctx);
        bare.loadAll();
        // Cancel drops the rows as well as the marks, which is why the next list has to read the
        // file again.
        bare.list->cancel();
        QCOMPARE(bare.list->answer(), Response::Cancelled);
    }
    QVERIFY(globals().CustQueue.rows.isEmpty());
    QCOMPARE(globals().CustQueue.Used, 0);
    {
        // The next opening reads the file again, without marks; OK with none marked is 0.
        Bare bare(f.ctx);
        bare.loadAll();
        QCOMPARE(bare.list->rows().size(), 8);
        bare.list->ok();
        QCOMPARE(globals().CustQueue.Used, 0);
        QCOMPARE(bare.list->answer(), Response::Completed);
    }
}

// The locator finds the first row at or after the typed text, ignoring case.
void TstPickLists::locator_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");
    // Rows: Adams, baker, Smith, Smythe, Snow
    QTest::newRow("two letters") << "SM" << 2;
    QTest::newRow("lower case") << "smy" << 3;
    QTest::newRow("between names") << "Sn" << 4;
    QTest::newRow("below every name") << "A" << 0;
    QTest::newRow("case ignored in the rows") << "BA" << 1;
    // No row comes at or after ZZ, so the last one is taken.
    QTest::newRow("above every name") << "ZZ" << 4;
    // Blank text finds nothing, and -1 says so.
    QTest::newRow("blank") << "  " << -1;
}

void TstPickLists::locator() {
    QFETCH(QString, typed);
    QFETCH(int, row);
    Fixture f;
    // Added out of order on purpose: the row numbers expected come from the file's order by name.
    f.addCustomers({"Smythe", "baker", "Snow", "Adams", "Smith"});
    Bare bare(f.ctx);
    bare.loadAll();
    QCOMPARE(bare.list->locate(typed), row);
    bare.list->acceptLocator(typed);
    // When nothing is found the highlight stays on row 0, where it began.
    QCOMPARE(bare.list->highlight(), row < 0 ? 0 : row);
    QVERIFY(f.marked().isEmpty());
}

void TstPickLists::windowKeepsMarksAndCancelEmpties() {
    Fixture f;
    f.addCustomers(names(40));
    bool done = false;
    QCoro::Task<> task = callPick(f.ctx, PickCustomers, done);
    PickListWindow *window = nullptr;
    // The coroutine needs the event loop to show its window, so the test waits instead of looking
    // once.
    QVERIFY(QTest::qWaitFor([&] { return (window = openPick()) != nullptr; }));
    // Attached before loading has finished, so it also checks the model's signals while rows are
    // being added.
    QAbstractItemModelTester tester(window->view()->model());
    QCOMPARE(window->windowTitle(), "Pick Customer");
    QCOMPARE(window->tabs()->tabText(0), "&Pick Customer(s)");
    QCOMPARE(window->tabs()->tabText(1), "&Instructions");
    QCOMPARE(window->cancelButton()->text(), "&Cancel");
    QCOMPARE(window->view()->model()->headerData(0, Qt::Horizontal).toString(), "Customer Name");
    QTRY_COMPARE(window->pickList().loading(), PickList::Loading::Done);
    QVERIFY(!window->progress()->isVisible());
    QCOMPARE(window->view()->model()->rowCount(), 40);

    clickRow(window, 2);
    clickRow(window, 5, Qt::ShiftModifier);
    QCOMPARE(f.marked(), (QList<int>{2, 3, 4, 5}));
    QCOMPARE(window->view()->model()->index(3, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    QTRY_VERIFY(done);
    QCOMPARE(f.ctx.GlobalResponse, 1);
    QCOMPARE(globals().CustQueue.Used, 4);

    // The next opening shows the same rows and marks at once.
    done = false;
    task = callPick(f.ctx, PickCustomers, done);
    QVERIFY(QTest::qWaitFor([&] { return (window = openPick()) != nullptr; }));
    // Checked without waiting for a load: the kept rows have to be there as soon as the window is.
    QCOMPARE(window->view()->model()->rowCount(), 40);
    QCOMPARE(window->view()->model()->index(5, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(done);
    QCOMPARE(f.ctx.GlobalResponse, 2);
    QVERIFY(globals().CustQueue.rows.isEmpty());
    QCOMPARE(globals().CustQueue.Used, 0);
    // Both openings must have released the customer file.
    QCOMPARE(f.ctx.used(Customer::def()), 0);
}

void TstPickLists::windowLocatorAndHint() {
    Fixture f;
    f.addCustomers({"Adams", "Smith", "Smythe", "Snow"});
    bool done = false;
    QCoro::Task<> task = callPick(f.ctx, PickCustomers, done);
    PickListWindow *window = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (window = openPick()) != nullptr; }));
    // Keyboard focus can be given just to a window that is active, and the focus is checked below.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE(window->pickList().loading(), PickList::Loading::Done);
    window->view()->setFocus();
    // Both letters are sent to the table, which has to pass them on to the locator in order.
    QTest::keyClicks(window->view(), "SM");
    QCOMPARE(window->locator()->text(), "SM");
    QVERIFY(window->locator()->hasFocus());
    QVERIFY(window->hint()->isVisible());
    // Tab accepts the text: the locator is emptied, the hint goes away and Smith, row 1, is
    // highlighted without being marked.
    QTest::keyClick(window->locator(), Qt::Key_Tab);
    QVERIFY(!window->hint()->isVisible());
    QCOMPARE(window->locator()->text(), QString());
    QCOMPARE(window->pickList().highlight(), 1);
    QCOMPARE(window->view()->currentIndex().row(), 1);
    QVERIFY(f.marked().isEmpty());

    // Close box: nothing counted, the answer is 2.
    window->close();
    QTRY_VERIFY(done);
    QCOMPARE(f.ctx.GlobalResponse, 2);
}

void TstPickLists::windowFollowsTheSharedQueue() {
    Fixture f;
    f.addCustomers(names(30));
    bool done = false;
    QCoro::Task<> task = callPick(f.ctx, PickCustomers, done);
    PickListWindow *window = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (window = openPick()) != nullptr; }));
    QTRY_COMPARE(window->pickList().loading(), PickList::Loading::Done);
    // Puts the highlight on row 20, which will be past the end once the queue is emptied.
    clickRow(window, 20);
    // Another thread's pick list cancels: this one shows the empty queue, and reads nothing.
    globals().CustQueue.clear();
    QTRY_COMPARE(window->view()->model()->rowCount(), 0);
    // With no rows left, neither a key nor painting may reach for the old row 20. The grab forces
    // a paint at once.
    QTest::keyClick(window->view(), Qt::Key_Space);
    window->view()->grab();
    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    QTRY_VERIFY(done);
    QCOMPARE(globals().CustQueue.Used, 0);
}

void TstPickLists::emptyFile() {
    Fixture f;
    bool done = false;
    QCoro::Task<> task = callPick(f.ctx, PickGroups, done);
    PickListWindow *window = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (window = openPick()) != nullptr; }));
    // An empty file must still end as Done, or the window would show its progress for ever.
    QTRY_COMPARE(window->pickList().loading(), PickList::Loading::Done);
    QCOMPARE(window->view()->model()->rowCount(), 0);
    // Neither key has a row to act on; both must leave the list as it is.
    QTest::keyClick(window->view(), Qt::Key_Space);
    QTest::keyClick(window->view(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    QTRY_VERIFY(done);
    // OK with nothing to pick still counts as completed.
    QCOMPARE(f.ctx.GlobalResponse, 1);
    QCOMPARE(globals().GroupsQueue.Used, 0);
}

void TstPickLists::everyMemberFillsItsQueue() {
    Fixture f;
    ProductsRecord prd;
    prd.PartNum = "P-1";
    prd.Description = "Widget";
    QCOMPARE(addRecord<Products>(f.data.context(), prd), Condition::Ok);
    SalesmenRecord sp;
    sp.Initials = "AB";
    sp.Name = "Brown, Ann";
    QCOMPARE(addRecord<Salesmen>(f.data.context(), sp), Condition::Ok);
    VendorsRecord ven;
    ven.Name = "Acme";
    QCOMPARE(addRecord<Vendors>(f.data.context(), ven), Condition::Ok);

    // Opens one pick list, checks its labels and its first row, marks that row and accepts. It
    // waits for the end before returning, because the coroutine refers to the local flag.
    const auto pickFirst = [&](QCoro::Task<> (*pick)(ThreadContext &), const QString &title,
                               const QStringList &row) {
        bool done = false;
        QCoro::Task<> task = callPick(f.ctx, pick, done);
        PickListWindow *window = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (window = openPick()) != nullptr; }));
        QCOMPARE(window->windowTitle(), title);
        // No shortcut letter here, unlike the customers' window.
        QCOMPARE(window->cancelButton()->text(), "Cancel");
        // Tests for being hidden explicitly: a widget is also not visible when a parent merely
        // isn't shown.
        QVERIFY(window->hint()->isHidden());
        QTRY_COMPARE(window->pickList().loading(), PickList::Loading::Done);
        QCOMPARE(window->pickList().rows().texts(0), row);
        clickRow(window, 0);
        QTest::mouseClick(window->okButton(), Qt::LeftButton);
        QTRY_VERIFY(done);
    };
    pickFirst(PickProducts, "Pick Products", {"P-1", "Widget"});
    pickFirst(PickSalesmen, "Pick Salesperson(s)", {"AB", "Brown, Ann"});
    pickFirst(PickVendors, "Pick Vendor(s)", {"Acme"});
    // One mark each, counted in three separate queues, so none of the lists has written into
    // another's.
    QCOMPARE(globals().PrdQueue.Used, 1);
    QCOMPARE(globals().SPQueue.Used, 1);
    QCOMPARE(globals().VenQueue.Used, 1);
    QCOMPARE(globals().PrdQueue.rows.at(0).DESCRIPTION, QString("Widget"));
}

QTEST_MAIN(TstPickLists)
#include "tst_picklists.moc"
