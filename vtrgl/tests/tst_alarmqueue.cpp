// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/schedule.h"
#include "vtrgl/services/alarmqueue.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/schedule/alarmloading.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// Queue rows as "id:date:time:done" separated by blanks, in id order (row order is free).
QString queueText() {
    QList<ScheduleQueueEntry> rows = globals().SCHQ;
    // Sorted in a copy, so the queue under test keeps its own row order.
    std::sort(rows.begin(), rows.end(),
              [](const auto &a, const auto &b) { return a.EVENTID < b.EVENTID; });
    QStringList parts;
    for (const ScheduleQueueEntry &row : rows)
        parts << QStringLiteral("%1:%2:%3:%4")
                     .arg(row.EVENTID)
                     .arg(row.EVENTDATE)
                     .arg(row.EVENTTIME)
                     .arg(row.EVENTDONE);
    return parts.join(u' ');
}

// Takes the notation queueText writes, so a test row can state the queue before and after in the
// same way. Empty text gives an empty queue; every part needs its four fields, since they are read
// by index.
void setQueue(const QString &text) {
    globals().SCHQ.clear();
    for (const QString &part : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList f = part.split(u':');
        // The entry is filled by position with the id third, while the text has it first:
        // "5:900:100:0" appends {900, 100, 5, 0}.
        globals().SCHQ.append({f.at(1).toInt(), f.at(2).toInt(), f.at(0).toInt(), f.at(3).toInt()});
    }
}

// The next-alarm globals as "day:time:id".
QString nextAlarm() {
    const Globals &g = globals();
    return QStringLiteral("%1:%2:%3").arg(g.NextEventDay).arg(g.NextEventTime).arg(g.AlarmActive);
}

// Events as "id/user/completed/alarm date/alarm time" separated by "|".
void addEvents(TempData &data, const QString &events) {
    auto &file = data.context().file<Schedule>();
    // Opened only when it is not open yet, but closed at the end in either case.
    if (!file.isOpen())
        QCOMPARE(file.open(), Condition::Ok);
    for (const QString &event : events.split(u'|', Qt::SkipEmptyParts)) {
        const QStringList f = event.split(u'/');
        // A failed QCOMPARE leaves only this helper: the failure is recorded and the calling test
        // runs on.
        QCOMPARE(f.size(), 5);
        // Cleared before each record, so that fields not set below do not carry over from the
        // record before.
        file.clear();
        file.rec().SchID = f.at(0).toInt();
        file.rec().UserID = f.at(1);
        file.rec().Completed = f.at(2).toInt();
        file.rec().ALARMDATE = f.at(3).toInt();
        file.rec().ALARMTIME = f.at(4).toInt();
        QCOMPARE(file.add(), Condition::Ok);
    }
    file.close();
}

// `count` open events of "ANN" with alarms on days 1000 + id.
QString manyEvents(int count) {
    QStringList events;
    // manyEvents(2) gives "1/ANN/0/1001/500|2/ANN/0/1002/500": a higher id has a later alarm, so
    // event 1 is the next alarm as soon as it is queued.
    for (int id = 1; id <= count; ++id)
        events << QStringLiteral("%1/ANN/0/%2/500").arg(id).arg(1000 + id);
    return events.join(u'|');
}

// The globals are shared by the whole test program, so each test starts by resetting them;
// otherwise it would see the queue of the test before.
void resetGlobals(const QString &user) {
    globals().init();
    globals().UserID = user;
}

// Runs a load to its end on the event loop.
Long loadToEnd(ThreadContext &ctx) {
    // The loader is a local that its own coroutine works on; waitFor turns the event loop until
    // the load has ended, so the loader outlives it.
    AlarmQueueLoader loader(ctx);
    return QCoro::waitFor(loader.run());
}

} // namespace

