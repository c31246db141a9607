// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/frame/duealarm.h"
#include "vtrptd/frame/framemenu.h"
#include "vtrptd/frame/frameprepare.h"
#include "vtrptd/frame/help.h"
#include "vtrptd/frame/infowindows.h"
#include "vtrptd/frame/mainframe.h"
#include "vtrptd/frame/toolwindow.h"
#include "vtrptd/orders/orderwindows.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/inifile.h"
#include "vtrgl/records/records.h"
#include "vtrgl/records/schedule.h"
#include "vtrgl/services/alarmqueue.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/kit/links.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrgl/ui/kit/workspace.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrgl/ui/master/codelists.h"
#include "vtrgl/ui/master/customers.h"
#include "vtrgl/ui/master/defaultsform.h"
#include "vtrgl/ui/master/manufacturers.h"
#include "vtrgl/ui/master/products.h"
#include "vtrgl/ui/master/vendors.h"
#include "vtrgl/ui/schedule/schedule.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>
#include <memory>
#include <qcoro/qcorotimer.h>

using namespace vtrgl;
using namespace vtrgl::test;
using vtrptd::ToolBarWindow;

Q_DECLARE_METATYPE(const vtrgl::Launcher *)

namespace {

// A frame's world on a fresh data folder: the procedures its timer starts are switched off
// (tests put in the stand-ins they need), and every entry comes back when the fixture goes.
class FrameFixture {
public:
    // The context is made from data.db(), so the data member has to stay declared ahead of it:
    // members are initialised in the order of their declaration. An empty procedure is what
    // switches an entry off.
    FrameFixture()
        : ctx(data.db()) {
        IniFile::setDefaultPathOverride(data.folder() + "/nimbral.ini");
        for (const char *procedure : {"LOADALARMQUEUE", "DisplayTipOfDay", "ALARMWINDOW"})
            replace(procedure, {});
    }
    // This body runs before the members are destroyed, so the ini path no longer points into the
    // data folder by the time that folder's owner goes.
    ~FrameFixture() {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
            vtrptd::frameEntry(it.key())->start = it.value();
        IniFile::setDefaultPathOverride({});
    }
    // May be called more than once for a procedure. The constructor already replaces
    // LOADALARMQUEUE, for example, and startupStages replaces it again.
    void replace(const char *procedure, SystemThread::Procedure start) {
        vtrptd::FrameEntry *entry = vtrptd::frameEntry(QString::fromLatin1(procedure));
        // In a helper QVERIFY leaves only the helper: the test is marked as failed but its body
        // goes on.
        QVERIFY(entry);
        // Only the first replacement saves the old value. Saving at each call would store the
        // constructor's empty procedure over the real one, and the destructor would then restore
        // the empty one for the tests that follow.
        if (!m_saved.contains(procedure))
            m_saved.insert(procedure, entry->start);
        entry->start = std::move(start);
    }

    TempData data;
    ThreadContext ctx;

private:
    // Procedure name to the start it had before the first replace(), for the entries this fixture
    // touched.
    QHash<QString, SystemThread::Procedure> m_saved;
};

} // namespace

// Qt Test runs the private slots in the order they are declared here and feeds each test from the
// slot of the same name ending in _data, so a renamed test needs its data slot renamed too.
class TstFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots and sends the standard paths to test locations, so that a
    // run does not touch the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void userIdentity_data();
    void userIdentity();
    void tipSettings_data();
    void tipSettings();
    void areaCodeWindowTakesOnlyUsableCodes();
    void dockForMove_data();
    void dockForMove();
    void toolLayout();
    void toolButtonPostsItsMenuChoice();
    void dueAlarm_data();
    void dueAlarm();
    void firedAlarmMovesOn();
    void startupStages();
    void frameFiresDueAlarms();
    void helpTopics();
    void helpForEveryWindow();
    void launchersNameTheirWindows_data();
    void launchersNameTheirWindows();
    void splashCloses_data();
    void splashCloses();
    void informationLinks();
    void tipOfTheDaySwitch();
    void windowMnemonicsOverTheMenus_data();
    void windowMnemonicsOverTheMenus();
    void closeWhileAFormFinishes_data();
    void closeWhileAFormFinishes();
};

