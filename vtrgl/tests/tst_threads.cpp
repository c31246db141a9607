// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/records.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/kit/singleinstance.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrgl/ui/kit/workspace.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <thread>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// Runs SQL on a connection of its own, as another program on the same data would.
void rawSql(const QString &folder, const QStringList &statements) {
    RawConnection db(folder + "/vantorra.db");
    // A failed check here returns from this helper only. The test is marked as failed, but the
    // caller carries on with its next statement.
    QVERIFY(db.isOpen());
    for (const QString &sql : statements)
        QVERIFY2(db.exec(sql), qPrintable(sql));
}

// Catches the end of the program instead of exiting.
struct EndCatcher {
    // Messages and exit codes are appended together, so equal positions in the two lists belong to
    // the same call.
    QStringList closing;
    QList<int> codes;
    EndProgramHook previous;
    EndCatcher() {
        // The hook holds a pointer to this object, so the object must stay where it is until the
        // destructor puts the previous hook back. As the hook returns, the code that asked for the
        // end carries on, and a test can look at the state it leaves.
        previous = setEndProgramHook([this](const QString &message, int code) {
            closing.append(message);
            codes.append(code);
        });
    }
    ~EndCatcher() { setEndProgramHook(previous); }
};

} // namespace

// Checks how threads share data files, global values and windows. Most tests create a TempData,
// one or more ThreadContext objects on its database, and a FileUse that opens files for as long as
// it lives. ScriptedAnswerer replies to messages and EndCatcher records a program end, so both
// must be in place before the call that may trigger them. The window tests run coroutines through
// SystemThread and callWindow, and use the QTRY macros where the event loop has to turn first.
class TstThreads : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void globalsStartValues();
    void formKeepsCallersFiles();
    void contextsKeepTheirOwnBuffers();
    void openCreatesMissingFile();
    void openRebuildsDamagedKeys_data();
    void openRebuildsDamagedKeys();
    void serverKeyWithoutRidRebuiltQuietly();
    void openEndsProgram_data();
    void openEndsProgram();
    void openRecoversLockedFile();
    void companyDefaults_data();
    void companyDefaults();
    void threadsAwaitTheirOwnForms();
    void onlyTheInnermostWindowCloses();
    void callerGetsTheKeyboardBack();
    void singleInstanceOfAnyWindow();
};

void TstThreads::globalsStartValues() {
    Globals &g = globals();
    // The values are made dirty first, so the checks below show the work of init and not merely
    // the state at program start.
    g.PriceClass = "C";
    g.BalanceDue = Decimal::fromString(u"12.50", 2);
    g.ITEQ.append(OrderLineQueueEntry());
    g.CustQueue.rows.append(CustPickEntry());
    // Used is a count of its own beside the rows, so init has to reset both.
    g.CustQueue.Used = 1;
    g.init();
    QVERIFY(g.PriceClass.isBlank());
    QVERIFY(g.Dollars.isBlank());
    QVERIFY(g.UserID.isBlank());
    QVERIFY(g.BalanceDue.value().isZero());
    QCOMPARE(g.ITEQCount(), 0);
    QCOMPARE(g.CustQueue.rows.size(), 0);
    QCOMPARE(g.CustQueue.Used, 0);

    // A new thread starts with a plain request, whatever another thread holds.
    TempData data;
    ThreadContext list(data.db());
    // A value other than 0 in the first context would show up in the second if the request were
    // shared.
    list.GlobalRequest = 4;
    ThreadContext fresh(data.db());
    QCOMPARE(fresh.GlobalRequest, 0);
    QCOMPARE(fresh.GlobalResponse, 0);
    QVERIFY(fresh.id() != list.id());
}