// Checks the two ways rows get into the global schedule queue: single changes through
// UPDATESCHEDULEQUEUE, and whole loads through AlarmQueueLoader or its window LOADALARMQUEUE.
// After each, the tests compare the queue, the next-alarm globals derived from it and the
// GlobalResponse of the calling context. The queue is global while each ThreadContext has its own
// response and records, which is what the overlapping loads depend on.
class TstAlarmQueue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest pairs a slot with the slot of the same name plus _data: update runs once for each row
    // added here.
    void update_data();
    void update();
    void load_data();
    void load();
    void cancelledLoadKeepsRowsRead();
    void eventQueuedOnceWhileLoadsOverlap();
    void loadingWindowCancels();
};

void TstAlarmQueue::update_data() {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("alarmDate");
    QTest::addColumn<int>("alarmTime");
    QTest::addColumn<int>("completed");
    QTest::addColumn<QString>("expectedQueue");
    QTest::addColumn<QString>("expectedNext");
    QTest::addColumn<int>("expectedResponse"); // 7: left as it was

    // Event 6 at 800:100 comes before event 5 at 900:100, so the next alarm turns from 5 to 6 and
    // the response is 1.
    QTest::newRow("add becomes the next alarm")
        << "5:900:100:0" << 6 << 1 << 800 << 100 << 0 << "5:900:100:0 6:800:100:0"
        << "800:100:6" << 1;
    QTest::newRow("add later: next alarm stays")
        << "5:900:100:0" << 6 << 1 << 900 << 200 << 0 << "5:900:100:0 6:900:200:0"
        << "900:100:5" << 1;
    // Date and time tie, so the id decides: 3 comes before 5 although it was added later.
    QTest::newRow("add on the same date and time: the lower id is next")
        << "5:900:100:0" << 3 << 1 << 900 << 100 << 0 << "3:900:100:0 5:900:100:0"
        << "900:100:3" << 1;
    // An alarm date of 0 means no alarm, whatever the time says. The queue stays as it is, and so
    // does the response, 7.
    QTest::newRow("add without alarm") << "5:900:100:0" << 6 << 1 << 0 << 100 << 0 << "5:900:100:0"
                                       << "900:100:5" << 7;
    QTest::newRow("add completed") << "" << 6 << 1 << 900 << 100 << 1 << ""
                                   << "0:0:0" << 7;
    // The row already queued has fired (done is 1). Adding the id again leaves one row with the
    // new date and done back at 0, not a second row.
    QTest::newRow("add of an id already queued keeps one row")
        << "6:900:100:1" << 6 << 1 << 950 << 100 << 0 << "6:950:100:0"
        << "950:100:6" << 1;
    // A change to an id that is not queued works like an add once the event has an alarm. Only the
    // date decides that: the time here is 0 and the row is queued all the same.
    QTest::newRow("change of a missing event that gains an alarm")
        << "5:900:100:0" << 6 << 2 << 800 << 0 << 0 << "5:900:100:0 6:800:0:0"
        << "800:0:6" << 1;
    // With no row to change and no alarm to add, the response is 2, unlike the add without alarm
    // above, which leaves it alone.
    QTest::newRow("change of a missing event without alarm")
        << "5:900:100:0" << 6 << 2 << 0 << 0 << 0 << "5:900:100:0"
        << "900:100:5" << 2;
    QTest::newRow("postponed fired alarm is pending again")
        << "5:900:100:1 6:950:100:0" << 5 << 2 << 901 << 100 << 0 << "5:901:100:0 6:950:100:0"
        << "901:100:5" << 1;
    QTest::newRow("alarm removed: the next alarm moves on")
        << "5:900:100:0 6:950:100:0" << 5 << 2 << 0 << 100 << 0 << "6:950:100:0"
        << "950:100:6" << 1;
    QTest::newRow("completed: its row leaves") << "5:900:100:0" << 5 << 2 << 0 << 0 << 1 << ""
                                               << "0:0:0" << 1;
    // Completion outweighs an alarm date that is still set, so row 5 leaves. The remaining row 6
    // is done already, so there is no next alarm: "0:0:0".
    QTest::newRow("completed with its alarm still set: its row leaves")
        << "5:900:100:0 6:950:100:1" << 5 << 2 << 900 << 100 << 1 << "6:950:100:1"
        << "0:0:0" << 1;
    QTest::newRow("delete of the next alarm")
        << "5:900:100:0 6:950:100:0" << 5 << 3 << 900 << 100 << 0 << "6:950:100:0"
        << "950:100:6" << 1;
    // Deleting what is not queued changes nothing and answers 2.
    QTest::newRow("delete of a missing event")
        << "5:900:100:0" << 6 << 3 << 0 << 0 << 0 << "5:900:100:0"
        << "900:100:5" << 2;
    // Action 4 is none of the add (1), change (2) and delete (3) used above: queue and response
    // both stay.
    QTest::newRow("other action does nothing")
        << "5:900:100:0" << 5 << 4 << 0 << 0 << 0 << "5:900:100:0"
        << "900:100:5" << 7;
}