void TstFrame::userIdentity_data() {
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("identity");
    QTest::newRow("lower case") << true << "jsmith"
                                << "JSMITH";
    QTest::newRow("trailing blanks") << true << "ann  "
                                     << "ANN";
    // The 26 letters are cut after the 20th, T, and put in upper case.
    QTest::newRow("cut to 20") << true << "abcdefghijklmnopqrstuvwxyz"
                               << "ABCDEFGHIJKLMNOPQRST";
    QTest::newRow("blank") << true << "   "
                           << "DEFAULT";
    QTest::newRow("unknown") << false << ""
                             << "DEFAULT";
}

void TstFrame::userIdentity() {
    QFETCH(bool, known);
    QFETCH(QString, login);
    QFETCH(QString, identity);
    // An unknown user is passed as no value at all, which differs from the known but blank login
    // of the row above; both have to end as DEFAULT.
    QCOMPARE(vtrptd::userIdentity(known ? std::optional<QString>(login) : std::nullopt), identity);
}

// Runs the question as a coroutine beside the test, so that the test can type into its window
// while the call is still waiting for an answer.
void TstFrame::areaCodeWindowTakesOnlyUsableCodes() {
    FrameFixture world;
    ScriptedAnswerer answers;
    bool done = false;
    QString code;
    // The coroutine reads its captures through this lambda object, so the lambda must live until
    // done is set; calling it as a temporary would leave the captures dangling after the first
    // suspension.
    auto ask = [&]() -> QCoro::Task<> {
        code = co_await vtrptd::EnterDefaultAreaCode(world.ctx);
        done = true;
    };
    QCoro::Task<> task = ask();
    QWidget *window = nullptr;
    // The call hands out no pointer to its window, so it is found by its title among the visible
    // top-level widgets.
    QVERIFY(QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Default Area Code")
                window = w;
        return window != nullptr;
    }));
    auto *entry = window->findChild<QLineEdit *>();
    QVERIFY(entry);
    const QString rule("The default area code must be three digits that do not begin with 1.");
    // For each entry the call must still be waiting and exactly one message must have been given.
    // The messages are cleared at the end of the round, otherwise the second entry would find two.
    for (const char *unusable : {"30", "1AB", ""}) {
        entry->setText(QString::fromLatin1(unusable));
        QTest::keyClick(entry, Qt::Key_Return);
        QVERIFY(!done);
        QCOMPARE(answers.texts().size(), 1);
        QCOMPARE(answers.last().text, rule);
        answers.clear();
    }
    entry->setText("303");
    QTest::keyClick(entry, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return done; }));
    QCOMPARE(code, "303");
    QCOMPARE(world.ctx.response(), Response::Completed);
    QVERIFY(answers.messages().isEmpty());
}

// The first row gives the defaults when the section is absent: tips on, position 1. The third
// shows that the value is compared with its case, as "true" counts as off.
void TstFrame::tipSettings_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<int>("messageOfDay");
    QTest::addColumn<int>("position");
    QTest::newRow("no section") << "" << 1 << 1;
    QTest::newRow("on") << "[Defaults]\nTipOfDay=True\nMODPosition=7\n" << 1 << 7;
    QTest::newRow("lower case is off") << "[Defaults]\nTipOfDay=true\nMODPosition=7\n" << 0 << 99;
    QTest::newRow("off") << "[Defaults]\nTipOfDay=False\nMODPosition=7\n" << 0 << 99;
}

// With tips off the position is not read: the global keeps what it held.
void TstFrame::tipSettings() {
    QFETCH(QString, ini);
    QFETCH(int, messageOfDay);
    QFETCH(int, position);
    QTemporaryDir dir;
    QFile file(dir.filePath("nimbral.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini.toUtf8());
    // Closing writes out what QFile still buffers; the IniFile below opens the same file by name
    // and could otherwise find it empty.
    file.close();
    Globals g;
    // A value that no row has in its ini text, so 99 afterwards proves the position was not read,
    // while 7 or 1 proves it was set.
    g.MODPosition = 99;
    vtrptd::readTipSettings(IniFile(file.fileName()), g);
    QCOMPARE(int(g.MessageOfDay), messageOfDay);
    QCOMPARE(int(g.MODPosition), position);
}

// The edge is at 10: x = 9 docks at the left, x = 10 stays floating. At (3, 3) both coordinates
// are below it and the top wins over the left.
void TstFrame::dockForMove_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("area"); // 0: stays floating
    QTest::newRow("left at 9") << 9 << 50 << int(Qt::LeftDockWidgetArea);
    QTest::newRow("floating at 10") << 10 << 50 << 0;
    QTest::newRow("top") << 200 << 9 << int(Qt::TopDockWidgetArea);
    QTest::newRow("corner goes top") << 3 << 3 << int(Qt::TopDockWidgetArea);
}

void TstFrame::dockForMove() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, area);
    // No value means floating. It becomes NoDockWidgetArea, which is 0, the number the table uses
    // for that case.
    QCOMPARE(int(vtrptd::dockForMove(x, y).value_or(Qt::NoDockWidgetArea)), area);
}