void TstThreads::formKeepsCallersFiles() {
    TempData data;
    ThreadContext ctx(data.db());
    {
        FileUse list(ctx);
        auto &cus = list.use<Customer>();
        QVERIFY(list.ok());
        QVERIFY(cus.isOpen());
        {
            // The form on the same thread uses the same file and one more.
            FileUse form(ctx);
            form.use<Customer>();
            form.use<Comments>();
            // Uses are counted per context and file: the list and the form make two for Customer,
            // while Comments has only the form.
            QCOMPARE(ctx.used(Customer::def()), 2);
            QCOMPARE(ctx.used(Comments::def()), 1);
        }
        // The form's end lowers Customer from 2 to 1, so the file and the list's reference to it
        // stay usable. Comments falls from 1 to 0 and is closed.
        QVERIFY(cus.isOpen());
        QVERIFY(!ctx.file<Comments>().isOpen());
        QCOMPARE(ctx.used(Customer::def()), 1);
    }
    QVERIFY(!ctx.file<Customer>().isOpen());
    QCOMPARE(ctx.used(Customer::def()), 0);
}

void TstThreads::contextsKeepTheirOwnBuffers() {
    TempData data;
    ThreadContext one(data.db()), two(data.db());
    FileUse a(one), b(two);
    auto &ter1 = a.use<Terms>();
    auto &ter2 = b.use<Terms>();
    // The records are added through the first context only. The second finds them because the data
    // is shared, while buffer and position are not.
    for (const char *t : {"COD", "Net 10", "Net 30"}) {
        ter1.clear();
        ter1.rec().Terms = t;
        QCOMPARE(ter1.add(), Condition::Ok);
    }
    ter1.set(Terms::byTerms);
    QCOMPARE(ter1.next(), Condition::Ok);
    ter2.set(Terms::byTerms);
    // With no position yet, previous starts from the end and reads "Net 30". The first context
    // stands on "COD", so its next call must give "Net 10" whatever the second has read.
    QCOMPARE(ter2.previous(), Condition::Ok);
    QCOMPARE(ter1.next(), Condition::Ok);
    QCOMPARE(ter1.rec().Terms.str(), "Net 10");
    QCOMPARE(ter2.rec().Terms.str(), "Net 30");
    {
        // This second use ends at the brace and takes back only its own count, so the earlier use
        // in the same context keeps the file open too.
        FileUse closing(two);
        closing.use<Terms>();
    }
    // One thread's close never ends another's use.
    QVERIFY(ter1.isOpen());
    QVERIFY(ter2.isOpen());
}

void TstThreads::openCreatesMissingFile() {
    TempData data;
    data.db().close();
    // This table disappears while the data is closed, and Salesmen below while it is open, so both
    // situations are covered.
    rawSql(data.folder(), {"DROP TABLE \"Groups\""});
    QCOMPARE(data.db().open(data.folder(), data.installation().ownerPassword()).condition,
             Condition::Ok);
    rawSql(data.folder(), {"DROP TABLE \"Salesmen\""});
    ScriptedAnswerer answers;
    ThreadContext ctx(data.db());
    FileUse files(ctx);
    auto &sp = files.use<Salesmen>();
    QVERIFY(files.ok());
    QVERIFY(sp.isOpen());
    // The table that was created is empty.
    QCOMPARE(sp.records(), 0);
    auto &grp = files.use<Groups>();
    QVERIFY(grp.isOpen());
    // Creating a missing file is not a matter for the user, so no message may appear.
    QVERIFY(answers.messages().isEmpty());
}

void TstThreads::openRebuildsDamagedKeys_data() {
    QTest::addColumn<bool>("agree");
    QTest::newRow("Yes rebuilds") << true;
    QTest::newRow("No ends the program") << false;
}

void TstThreads::openRebuildsDamagedKeys() {
    QFETCH(bool, agree);
    TempData data;
    // A missing index is what counts as a damaged key here.
    rawSql(data.folder(), {"DROP INDEX \"Customer_byZip\""});
    ScriptedAnswerer answers;
    // The reply has to be queued before the file is used, because the question is asked during
    // that call.
    answers.answer(agree ? Message::Button::Yes : Message::Button::No, "Invalid Key");
    EndCatcher end;
    ThreadContext ctx(data.db());
    FileUse files(ctx);
    auto &cus = files.use<Customer>();
    QCOMPARE(answers.messages().first().text,
             "customer.tps key file is invalid.  Do you want to rebuild the key?");
    if (agree) {
        QVERIFY(files.ok());
        QVERIFY(cus.isOpen());
        QVERIFY(end.closing.isEmpty());
        // Checking the file again shows that the index really is back, not just that the file
        // could be opened.
        QCOMPARE(data.db().checkFile(Customer::def()).condition, Condition::Ok);
    } else {
        // EndCatcher lets the program go on after "No", so the refusal must also be visible in
        // ok().
        QVERIFY(!files.ok());
        QCOMPARE(end.closing, QStringList{"Invalid Key!"});
        QVERIFY(end.codes.first() != 0);
    }
}