void TstAlarmQueue::update() {
    QFETCH(QString, queue);
    QFETCH(int, id);
    QFETCH(int, action);
    QFETCH(int, alarmDate);
    QFETCH(int, alarmTime);
    QFETCH(int, completed);
    QFETCH(QString, expectedQueue);
    QFETCH(QString, expectedNext);
    QFETCH(int, expectedResponse);

    TempData data;
    QVERIFY(data.ok());
    ThreadContext ctx(data.db());
    resetGlobals(QStringLiteral("ANN"));
    setQueue(queue);
    // Derives the next alarm from the starting queue. Without it, rows that expect no change, such
    // as "900:100:5", would compare against what init() left.
    RefreshNextAlarm();
    // A marker the expected responses 1 and 2 cannot be mistaken for: still finding 7 afterwards
    // shows that the call did not set the response.
    ctx.GlobalResponse = 7;
    // The event is set only in this context's record buffer; it is never added to the file.
    // UPDATESCHEDULEQUEUE has to take the alarm from there.
    auto &event = ctx.file<Schedule>().rec();
    event.SchID = id;
    event.ALARMDATE = alarmDate;
    event.ALARMTIME = alarmTime;
    event.Completed = completed;

    UPDATESCHEDULEQUEUE(ctx, id, action);

    QCOMPARE(queueText(), expectedQueue);
    // The count the program uses must agree with the list itself.
    QCOMPARE(globals().SCHQCount(), Long(globals().SCHQ.size()));
    QCOMPARE(nextAlarm(), expectedNext);
    QCOMPARE(ctx.GlobalResponse, expectedResponse);
}

void TstAlarmQueue::load_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("expectedQueue");
    QTest::addColumn<QString>("expectedNext");

    QTest::newRow("empty file") << "ANN"
                                << ""
                                << ""
                                << "0:0:0";
    // Events 1 and 2 have alarm date 0 and stay out, event 2 in spite of its time. Of the two
    // loaded, event 4 on day 800 is next.
    QTest::newRow("events without alarm are passed over")
        << "ANN"
        << "1/ANN/0/0/0|2/ANN/0/0/300|3/ANN/0/900/200|4/ANN/0/800/100"
        << "3:900:200:0 4:800:100:0"
        << "800:100:4";
    // The user must match in full: neither "ANNA" nor "AN" counts as "ANN". The events left out
    // have earlier alarms than event 3, so loading one by mistake would also show in the next
    // alarm.
    QTest::newRow("completed events and other users are never loaded")
        << "ANN"
        << "1/ANN/1/800/100|2/BOB/0/700/100|3/ANN/0/900/100|4/ANNA/0/600/100|5/AN/0/600/100"
        << "3:900:100:0"
        << "900:100:3";
    QTest::newRow("DEFAULT's events for DEFAULT") << "DEFAULT"
                                                  << "1/DEFAULT/0/900/100|2/ANN/0/800/100"
                                                  << "1:900:100:0"
                                                  << "900:100:1";
    QTest::newRow("DEFAULT's events not for another user") << "ANN"
                                                           << "1/DEFAULT/0/900/100"
                                                           << ""
                                                           << "0:0:0";
    QTest::newRow("same name in other letter case: passed over, later alarms still loaded")
        << "ANN"
        << "1/ann/0/800/100|2/ANN/0/900/100|3/Ann/0/950/100"
        << "2:900:100:0"
        << "900:100:2";
    // Events 3 and 7 share 900:100 and 7 is added first, so the order in the file does not decide
    // which is next.
    QTest::newRow("same date and time: the lower id is next")
        << "ANN"
        << "7/ANN/0/900/100|3/ANN/0/900/100|5/ANN/0/900/200"
        << "3:900:100:0 5:900:200:0 7:900:100:0"
        << "900:100:3";
    // Alarms long past are loaded; the earliest comes first.
    QTest::newRow("alarms in the past") << "ANN"
                                        << "1/ANN/0/20/100|2/ANN/0/10/100"
                                        << "1:20:100:0 2:10:100:0"
                                        << "10:100:2";
}