// Moves one strip through the dock areas and then floats it. Docked, the area decides the
// orientation; floating, the shape of the window does.
void TstFrame::toolLayout() {
    QMainWindow main;
    main.setCentralWidget(new QWidget);
    auto *tools = new ToolBarWindow(&main);
    main.addDockWidget(Qt::TopDockWidgetArea, tools);
    main.resize(800, 600);
    main.show();
    QCOMPARE(tools->orientation(), Qt::Horizontal);
    main.addDockWidget(Qt::RightDockWidgetArea, tools);
    QCOMPARE(tools->orientation(), Qt::Vertical);
    main.addDockWidget(Qt::BottomDockWidgetArea, tools);
    QCOMPARE(tools->orientation(), Qt::Horizontal);
    const QRect strip = tools->buttons().constLast()->geometry();
    // The orientation alone could be right while the buttons stay where they were, so their places
    // are checked too: in a row the last button lies further right, in a column further down.
    QVERIFY(strip.x() > tools->buttons().constFirst()->x());

    tools->setFloating(true);
    QTest::qWait(20); // the floating window settles its layout
    QVERIFY(tools->isFloating());
    // 40 wide by 100 high, so taller than wide: the floating strip has to turn its buttons into a
    // column.
    tools->resize(40, 100);
    QCOMPARE(tools->orientation(), Qt::Vertical);
    QVERIFY(tools->buttons().constLast()->y() > tools->buttons().constFirst()->y());
}

// Each button stands for a menu item: the frame runs that item as if it had been chosen.
void TstFrame::toolButtonPostsItsMenuChoice() {
    FrameFixture world;
    QVERIFY(world.data.ok());
    int started = 0;
    int receivables = 0;
    world.replace("ScheduleBrowse", [&started](ThreadContext &) -> QCoro::Task<> {
        ++started;
        co_return;
    });
    world.replace("ARBrowse", [&receivables](ThreadContext &) -> QCoro::Task<> {
        ++receivables;
        co_return;
    });
    vtrptd::MainFrame frame(world.ctx);
    frame.show();
    // The menu items have to be enabled for the presses below to mean anything, since a button
    // acts through its item.
    QVERIFY(frame.action("ScheduleBrowse")->isEnabled());
    QVERIFY(frame.action("ARBrowse")->isEnabled());
    QVERIFY(frame.action("BrowseProdCounts")->isEnabled());
    const QList<QToolButton *> buttons = frame.toolWindow()->buttons();
    QTest::mouseClick(buttons.at(5), Qt::LeftButton); // "Schedule"
    // "Accounts Receivable": a new receivables list at every press.
    QTest::mouseClick(buttons.at(4), Qt::LeftButton);
    QTest::mouseClick(buttons.at(4), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return started == 1 && receivables == 2; }));
    // The wait above ends as soon as the counts are right. This pause gives a surplus start time
    // to arrive, and the counts are then compared once more.
    QTest::qWait(50);
    QCOMPARE(started, 1);
    QCOMPARE(receivables, 2);
}

void TstFrame::dueAlarm_data() {
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("time");
    QTest::addColumn<bool>("due");
    // Times count hundredths of a second from 1 at midnight: 9 hours of 360000 make 3240000, plus
    // 1 gives 3240001. The row with nine + 100 is therefore one second too early.
    const int nine = 9 * 360000 + 1;
    QTest::newRow("today at its time") << 5 << 100 << nine << true;
    QTest::newRow("today before its time") << 5 << 100 << nine + 100 << false;
    // 8640000 is 24 times 360000, the last hundredth of a day. A past day is due even with the
    // latest time, as the time counts only on the day itself.
    QTest::newRow("yesterday whatever time") << 5 << 99 << 8640000 << true;
    QTest::newRow("tomorrow") << 5 << 101 << 1 << false;
    // Day 99 would be due by its date; the zero in AlarmActive alone prevents it.
    QTest::newRow("no alarm") << 0 << 99 << 1 << false;
}