void TstThreads::serverKeyWithoutRidRebuiltQuietly() {
    if (!onServer())
        QSKIP("the embedded store's keys carry the record's id by themselves");
    TempData data;
    // The replacement index has the right name and the right leading columns, and lacks only the
    // record id at the end.
    rawSql(data.folder(), {"DROP INDEX \"Charges_byCustPaidDate\"",
                           "CREATE INDEX \"Charges_byCustPaidDate\" ON \"Charges\" (\"Customer\", "
                           "\"Paid\", \"Date\")"});
    ScriptedAnswerer answers;
    ThreadContext ctx(data.db());
    FileUse files(ctx);
    auto &chg = files.use<Charges>();
    QVERIFY(files.ok());
    QVERIFY(chg.isOpen());
    // A missing index leads to a question, but this difference is put right without one.
    QVERIFY(answers.messages().isEmpty());
    // PostgreSQL writes the definition with quotes around mixed-case names only, so the expected
    // ending has "Date" in quotes and rid without.
    const Database::Result r = data.db().exec(
        QStringLiteral("SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema() AND "
                       "indexname = 'Charges_byCustPaidDate'"));
    QVERIFY(r.status.ok());
    QVERIFY2(r.rows.value(0).value(0).toString().endsWith(QStringLiteral("\"Date\", rid)")),
             qPrintable(r.rows.value(0).value(0).toString()));
}

void TstThreads::openEndsProgram_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<QString>("error"); // as the warning names it
    // The table exists under the right name but with other columns, so it must be neither created
    // nor accepted.
    QTest::newRow("file of another layout")
        << "CREATE TABLE \"Manufact\" (rid INTEGER PRIMARY KEY, other TEXT)"
        << "Invalid File"
        << "Invalid File!"
        << "(47)";
    // An empty damage text tells the test to close the data instead of replacing a table.
    QTest::newRow("data not open") << ""
                                   << "File Access Error"
                                   << "Disk Error"
                                   << "(37)";
}

void TstThreads::openEndsProgram() {
    QFETCH(QString, damage);
    QFETCH(QString, caption);
    QFETCH(QString, closing);
    QFETCH(QString, error);
    TempData data;
    if (!damage.isEmpty())
        rawSql(data.folder(), {"DROP TABLE \"Manufact\"", damage});
    else
        data.db().close();
    ScriptedAnswerer answers;
    EndCatcher end;
    ThreadContext ctx(data.db());
    FileUse files(ctx);
    files.use<Manufact>();
    QVERIFY(!files.ok());
    QCOMPARE(answers.messages().first().caption, caption);
    QVERIFY(answers.messages().first().text.contains("manufact.tps"));
    QVERIFY2(answers.messages().first().text.contains(error),
             qPrintable(answers.messages().first().text));
    // The whole list is compared, so the program must be ended exactly once.
    QCOMPARE(end.closing, QStringList{closing});
    QVERIFY(end.codes.first() != 0);
    // A file that failed to open leaves no use counted.
    QCOMPARE(ctx.used(Manufact::def()), 0);
}