void TstAlarmQueue::load() {
    QFETCH(QString, user);
    QFETCH(QString, events);
    QFETCH(QString, expectedQueue);
    QFETCH(QString, expectedNext);

    TempData data;
    QVERIFY(data.ok());
    addEvents(data, events);
    // Nothing is scripted: a load that ends normally shows no message, which the last check
    // confirms.
    ScriptedAnswerer answerer;
    ThreadContext ctx(data.db());
    resetGlobals(user);
    setQueue("99:1:1:0"); // left from an earlier load
    RefreshNextAlarm();

    // 1 stands for a load that reached its end; the cancelled load below returns 2. The same value
    // must be in GlobalResponse.
    QCOMPARE(loadToEnd(ctx), 1);

    QCOMPARE(ctx.GlobalResponse, 1);
    QCOMPARE(queueText(), expectedQueue);
    QCOMPARE(nextAlarm(), expectedNext);
    // The load must give back its use of the file and leave it closed, or the schedule would still
    // count as in use afterwards.
    QCOMPARE(ctx.used(Schedule::def()), 0);
    QVERIFY(!ctx.file<Schedule>().isOpen());
    QCOMPARE(answerer.messages().size(), 0);
}

void TstAlarmQueue::cancelledLoadKeepsRowsRead() {
    TempData data;
    QVERIFY(data.ok());
    // There must be more events than one batch holds, so that some are still unread when the
    // cancel arrives.
    addEvents(data, manyEvents(25));
    ScriptedAnswerer answerer;
    ThreadContext ctx(data.db());
    resetGlobals(QStringLiteral("ANN"));

    AlarmQueueLoader loader(ctx);
    // Cancels from within the first batchRead signal, which makes the stopping point exact: one
    // batch is queued, no more.
    connect(&loader, &AlarmQueueLoader::batchRead, &loader, &AlarmQueueLoader::cancel);
    QCOMPARE(QCoro::waitFor(loader.run()), 2);

    QCOMPARE(ctx.GlobalResponse, 2);
    QCOMPARE(globals().SCHQCount(), AlarmQueueLoader::batch);
    // A cancelled load still works out the next alarm from the rows it kept.
    QCOMPARE(nextAlarm(), QString("1001:500:1"));
    QCOMPARE(answerer.captions(), QStringList{"Loading Incomplete"});
    QCOMPARE(answerer.last().text,
             QString("Loading schedule is incomplete.  All alarms may not be set."));
    QCOMPARE(answerer.last().icon, Message::Icon::Exclamation);
    QVERIFY(!ctx.file<Schedule>().isOpen());
}