// The test runs at day 100, 09:00:00.
void TstFrame::dueAlarm() {
    QFETCH(int, active);
    QFETCH(int, day);
    QFETCH(int, time);
    QFETCH(bool, due);
    Globals &g = globals();
    g.AlarmActive = active;
    g.NextEventDay = day;
    g.NextEventTime = time;
    QCOMPARE(vtrptd::alarmDue(100, 9 * 360000 + 1), due);
}

// Follows the queue until it is empty. Alarm 9 at time 40 comes before alarm 7 at time 50 although
// it stands second, then alarm 3 of the next day. Firing copies the active number to
// CurrentAlarmID and makes the next alarm active.
void TstFrame::firedAlarmMovesOn() {
    Globals &g = globals();
    g.SCHQ = {{100, 50, 7, 0}, {100, 40, 9, 0}, {101, 10, 3, 0}};
    RefreshNextAlarm();
    QCOMPARE(int(g.AlarmActive), 9);
    QVERIFY(vtrptd::fireDueAlarm());
    QCOMPARE(int(g.CurrentAlarmID), 9);
    QCOMPARE(int(g.AlarmActive), 7);
    QVERIFY(vtrptd::fireDueAlarm());
    QVERIFY(vtrptd::fireDueAlarm());
    QCOMPARE(int(g.AlarmActive), 0);
    QCOMPARE(int(g.NextEventDay), 0);
    // With the queue used up, NextEventDay is 0 and so earlier than day 200; AlarmActive being 0
    // must keep this from counting as due.
    QVERIFY(!vtrptd::alarmDue(200, 1));

    g.AlarmActive = 42; // gone from the queue
    QVERIFY(!vtrptd::fireDueAlarm());
    // The globals outlive this test, so the queue and the active alarm are emptied for the ones
    // that follow.
    g.SCHQ.clear();
    g.AlarmActive = 0;
}

// The first timer event loads the alarm queue, the second starts the tip of the day only
// when tips are on, the third ends the start-up.
void TstFrame::startupStages() {
    FrameFixture world;
    QVERIFY(world.data.ok());
    QStringList started;
    const auto standIn = [&started](const char *name) {
        return [&started, name](ThreadContext &) -> QCoro::Task<> {
            started.append(QString::fromLatin1(name));
            co_return;
        };
    };
    world.replace("LOADALARMQUEUE", standIn("load"));
    world.replace("DisplayTipOfDay", standIn("tip"));
    // A new frame is made in each round, so the stages begin again. With tips on the list ends as
    // load and tip, with tips off it holds load alone.
    for (const int tips : {1, 0}) {
        started.clear();
        globals().MessageOfDay = Byte(tips);
        vtrptd::MainFrame frame(world.ctx);
        frame.tick();
        // Compared right after tick(), with no wait: the frame has to run a started procedure
        // within the tick, at least up to its first suspension.
        QCOMPARE(started, QStringList{"load"});
        frame.tick();
        QCOMPARE(started.size(), tips == 1 ? 2 : 1);
        frame.tick();
        QCOMPARE(frame.stage(), 3);
    }
}

// On its 41st timer event the frame starts the alarm window for a due alarm; an alarm the
// queue no longer holds is told and the queue read again on the frame's own thread.
void TstFrame::frameFiresDueAlarms() {
    FrameFixture world;
    QVERIFY(world.data.ok());
    QList<int> shown;
    // The window reads its event after a while: by then the global may name another.
    world.replace("ALARMWINDOW", [&shown](ThreadContext &ctx) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        shown.append(ctx.startArgument);
    });
    // Set up before the first check, because a failing QVERIFY or QCOMPARE returns at once and
    // would otherwise leave the alarms in the globals for later tests.
    const auto emptyQueue = qScopeGuard([] {
        globals().SCHQ.clear();
        RefreshNextAlarm();
    });
    globals().MessageOfDay = 0;
    vtrptd::MainFrame frame(world.ctx);
    const qint32 yesterday = DateTime::today() - 1;
    // Alarm 4 was for yesterday and is due at any hour of the run; alarm 5 is for tomorrow and
    // must stay waiting.
    globals().SCHQ = {{yesterday, 1, 4, 0}, {DateTime::today() + 1, 1, 5, 0}};
    RefreshNextAlarm();
    // Three events for the start-up and then 40 more, one short of the event that tests the
    // alarms.
    for (int i = 0; i < 3 + 40; ++i)
        frame.tick();
    QVERIFY(shown.isEmpty());
    frame.tick(); // the 44th
    QCOMPARE(int(globals().CurrentAlarmID), 4);
    globals().CurrentAlarmID = 0;
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 1; }));
    QCOMPARE(shown, QList<int>{4});
    QCOMPARE(int(globals().AlarmActive), 5);

    // The queue lost the alarm it names: the frame says so and loads the queue again.
    globals().AlarmActive = 42;
    globals().NextEventDay = yesterday;
    ScriptedAnswerer answers;
    for (int i = 0; i < vtrptd::MainFrame::alarmTestEvery; ++i)
        frame.tick();
    QCOMPARE(answers.texts(), QStringList{"Error 30 reading Alarm Queue"});
    QVERIFY(QTest::qWaitFor([&] { return !frame.reloadingAlarms(); }));
    // Alarm 5 was put only into the global queue, so after reading the queue again from this
    // test's fresh data no alarm is left active. The unchanged count below shows that no window
    // was started for the lost one.
    QCOMPARE(int(globals().AlarmActive), 0);
    QCOMPARE(shown.size(), 1);
}