void TstThreads::openRecoversLockedFile() {
    TempData data;
    const QString folder = data.folder();
    data.db().close();
    // Another program holds the data locked for three seconds, as a station that stopped in
    // the middle of a write does until its lock is cleared.
    std::atomic<bool> locked = false;
    std::thread holder([folder, &locked] {
        RawConnection db(folder + "/vantorra.db");
        if (db.onServer()) {
            // The settings are the first records an open reads.
            db.exec("BEGIN");
            // ACCESS EXCLUSIVE also holds up plain reads, so an open that reads this table has to
            // wait.
            db.exec("LOCK TABLE vtr_meta IN ACCESS EXCLUSIVE MODE");
        } else {
            // In SQLite, BEGIN EXCLUSIVE alone still admits readers when the database is in WAL
            // mode; the exclusive locking mode shuts them out as well.
            db.exec("PRAGMA locking_mode=EXCLUSIVE");
            db.exec("BEGIN EXCLUSIVE");
        }
        db.exec("INSERT INTO \"Terms\" (\"Terms\") VALUES ('held')");
        // Set only once the lock is held. Without this signal the open below could get in first
        // and never meet a lock.
        locked = true;
        QThread::msleep(3000);
        db.exec("COMMIT");
    });
    // A failed check returns early, and destroying a std::thread that is still joinable would
    // terminate the whole test program.
    const auto joinHolder = qScopeGuard([&] { holder.join(); });
    while (!locked)
        QThread::msleep(10);
    QElapsedTimer timer;
    timer.start();
    const Status s = data.db().open(folder, data.installation().ownerPassword());
    // Opened only after the holder let go, by the recovering second attempt.
    QCOMPARE(s.condition, Condition::Ok);
    // The holder sleeps for 3000 ms, but some of that may pass before the timer starts, so 2500 ms
    // is enough to prove that the open waited.
    QVERIFY2(timer.elapsed() >= 2500, qPrintable(QString::number(timer.elapsed())));
    ScriptedAnswerer answers;
    ThreadContext ctx(data.db());
    FileUse files(ctx);
    auto &ter = files.use<Terms>();
    QVERIFY(files.ok());
    // The one record is the holder's, visible because its transaction was committed.
    QCOMPARE(ter.records(), 1);
    QVERIFY(answers.messages().isEmpty());
}

void TstThreads::companyDefaults_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("companyNum"); // in the buffer afterwards; -1: not reliable
    // Three record counts and four values of n make twelve rows.
    for (int records = 0; records <= 2; ++records)
        for (int n = 0; n <= 3; ++n) {
            // With one record, n=1 gives result 0 and company 11, while n=2 gives result 1 and
            // company -1. n=0 succeeds even without records and leaves the buffer at 99.
            const int result = n <= records || n == 0 ? 0 : 1;
            const int company = n == 0 ? 99 : (result == 0 ? 10 + n : -1);
            QTest::addRow("%d records, n=%d", records, n) << records << n << result << company;
        }
}

void TstThreads::companyDefaults() {
    QFETCH(int, records);
    QFETCH(int, n);
    QFETCH(int, result);
    QFETCH(int, companyNum);
    TempData data;
    ThreadContext ctx(data.db());
    FileUse files(ctx);
    auto &def = files.use<Defaults>();
    // Numbered against physical order, so the n-th record is told by its number.
    for (int i = 1; i <= records; ++i) {
        def.clear();
        def.rec().CompanyNum = 10 + i;
        def.rec().DEFAREACODE = QString::number(300 + i);
        QCOMPARE(def.add(), Condition::Ok);
    }
    def.clear();
    // Not a number of any record added above, so it can only be seen afterwards if the call left
    // the buffer alone.
    def.rec().CompanyNum = 99; // what the buffer held before
    ctx.GlobalRequest = 3;
    ctx.rcLong = n;
    // The number goes in and the result comes back through the same field, so n is overwritten
    // here.
    ctx.rcLong = GETCOMPANYDEFAULTS(ctx, ctx.rcLong);
    QCOMPARE(ctx.rcLong, result);
    if (companyNum >= 0)
        QCOMPARE(def.rec().CompanyNum, companyNum);
    QCOMPARE(ctx.GlobalRequest, 3);
    // Whatever the call did with the file, the number of uses must be back to this test's own.
    QCOMPARE(ctx.used(Defaults::def()), 1);
}