// Two loads started together, and an event changed while they read: each event has one row.
void TstAlarmQueue::eventQueuedOnceWhileLoadsOverlap() {
    TempData data;
    QVERIFY(data.ok());
    addEvents(data, manyEvents(25));
    ScriptedAnswerer answerer;
    // Three contexts on one database: each has its own records and response, while all of them
    // work on the one global queue.
    ThreadContext frame(data.db());
    ThreadContext loaderThread(data.db());
    ThreadContext form(data.db());
    resetGlobals(QStringLiteral("ANN"));

    AlarmQueueLoader first(loaderThread);
    AlarmQueueLoader second(frame);
    // The signal comes again with later batches; the flag lets the event be changed only once.
    bool changed = false;
    connect(&first, &AlarmQueueLoader::batchRead, this, [&] {
        if (changed)
            return;
        changed = true;
        // The form moves event 20's alarm before the loads have read it.
        auto &file = form.file<Schedule>();
        QCOMPARE(file.open(), Condition::Ok);
        file.rec().SchID = 20;
        QCOMPARE(file.get(Schedule::bySchID), Condition::Ok);
        file.rec().ALARMTIME = 600;
        QCOMPARE(file.put(), Condition::Ok);
        // Done after put(), so file and queue both hold time 600 when the loads reach event 20;
        // they must not add a second row for it.
        UPDATESCHEDULEQUEUE(form, 20, AlarmChange);
        file.close();
    });
    // Both loads run on this thread's event loop, which QTRY_COMPARE turns until the two have
    // counted themselves as ended.
    int ended = 0;
    QCoro::connect(first.run(), this, [&] { ++ended; });
    QCoro::connect(second.run(), this, [&] { ++ended; });
    QTRY_COMPARE(ended, 2);

    QVERIFY(changed);
    QCOMPARE(frame.GlobalResponse, 1);
    QCOMPARE(loaderThread.GlobalResponse, 1);
    // Two loads of the same 25 events must give 25 rows, not 50. The distinct ids are counted as
    // well, since a doubled row could hide a lost one in the plain count.
    QCOMPARE(globals().SCHQCount(), 25);
    QStringList ids;
    for (const ScheduleQueueEntry &row : std::as_const(globals().SCHQ))
        ids << QString::number(row.EVENTID);
    ids.removeDuplicates();
    QCOMPARE(ids.size(), 25);
    // Day 1000 + 20 with the changed time 600, not the 500 it was added with.
    QVERIFY(queueText().contains("20:1020:600:0"));
    QCOMPARE(nextAlarm(), QString("1001:500:1"));
}

// The loading window: its Cancel, pressed with the mouse, stops the load after what it read.
void TstAlarmQueue::loadingWindowCancels() {
    TempData data;
    QVERIFY(data.ok());
    addEvents(data, manyEvents(25));
    ScriptedAnswerer answerer;
    ThreadContext ctx(data.db());
    resetGlobals(QStringLiteral("ANN"));

    QCoro::Task<> load = LOADALARMQUEUE(ctx);
    // A QPointer turns null should the window be deleted when it closes, so the last checks can
    // ask about it either way.
    QPointer<QWidget> window;
    QVERIFY(QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Loading Schedule Information")
                window = w;
        return window != nullptr;
    }));
    // Cancel is pressed only once a row is queued, so it meets a load under way and not one that
    // has yet to read.
    QVERIFY(QTest::qWaitFor([] { return globals().SCHQCount() > 0; }));
    QTest::mouseClick(window->findChild<QPushButton *>(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return load.isReady(); }));
    QCOMPARE(ctx.GlobalResponse, 2);
    QVERIFY(globals().SCHQCount() < 25);
    QCOMPARE(answerer.captions(), QStringList{"Loading Incomplete"});
    QVERIFY(!window || !window->isVisible());
    // The load must leave no override cursor behind.
    QVERIFY(!QApplication::overrideCursor());
}

// The include below is needed because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TstAlarmQueue)
#include "tst_alarmqueue.moc"