// Covers the kinds of answer: a page of the window's own, the page shared by lists, and the
// contents page for an unknown name. Opening one page as well proves that the help is built into
// the program as a resource.
void TstFrame::helpTopics() {
    QCOMPARE(vtrptd::helpPage("Main").fileName(), "frame.html");
    QCOMPARE(vtrptd::helpPage("TermsBrowse").fileName(), "termsbrowse.html");
    QCOMPARE(vtrptd::helpPage("InvoiceSerialBrowse").fileName(), "lists.html");
    QCOMPARE(vtrptd::helpPage("SomethingElse"), vtrptd::helpContents());
    QFile page(":/help/frame.html");
    QVERIFY(page.open(QIODevice::ReadOnly));
}

// Every window the frame starts has a page of its own, which F1 in that window shows (a form
// the window opened shows the same); Escape closes help. Backup and restore start no window of
// their own, only message boxes and the file chooser.
void TstFrame::helpForEveryWindow() {
    // Collected before the fixture exists, because the fixture empties the starts of three
    // procedures and the test on entry.start would then leave them out of the list.
    QStringList started;
    for (const vtrptd::FrameEntry &entry : vtrptd::frameEntries())
        if (entry.kind == vtrptd::FrameEntry::Kind::Procedure && entry.start &&
            qstrcmp(entry.procedure, "BACKUP") != 0 && qstrcmp(entry.procedure, "RESTORE") != 0)
            started.append(QString::fromLatin1(entry.procedure));
    QVERIFY(started.contains("LOADALARMQUEUE"));
    for (const QString &procedure : std::as_const(started))
        QVERIFY2(vtrptd::hasOwnHelpPage(procedure), qPrintable(procedure));

    FrameFixture world;
    QVERIFY(world.data.ok());
    // The purchase-order form opens only for a company.
    auto &def = openedFile<Defaults>(world.data.context());
    def.clear();
    def.rec().CompanyNum = 1;
    QCOMPARE(def.add(), Condition::Ok);
    globals().MessageOfDay = 0;
    vtrptd::MainFrame frame(world.ctx);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    // Returns the visible workspace window whose object name is the procedure name, or null, so it
    // serves to wait for both opening and closing.
    const auto window = [&frame](const QString &name) -> QWidget * {
        for (QMdiSubWindow *host : frame.workspace()->subWindowList())
            if (host->isVisible() && host->widget() && host->widget()->objectName() == name)
                return host->widget();
        return nullptr;
    };
    // Sends F1 to the control that has the focus, as a user would, or to the window if none has.
    // The wait's result is dropped since QVERIFY cannot be used in a function that returns a
    // value; callers check for null instead.
    const auto pressF1 = [](QWidget *in) -> QTextBrowser * {
        QTest::keyClick(in->focusWidget() ? in->focusWidget() : in, Qt::Key_F1);
        QTextBrowser *help = nullptr;
        static_cast<void>(QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == "HelpWindow" && w->isVisible())
                    help = qobject_cast<QTextBrowser *>(w);
            return help != nullptr;
        }));
        return help;
    };
    int shown = 0;
    QStringList notOpened;
    for (const QString &procedure : std::as_const(started)) {
        QAction *item = frame.action(procedure);
        // The mass updates ask first, or open their window only while they run.
        if (!item || procedure == "MassUpdatePriceClasses" || procedure == "UPDATECUSTSALESTAXES") {
            notOpened << procedure;
            continue;
        }
        item->trigger();
        QWidget *opened = nullptr;
        QVERIFY2(QTest::qWaitFor([&] { return (opened = window(procedure)) != nullptr; }),
                 qPrintable(procedure));
        // The help window of the round before was a top-level window of its own, so the frame is
        // made active again before keys are sent into one of its windows.
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        activate(opened);
        // A guarded pointer, because Escape may delete the help window as well as hide it; the
        // wait below accepts either.
        QPointer<QTextBrowser> help = pressF1(opened);
        QVERIFY2(help, qPrintable(procedure));
        QCOMPARE(help->source(), vtrptd::helpPage(procedure));
        QVERIFY(!help->toPlainText().isEmpty());
        QTest::keyClick(help, Qt::Key_Escape);
        QTRY_VERIFY(!help || !help->isVisible());
        opened->close();
        // Waits until the window has gone, so that each round starts without the one before it.
        QVERIFY2(QTest::qWaitFor([&] { return window(procedure) == nullptr; }),
                 qPrintable(procedure));
        ++shown;
    }
    // The alarm loading closes by itself; the frame starts it and the alarm and tip windows.
    QCOMPARE(notOpened, (QStringList{"MassUpdatePriceClasses", "UPDATECUSTSALESTAXES",
                                     "LOADALARMQUEUE", "DisplayTipOfDay", "ALARMWINDOW"}));
    QCOMPARE(shown, started.size() - notOpened.size());

    // A form opened from a list shows the list's page.
    frame.action("TermsBrowse")->trigger();
    QWidget *list = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (list = window("TermsBrowse")) != nullptr; }));
    auto *terms = qobject_cast<ListWindow *>(list);
    QVERIFY(terms);
    QTest::mouseClick(terms->button(ListDescription::Button::Insert), Qt::LeftButton);
    QWidget *form = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (form = window("TermsForm")) != nullptr; }));
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QPointer<QTextBrowser> help = pressF1(form);
    QVERIFY(help);
    QCOMPARE(help->source(), vtrptd::helpPage("TermsBrowse"));
    help->close();
    form->close();
    // The list must be enabled again before it is closed: the form's window disappearing and the
    // list taking over again need not happen in the same moment.
    QVERIFY(QTest::qWaitFor([&] { return window("TermsForm") == nullptr && list->isEnabled(); }));
    list->close();
    QVERIFY(QTest::qWaitFor([&] { return window("TermsBrowse") == nullptr; }));
}