void TstThreads::threadsAwaitTheirOwnForms() {
    TempData data;
    QStringList log;
    // The windows delete themselves on closing. These pointers then become null, where plain ones
    // would dangle.
    QPointer<QWidget> formA, formB, listA, listB;
    const auto procedure = [&](const QString &name, QPointer<QWidget> &list,
                               QPointer<QWidget> &form) {
        // The name is copied because the parameter is gone by the time the coroutine runs.
        // Captures belong to the lambda object and not to the coroutine's frame, so that object
        // has to last until the code after co_await is done.
        return [&, name](ThreadContext &ctx) -> QCoro::Task<> {
            auto *window = new QMainWindow;
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setWindowTitle(name + " list");
            list = window;
            SystemThread::of(ctx)->addWindow(window);
            window->show();
            auto *dialog = new QWidget;
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            form = dialog;
            ctx.GlobalRequest = 1;
            // The procedure is suspended here until its form closes; the lines below then run and
            // end it.
            co_await callWindow(ctx, dialog);
            log.append(name + " resumed");
            window->close();
        };
    };
    auto *a = SystemThread::start(data.db(), "A", procedure("A", listA, formA));
    auto *b = SystemThread::start(data.db(), "B", procedure("B", listB, formB));
    // No waiting is needed: start runs each procedure up to its first co_await before it returns.
    QVERIFY(formA && formB);
    QVERIFY(!listA->isEnabled());
    QVERIFY(!listB->isEnabled());
    QVERIFY(formA->isEnabled());
    QVERIFY(formB->isEnabled());
    // A list whose thread waits on a form cannot be closed.
    QVERIFY(!listA->close());
    QVERIFY(listA->isVisible());

    // The spy is connected before the form closes, so the signal cannot be missed.
    QSignalSpy bDone(b, &SystemThread::finished);
    formB->close();
    // B started last but finishes first, which shows that a thread waits for its own form and not
    // for the order of starting.
    QTRY_COMPARE(log, QStringList{"B resumed"});
    QTRY_COMPARE(bDone.count(), 1);
    QVERIFY(!listA->isEnabled()); // A still waits on its own form
    QVERIFY(formA->isVisible());

    QSignalSpy aDone(a, &SystemThread::finished);
    formA->close();
    QTRY_COMPARE(log, (QStringList{"B resumed", "A resumed"}));
    QTRY_COMPARE(aDone.count(), 1);
    // Deletion on close is carried out later by the event loop, hence the retry.
    QTRY_VERIFY(!listA);
}

void TstThreads::onlyTheInnermostWindowCloses() {
    TempData data;
    QPointer<QWidget> list, form, lookup;
    bool done = false;
    SystemThread::start(data.db(), "nested", [&](ThreadContext &ctx) -> QCoro::Task<> {
        auto *window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        list = window;
        SystemThread::of(ctx)->addWindow(window);
        window->show();
        auto *editor = new QWidget;
        editor->setAttribute(Qt::WA_DeleteOnClose);
        form = editor;
        // The form, awaited in its turn, awaits a lookup list.
        QTimer::singleShot(0, editor, [&ctx, &lookup] {
            // The zero timer fires only when the event loop turns, by which time the procedure is
            // already waiting on the form.
            auto *picker = new QWidget;
            picker->setAttribute(Qt::WA_DeleteOnClose);
            lookup = picker;
            // This lambda is no coroutine and cannot await, so connect takes charge of the task.
            // Nothing is left to do when the lookup closes, hence the empty function.
            QCoro::connect(callWindow(ctx, picker), picker, [] {});
        });
        co_await callWindow(ctx, editor);
        done = true;
        window->close();
    });
    QTRY_VERIFY(lookup);
    QVERIFY(!form->isEnabled());
    // Both outer windows refuse to close while the lookup is open: the form waits on the lookup,
    // and the list waits on the form.
    QVERIFY(!form->close());
    QVERIFY(!list->close());
    QVERIFY(lookup->close());
    // The form must be enabled again before it can be closed, and that may take a turn of the
    // event loop.
    QTRY_VERIFY(form->isEnabled());
    QVERIFY(form->close());
    QTRY_VERIFY(done);
    QTRY_VERIFY(!list);
}