// Each row carries a pointer to a launcher, a type Qt Test can hold in a column only because it is
// declared as a metatype at the top.
void TstFrame::launchersNameTheirWindows_data() {
    QTest::addColumn<const Launcher *>("launcher");
    for (const Launcher *launcher :
         {&vtrptd::QuoteBrowseLauncher, &vtrptd::InvoiceBrowseLauncher, &CustomerBrowseLauncher,
          &ProductBrowseLauncher, &VendorBrowseLauncher, &ManufactBrowseLauncher,
          &GroupsBrowseLauncher, &SalespeopleBrowseLauncher, &BrowseShipViaLauncher,
          &TermsBrowseLauncher, &ScheduleBrowseLauncher, &DefaultsFormLauncher})
        QTest::newRow(launcher->procedure) << launcher;
}

// The menu item starts the window its launcher names, and the window opens under the same
// procedure and holds the same single-instance name while it is open.
void TstFrame::launchersNameTheirWindows() {
    QFETCH(const Launcher *, launcher);
    const vtrptd::FrameEntry *entry = vtrptd::frameEntry(launcher->procedureName());
    QVERIFY(entry);
    QCOMPARE(entry->singleInstance, launcher->singleInstance);
    using Start = QCoro::Task<> (*)(ThreadContext &);
    // target() gives null unless the entry holds exactly a plain function pointer of this type.
    // Wrapping the launcher's start in a lambda for the menu would fail here even if it did the
    // same work.
    const Start *start = entry->start.target<Start>();
    QVERIFY(start && *start == launcher->start);

    FrameFixture world;
    QVERIFY(world.data.ok());
    globals().MessageOfDay = 0;
    vtrptd::MainFrame frame(world.ctx);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    const auto opened = [&frame, launcher]() -> QWidget * {
        for (QMdiSubWindow *host : frame.workspace()->subWindowList())
            if (host->isVisible() && host->widget() &&
                host->widget()->objectName() == launcher->procedureName())
                return host->widget();
        return nullptr;
    };
    // Counts the thread queue entries under the launcher's single-instance name: 1 while its
    // window is open and 0 after. The held name is trimmed, as it may carry blanks around it.
    const auto claimed = [launcher] {
        return std::count_if(globals().ThreadQueue.cbegin(), globals().ThreadQueue.cend(),
                             [launcher](const ThreadQueueEntry &held) {
                                 return QString(held.PROC).trimmed() ==
                                        launcher->singleInstanceName();
                             });
    };
    QVERIFY(frame.action(launcher->procedureName()));
    frame.action(launcher->procedureName())->trigger();
    QWidget *window = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (window = opened()) != nullptr; }));
    QCOMPARE(claimed(), 1);
    window->close();
    QVERIFY(QTest::qWaitFor([&] { return opened() == nullptr && claimed() == 0; }));
}

void TstFrame::splashCloses_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("left click") << "left";
    QTest::newRow("right click") << "right";
    QTest::newRow("by itself") << "timer";
}

void TstFrame::splashCloses() {
    QFETCH(QString, how);
    // The guarded pointer turns null only when the window is deleted, so the test asks for more
    // than a hidden splash.
    QPointer<vtrptd::SplashWindow> splash = new vtrptd::SplashWindow;
    splash->show();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    if (how == "left")
        QTest::mouseClick(splash, Qt::LeftButton);
    else if (how == "right")
        QTest::mouseClick(splash, Qt::RightButton);
    else
        QVERIFY(splash->isVisible());
    // The timer case gets the full lifetime and 2 seconds of leeway; a click has to work within
    // one second.
    const int wait = how == "timer" ? vtrptd::SplashWindow::lifetimeMs + 2000 : 1000;
    QVERIFY(QTest::qWaitFor([&] { return !splash; }, wait));
}

// A double-click opens the web address, or a message to one of the mail addresses.
void TstFrame::informationLinks() {
    TempData data;
    QVERIFY(data.ok());
    QList<QUrl> opened;
    const LinkOpener previous = setLinkOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    const auto restore = qScopeGuard([&] { setLinkOpener(previous); });
    ThreadContext ctx(data.db());
    vtrptd::ProgramInfo window(ctx);
    window.show();
    for (int i = 0; i < 3; ++i)
        QTest::mouseDClick(window.link(i), Qt::LeftButton);
    QCOMPARE(opened.size(), 3);
    QCOMPARE(opened.at(0).scheme(), "https");
    QCOMPARE(opened.at(1).scheme(), "mailto");
    QCOMPARE(opened.at(2).scheme(), "mailto");
}

// The check item flips the setting and writes it for the next start; nothing starts now.
void TstFrame::tipOfTheDaySwitch() {
    FrameFixture world;
    QVERIFY(world.data.ok());
    const QString ini = IniFile::defaultPath();
    globals().MessageOfDay = 1;
    vtrptd::MainFrame frame(world.ctx);
    QAction *tips = frame.action("TipOfDay");
    QVERIFY(tips->isCheckable() && tips->isChecked());
    tips->trigger();
    QCOMPARE(int(globals().MessageOfDay), 0);
    QVERIFY(!tips->isChecked());
    // A new IniFile is made for each check, to see what was written to the file. The spelling
    // matters, as readTipSettings takes "true" for off.
    QCOMPARE(IniFile(ini).value("Defaults", "TipOfDay"), "False");
    tips->trigger();
    QCOMPARE(IniFile(ini).value("Defaults", "TipOfDay"), "True");
}

void TstFrame::windowMnemonicsOverTheMenus_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("menu");
    // Alt+O belongs to both the OK button and the Orders menu: the button gets its click and no
    // menu opens. Alt+M is the frame's alone, so its menu opens and nothing is clicked.
    QTest::newRow("the window's own, over Orders") << Qt::Key_O << 1 << "";
    QTest::newRow("the menu's alone") << Qt::Key_M << 0 << "&Master Lists";
}