// In the workspace, a window that closes gives the keyboard back to the window that called it
// (the innermost one still awaited, else the thread's own list), not to whichever window the
// workspace would take next.
void TstThreads::callerGetsTheKeyboardBack() {
    TempData data;
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    area.activateWindow();
    // Without an active top-level window no widget has the focus, and the checks below would have
    // nothing to go by.
    QVERIFY(QTest::qWaitForWindowActive(&area));
    setWorkspace(&area);
    // Declared after the area, so it runs before the area is destroyed, even when a check fails,
    // and no pointer to it stays behind.
    const auto noWorkspace = qScopeGuard([] { setWorkspace(nullptr); });
    const auto window = [](const QString &name) {
        auto *w = new QWidget;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setObjectName(name);
        (new QVBoxLayout(w))->addWidget(new QLineEdit);
        return w;
    };
    // Gives a name only if the focus lies inside the active subwindow. An active frame without the
    // keyboard gives an empty text and fails the comparison.
    const auto withKeyboard = [&area] {
        QMdiSubWindow *active = area.activeSubWindow();
        QWidget *focus = QApplication::focusWidget();
        return active && active->isAncestorOf(focus) ? active->widget()->objectName() : QString();
    };
    QPointer<QWidget> list, form, picker;
    QString afterForm;
    bool done = false;
    SystemThread::start(data.db(), "caller", [&](ThreadContext &ctx) -> QCoro::Task<> {
        list = window("list");
        SystemThread::of(ctx)->addWindow(list);
        list->show();
        form = window("form");
        QTimer::singleShot(0, form, [&ctx, &picker, &window] {
            QWidget *w = window("picker");
            picker = w;
            QCoro::connect(callWindow(ctx, w), w, [] {});
        });
        co_await callWindow(ctx, form);
        // Recorded as soon as the procedure resumes, because the list closes right afterwards and
        // could not be asked later.
        afterForm = withKeyboard();
        done = true;
        list->close();
    });
    QTRY_VERIFY(picker && picker->isVisible());
    // Another thread's window, opened later, is the one the workspace would take.
    QPointer<QWidget> other = window("other");
    placeInWorkspace(other);
    other->show();
    // Showing the other window may have moved the keyboard, so the picker is brought to the front
    // before its closing is tested.
    activate(picker);
    QTRY_COMPARE(withKeyboard(), "picker");
    picker->close();
    QTRY_COMPARE(withKeyboard(), "form");
    form->close();
    QTRY_VERIFY(done);
    // With no form left to wait on, the keyboard went to the thread's own list, although the other
    // window was still open.
    QCOMPARE(afterForm, "list");
    other->close();
}

// Not only lists: any window procedure that claims a name runs once, and choosing it again
// brings its window back, restored.
void TstThreads::singleInstanceOfAnyWindow() {
    TempData data;
    QPointer<QWidget> shown;
    const auto procedure = [&shown](ThreadContext &c) -> QCoro::Task<> {
        // When the name is already taken, the procedure ends before it creates a second window.
        if (!claimSingleInstance(c, "SalesReport"))
            co_return;
        auto *window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        shown = window;
        co_await callWindow(c, window);
    };
    QVERIFY(startSingleInstance(data.db(), procedure));
    QTRY_VERIFY(shown && shown->isVisible());
    // Minimized first, so that restoring the window has a visible effect to check.
    shown->showMinimized();
    // False means that no second run was started; the window of the first is restored instead.
    QVERIFY(!startSingleInstance(data.db(), procedure));
    QVERIFY(!shown->isMinimized());
    QCOMPARE(globals().ThreadQueue.size(), 1);
    shown->close();
    // The entry disappears when the procedure ends, which leaves the name free to be claimed
    // again.
    QTRY_COMPARE(globals().ThreadQueue.size(), 0);
}

// These tests show widgets, so they need the full QApplication that this macro creates.
QTEST_MAIN(TstThreads)
#include "tst_threads.moc"