// While a window of the workspace has the keyboard, its own Alt+letter wins over the frame's
// menu of the same letter; the other menus still open by theirs.
void TstFrame::windowMnemonicsOverTheMenus() {
    QFETCH(Qt::Key, key);
    QFETCH(int, clicks);
    QFETCH(QString, menu);
    FrameFixture world;
    QVERIFY(world.data.ok());
    globals().MessageOfDay = 0;
    vtrptd::MainFrame frame(world.ctx);
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    // Declared after the frame so that it is destroyed first. A Qt parent deletes the children it
    // still has, which must not happen to a widget on the stack.
    QWidget window;
    auto *entry = new QLineEdit;
    auto *ok = new QPushButton("&OK");
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(entry);
    layout->addWidget(ok);
    int clicked = 0;
    connect(ok, &QPushButton::clicked, this, [&clicked] { ++clicked; });
    placeInWorkspace(&window);
    window.show();
    activate(&window);
    entry->setFocus();
    // The key may go out only once the field really has the focus, since the case under test is a
    // workspace window holding the keyboard.
    QTRY_COMPARE(QApplication::focusWidget(), entry);

    QTest::keyClick(entry, key, Qt::AltModifier);
    QTest::qWait(300); // a mnemonic clicks its button in the animated way
    QCOMPARE(clicked, clicks);
    auto *opened = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QCOMPARE(opened ? opened->title() : QString(), menu);
    if (opened)
        opened->close();
    // The letter pressed with Alt must not end up as text in the field, whichever of the two took
    // it.
    QCOMPARE(entry->text(), QString());
}

void TstFrame::closeWhileAFormFinishes_data() {
    QTest::addColumn<QString>("closed");
    QTest::addColumn<bool>("formOpen");
    QTest::newRow("the list, its form closed") << "list" << false;
    QTest::newRow("the frame, the list's form closed") << "frame" << false;
    // The longest chain: closing the frame has to close the form, let it finish its work, then end
    // the list and at last hide the frame.
    QTest::newRow("the frame, the list's form open") << "frame" << true;
}

// A list whose form still finishes its work once its window has closed (a copy after its
// "SUCCESS" box, a save): a close of the list or the frame meanwhile is carried out once the
// form is done, not dropped.
void TstFrame::closeWhileAFormFinishes() {
    QFETCH(QString, closed);
    QFETCH(bool, formOpen);
    FrameFixture world;
    QVERIFY(world.data.ok());
    globals().MessageOfDay = 0;
    QPointer<QWidget> form;
    bool finished = false;
    // The description and the form procedure in it are used by reference from the list's thread,
    // so they have to outlive it; the wait for the thread at the end sees to that.
    auto d = ListDescription::of<Terms>("TermsBrowse");
    d.title = "Terms List";
    d.minimumSize = {200, 180};
    d.singleInstance = "FinishingList";
    d.setSortOrders({{.tab = "by &Terms", .key = Terms::byTerms}});
    d.setColumns({{.title = "Terms", .field = TER::Terms, .width = 15}});
    d.form = [&](ThreadContext &c) -> QCoro::Task<> {
        auto *window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        form = window;
        // Returns when the window has closed. The 400 ms after it stand for the form's remaining
        // work, and it is in this gap that the test closes the list or the frame.
        co_await callWindow(c, window);
        co_await QCoro::sleepFor(std::chrono::milliseconds(400));
        finished = true;
        c.setResponse(Response::Cancelled);
    };
    auto frame = std::make_unique<vtrptd::MainFrame>(world.ctx);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    // The guarded pointer becomes null once the thread object is gone, which is how the test
    // learns that the list has ended.
    QPointer<SystemThread> thread = SystemThread::start(
        world.data.db(), "Terms", [&](ThreadContext &c) { return runList(c, d); });
    ListWindow *list = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (list = ListWindow::running("FinishingList")); }));
    QTest::mouseClick(list->button(ListDescription::Button::Insert), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return form && form->isVisible(); }));
    // Without this close the form is still open when the frame is closed, and the frame's own
    // close has to reach it.
    if (!formOpen)
        form->close();
    if (closed == "list")
        list->close();
    else
        frame->close();
    QVERIFY(QTest::qWaitFor([&] { return !thread; }, 5000));
    // The thread's end alone would also fit a form that was cut off; this flag is set only after
    // the form's work has run to its end.
    QVERIFY(finished);
    if (closed == "frame")
        QVERIFY(QTest::qWaitFor([&] { return !frame->isVisible(); }, 2000));
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the output of moc
// has to be included below it, or the program will not link.
QTEST_MAIN(TstFrame)
#include "tst_frame.moc"
