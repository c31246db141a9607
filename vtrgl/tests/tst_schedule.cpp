// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/core/inifile.h"
#include "vtrgl/core/picture.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/alarmqueue.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/scheduleevents.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/kit/calendar.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrgl/ui/schedule/schedule.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <optional>

using namespace vtrgl;
using namespace vtrgl::test;
using B = ListDescription::Button;

namespace {

// Checks the rules for saving a scheduled event, the numbering of new events, and the form and
// list through which a user edits them. The save rules are tested on a plain record with a fixed
// day and time. The other tests share a fixture that owns a temporary database, a thread context,
// scripted answers to message boxes and the running coroutine. A test stores events, starts the
// form or list, works its controls while the event loop runs, and then compares the database, the
// response code and the process-wide alarm queue.
constexpr Long minute = 6000; // hundredths

// The order of the members matters: the context is built from the database, so data comes first,
// and the task, which holds references to the context, is destroyed before it.
struct Fixture {
    TempData data;
    ThreadContext ctx{data.db()};
    ScriptedAnswerer answers;
    std::optional<QCoro::Task<>> task;
    bool done = false;

    // The globals belong to the process and would carry over from the test before, so they are
    // reset first and the user is set afterwards. The settings file is redirected into the
    // temporary folder.
    Fixture() {
        globals().init();
        globals().UserID = "ANN";
        IniFile::setDefaultPathOverride(data.folder() + "/nimbral.ini");
    }
    // Runs after a failed check too, when windows may still be open. The form is cancelled before
    // the list is closed, and the event loop then runs until the coroutine has finished, since it
    // still refers to members of this object.
    ~Fixture() {
        if (UpdateForm *form = openForm())
            form->cancel();
        if (ListWindow *w = ListWindow::running("ScheduleList"))
            w->close();
        if (!QTest::qWaitFor([this] { return (!task || task->isReady()) && !openForm(); }))
            qFatal("the schedule did not close: later tests would meet its window");
        globals().init();
        IniFile::setDefaultPathOverride({});
    }
    // Stores an event directly, past the form and the alarm queue; a test that needs the alarm
    // pending calls queue as well. Returns the id, or 0 when the record could not be added.
    Long addEvent(Long id, const QString &user, Long alarmDate, Long alarmTime = 0,
                  const QString &customer = {}) {
        ScheduleRecord sch;
        sch.SchID = id;
        sch.UserID = user;
        sch.ACTION = QStringLiteral("Call %1").arg(id);
        sch.ALARMDATE = alarmDate;
        sch.ALARMTIME = alarmTime;
        sch.Customer = customer;
        const Condition added = addRecord<Schedule>(data.context(), sch);
        return added == Condition::Ok ? id : 0;
    }
    // Reads the event back from the database and returns a copy of it. An event that is missing
    // and one that could not be read both give an empty result.
    std::optional<ScheduleRecord> stored(Long id) {
        File<Schedule> &file = openedFile<Schedule>(data.context());
        if (readEvent(file, id) != Condition::Ok)
            return std::nullopt;
        return file.rec();
    }
    // The arguments are passed in rather than captured, so they live in the coroutine's own frame.
    // The context and the flag are references and must outlive the call; done turns true only once
    // the form has returned.
    static QCoro::Task<> call(ThreadContext &ctx, Long id, bool &done) {
        co_await ScheduleForm(ctx, id);
        done = true;
    }
    // Calls the form with `request` and waits for its window; nullptr when none opened.
    UpdateForm *open(Request request, Long id) {
        // Cleared before the start, as the flag may still be true from an earlier call and would
        // end the wait at once.
        done = false;
        ctx.setRequest(request);
        task.emplace(call(ctx, id, done));
        UpdateForm *form = nullptr;
        // Two things end the wait: a window appears, or the call returns without one. In the
        // second case form is still null, so the caller sees that nothing opened.
        return QTest::qWaitFor([&] { return done || (form = openForm()) != nullptr; }) ? form
                                                                                       : nullptr;
    }
    // Runs a request that opens no window.
    bool run(Request request, Long id) {
        done = false;
        ctx.setRequest(request);
        task.emplace(call(ctx, id, done));
        return QTest::qWaitFor([this] { return done; });
    }
    // Gives true only if the form closed. A test that expects a refusal clicks the button itself
    // instead, as this would sit out the whole wait.
    bool ok(UpdateForm *form) {
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        return QTest::qWaitFor([this] { return done; });
    }
    // A row of the alarm queue for the event, or none.
    static std::optional<ScheduleQueueEntry> queued(Long id) {
        for (const ScheduleQueueEntry &row : std::as_const(globals().SCHQ))
            if (row.EVENTID == id)
                return row;
        return std::nullopt;
    }
    // Appends the row and then has the next alarm worked out again, since adding to the queue
    // alone leaves AlarmActive as it was.
    static void queue(Long id, Long date, Long time, Long fired = 0) {
        globals().SCHQ.append({date, time, id, fired});
        RefreshNextAlarm();
    }
};

// Puts the values straight into the form's record in place of typing them, then redisplays so that
// the entries show what the record holds.
void setAlarm(UpdateForm *form, Long date, Long time) {
    form->record<Schedule>().ALARMDATE = date;
    form->record<Schedule>().ALARMTIME = time;
    form->redisplay();
}

} // namespace

class TstSchedule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saveRules_data();
    void saveRules();
    void numbering();
    void insertRefusesAPastAlarm();
    void alarmDateCalendar();
    void linksNameRecords();
    void completingClearsAlarmAndQueue();
    void changedAlarmIsPendingAgain();
    void deleteAndReadFailures_data();
    void deleteAndReadFailures();
    void listShowsTheUsersEvents();
};

// Alarm day and time are offsets from a fixed today and now, which lets a row state only how far
// away the alarm is. The marker -9 cannot be mistaken for an offset, because the rows use only -1,
// 0 and 1 for days.
void TstSchedule::saveRules_data() {
    QTest::addColumn<Long>("completed");
    QTest::addColumn<Long>("alarmDate"); // relative to today; -9 for none
    QTest::addColumn<Long>("alarmTime"); // relative to now
    QTest::addColumn<Long>("completedDate");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("keepsAlarm");
    QTest::addColumn<Long>("stamp"); // the completed date after: -1 today, else as given

    QTest::newRow("a minute ago") << 0 << 0 << -minute << 0 << true << true << 0;
    // An alarm at exactly the current hundredth is not yet past: the limit itself is accepted.
    QTest::newRow("this hundredth") << 0 << 0 << 0 << 0 << false << true << 0;
    QTest::newRow("later today") << 0 << 0 << minute << 0 << false << true << 0;
    // The day decides before the time does: yesterday is refused although its hour is later, and
    // in the next row tomorrow is accepted although its hour is earlier.
    QTest::newRow("yesterday, later hour") << 0 << -1 << minute << 0 << true << true << 0;
    QTest::newRow("tomorrow, earlier hour") << 0 << 1 << -minute << 0 << false << true << 0;
    // Without an alarm date the time is not judged. It is also left in the record as it was,
    // 4000000 - 6000 = 3994000.
    QTest::newRow("no alarm, any time") << 0 << -9 << -minute << 0 << false << true << 0;
    QTest::newRow("reopened loses its stamp") << 0 << -9 << 0 << 500 << false << true << 0;
    // A past alarm does not stop an event from being completed, because completing clears the
    // alarm.
    QTest::newRow("completed: alarm gone, stamped")
        << 1 << -1 << -minute << 0 << false << false << -1;
    // An event that already has a completed date keeps it, so saving it again later does not move
    // the day it was finished.
    QTest::newRow("completed keeps its stamp") << 1 << 1 << 0 << 500 << false << false << 500;
}

void TstSchedule::saveRules() {
    QFETCH(Long, completed);
    QFETCH(Long, alarmDate);
    QFETCH(Long, alarmTime);
    QFETCH(Long, completedDate);
    QFETCH(bool, refused);
    QFETCH(bool, keepsAlarm);
    QFETCH(Long, stamp);
    // Fixed numbers in place of the clock, so the row for the same hundredth cannot fail because
    // time passed between setup and check.
    const Long today = 80000;
    const Long now = 4000000;
    ScheduleRecord event;
    event.Completed = completed;
    event.ALARMDATE = alarmDate == -9 ? 0 : today + alarmDate;
    event.ALARMTIME = now + alarmTime;
    event.COMPLETEDDATE = completedDate;
    // A stamp that exists gets the time 77, a value unlike now, so a kept time can be told from a
    // fresh one.
    event.COMPLETEDTIME = completedDate ? 77 : 0;
    // The save check changes the event in place, so the values to compare with are copied first.
    const ScheduleRecord before = event;
    QCOMPARE(prepareEventSave(event, today, now),
             refused ? EventCheck::AlarmInPast : EventCheck::Ok);
    QCOMPARE(event.ALARMDATE, keepsAlarm ? before.ALARMDATE : 0);
    QCOMPARE(event.ALARMTIME, keepsAlarm ? before.ALARMTIME : 0);
    QCOMPARE(event.COMPLETEDDATE, stamp == -1 ? today : stamp);
    // Three outcomes: a fresh stamp takes now, a kept one still has 77, and a cleared one has 0.
    QCOMPARE(event.COMPLETEDTIME, stamp == -1 ? now : stamp ? 77 : 0);
}

void TstSchedule::numbering() {
    Fixture f;
    File<Schedule> &file = openedFile<Schedule>(f.data.context());
    file.clear();
    file.rec().ACTION = "first";
    // In an empty file the numbering starts at 1.
    QVERIFY(addNewEvent(file).ok());
    QCOMPARE(file.rec().SchID, 1);
    f.addEvent(7, "BOB", 0);
    // A list's filter on the thread does not hide the highest id, and is kept.
    const Filter mine = Filter().where(SCH::UserID, Filter::Compare::Equal, "ANN");
    file.setFilter(mine);
    file.clear();
    file.rec().ACTION = "second";
    QVERIFY(addNewEvent(file).ok());
    QCOMPARE(file.rec().SchID, 8);
    QCOMPARE(file.filter(), mine);
    QCOMPARE(f.stored(8)->ACTION, QString("second"));
}

void TstSchedule::insertRefusesAPastAlarm() {
    Fixture f;
    UpdateForm *form = f.open(Request::Insert, 0);
    QVERIFY(form);
    // Keyboard focus exists only in an active window, and the test later asks which entry has it.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QCOMPARE(form->windowTitle(), "Schedule");
    QCOMPARE(form->record<Schedule>().UserID, QString("ANN"));
    QCOMPARE(form->record<Schedule>().ENTEREDDATE, DateTime::today());
    // A static cast is not checked at run time, so it has to match the kind of entry the form
    // really binds to this field.
    auto *customer = static_cast<LookupEntry *>(form->binding(SCH::Customer));
    // Links can be chosen while the event is new; on an existing event the same control is
    // disabled.
    QVERIFY(customer->lineEdit()->isEnabled());
    QVERIFY(form->binding(SCH::Customer)->control()->isEnabled());

    form->record<Schedule>().ACTION = "Ring back";
    // Same clock time as now but one day back, so only the date makes it past.
    setAlarm(form, DateTime::today() - 1, DateTime::clockNow());
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QCOMPARE(f.answers.captions(), QStringList{"Invalid Alarm Date / Time"});
    QCOMPARE(f.answers.last().text, "Alarm can not be in the past");
    QVERIFY(f.answers.last().beep);
    // A refused save leaves the form open with the focus on the alarm date, and no event number 1
    // has been written.
    QVERIFY(!f.done);
    QVERIFY(form->binding(SCH::ALARMDATE)->control()->hasFocus());
    QVERIFY(!f.stored(1));

    // Nine hours of 360000 hundredths plus one gives 3240001 for nine o'clock, so midnight counts
    // as 1 and 0 stays free for no time.
    setAlarm(form, DateTime::today() + 1, 9 * 360000 + 1);
    QVERIFY(f.ok(form));
    // The form answers 1 when it saved or deleted and 2 when it was cancelled or failed.
    QCOMPARE(f.ctx.GlobalResponse, 1);
    const auto saved = f.stored(1);
    QVERIFY(saved);
    QCOMPARE(saved->ACTION, QString("Ring back"));
    QCOMPARE(saved->ALARMDATE, DateTime::today() + 1);
    // Nothing was queued by hand here, so this row can only come from saving the form. AlarmActive
    // then holds the event's id.
    QVERIFY(f.queued(1));
    QCOMPARE(globals().AlarmActive, 1);
    QCOMPARE(globals().NextEventDay, DateTime::today() + 1);
}

void TstSchedule::alarmDateCalendar() {
    Fixture f;
    UpdateForm *form = f.open(Request::Insert, 0);
    QVERIFY(form);
    auto *date = static_cast<PictureEntry *>(form->binding(SCH::ALARMDATE));
    QTest::keyClick(date->lineEdit(), Qt::Key_F2);
    CalendarWindow *calendar = nullptr;
    // The calendar opens while the event loop runs, so the top-level windows are searched
    // repeatedly until a visible one turns up.
    QVERIFY(QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((calendar = qobject_cast<CalendarWindow *>(w)) && calendar->isVisible())
                return true;
        return false;
    }));
    QCOMPARE(calendar->windowTitle(), "Select Alarm Date");
    // The entry was empty, so the calendar starts at today.
    QCOMPARE(calendar->month().result(), DateTime::today());
    // Cancelled, an empty date keeps today's.
    QTest::mouseClick(calendar->findChild<QPushButton *>("cancel"), Qt::LeftButton);
    QTRY_COMPARE(date->lineEdit()->text(), Picture::formatDate(DateTime::today(), u"d2"));
    QCOMPARE(form->record<Schedule>().ALARMDATE, DateTime::today());
}

void TstSchedule::linksNameRecords() {
    Fixture f;
    CustomerRecord cus;
    cus.Name = "Acme Ltd";
    QCOMPARE(addRecord<Customer>(f.data.context(), cus), Condition::Ok);
    UpdateForm *form = f.open(Request::Insert, 0);
    QVERIFY(form);
    auto *customer = static_cast<LookupEntry *>(form->binding(SCH::Customer));
    // A name no customer has is refused, and nothing is written.
    customer->lineEdit()->setText("Nobody");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(!f.done);
    QVERIFY(!f.stored(1));
    customer->lineEdit()->setText("acme");
    QVERIFY(f.ok(form));
    // The short name typed in another letter case is stored as the full name from the customer's
    // record.
    QCOMPARE(f.stored(1)->Customer, QString("Acme Ltd"));
}

void TstSchedule::completingClearsAlarmAndQueue() {
    Fixture f;
    const Long tomorrow = DateTime::today() + 1;
    f.addEvent(3, "ANN", tomorrow, 100, "Acme");
    // Storing an event does not queue it, so the pending alarm is added by hand to give the save
    // something to remove.
    f.queue(3, tomorrow, 100);
    UpdateForm *form = f.open(Request::Change, 3);
    QVERIFY(form);
    // Links are fixed once the event exists.
    QVERIFY(!form->binding(SCH::Customer)->control()->isEnabled());
    QVERIFY(!form->binding(SCH::VENDOR)->control()->isEnabled());
    QVERIFY(!form->binding(SCH::PRODUCT)->control()->isEnabled());
    QCOMPARE(static_cast<LookupEntry *>(form->binding(SCH::Customer))->lineEdit()->text(), "Acme");

    QTest::mouseClick(static_cast<CheckEntry *>(form->binding(SCH::Completed))->checkBox(),
                      Qt::LeftButton);
    QVERIFY(f.ok(form));
    QCOMPARE(f.ctx.GlobalResponse, 1);
    const auto saved = f.stored(3);
    QCOMPARE(saved->Completed, 1);
    QCOMPARE(saved->ALARMDATE, 0);
    QCOMPARE(saved->ALARMTIME, 0);
    QCOMPARE(saved->COMPLETEDDATE, DateTime::today());
    // Completing takes the row out of the queue as well as clearing the record; with no row left,
    // no alarm is active.
    QVERIFY(!f.queued(3));
    QCOMPARE(globals().AlarmActive, 0);

    // Reopened: the stamp goes, the alarm does not come back by itself.
    form = f.open(Request::Change, 3);
    // The second click on the same box unticks it, since the event was stored as completed.
    QTest::mouseClick(static_cast<CheckEntry *>(form->binding(SCH::Completed))->checkBox(),
                      Qt::LeftButton);
    QVERIFY(f.ok(form));
    QCOMPARE(f.stored(3)->COMPLETEDDATE, 0);
    QCOMPARE(f.stored(3)->ALARMDATE, 0);
    QVERIFY(!f.queued(3));
}

void TstSchedule::changedAlarmIsPendingAgain() {
    Fixture f;
    const Long tomorrow = DateTime::today() + 1;
    f.addEvent(4, "ANN", tomorrow, 100);
    // The last argument sets the row's done mark, so the test begins with an alarm that will not
    // sound again.
    f.queue(4, tomorrow, 100, 1); // already fired
    UpdateForm *form = f.open(Request::Change, 4);
    QVERIFY(form);
    // Ten hours in hundredths plus one: 3600001. The day stays the same, so it is the new time
    // alone that makes the alarm pending again.
    const Long tenOClock = 10 * 360000 + 1;
    setAlarm(form, tomorrow, tenOClock);
    QVERIFY(f.ok(form));
    QCOMPARE(f.queued(4)->EVENTDONE, 0);
    QCOMPARE(f.queued(4)->EVENTTIME, tenOClock);
    QCOMPARE(globals().AlarmActive, 4);

    // Cancel writes nothing and leaves the queue alone.
    form = f.open(Request::Change, 4);
    // Changes the open form before cancelling it, so that a write in spite of the cancel would be
    // seen in both the file and the queue.
    setAlarm(form, tomorrow + 5, 1);
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return f.done; }));
    QCOMPARE(f.ctx.GlobalResponse, 2);
    QCOMPARE(f.stored(4)->ALARMTIME, tenOClock);
    QCOMPARE(f.queued(4)->EVENTDATE, tomorrow);
}

// Requests are given as numbers and cast in the test: 2 changes an event and 3 deletes one. The
// gone column always speaks of event 5, the only one stored, even in rows that pass another id.
void TstSchedule::deleteAndReadFailures_data() {
    QTest::addColumn<int>("request");
    QTest::addColumn<Long>("id");
    QTest::addColumn<int>("answer"); // to the delete question; 0 none asked
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("gone");
    QTest::newRow("delete") << 3 << Long(5) << int(Message::Button::Yes)
                            << QStringList{"Are you sure you want to delete the highlighted event?"}
                            << true;
    QTest::newRow("delete declined")
        << 3 << Long(5) << int(Message::Button::No)
        << QStringList{"Are you sure you want to delete the highlighted event?"} << false;
    QTest::newRow("change without id")
        << 2 << Long(0) << 0 << QStringList{"Invalid event passed"} << false;
    QTest::newRow("delete without id")
        << 3 << Long(0) << 0 << QStringList{"Invalid event passed"} << false;
    QTest::newRow("change of a missing event")
        << 2 << Long(9) << 0 << QStringList{"Error 35 getting schedule record."} << false;
    // The question comes before the record is read, so a missing event brings two boxes: first the
    // question, then the error.
    QTest::newRow("delete of a missing event")
        << 3 << Long(9) << int(Message::Button::Yes)
        << QStringList{"Are you sure you want to delete the highlighted event?",
                       "Error 35 getting schedule record."}
        << false;
}

void TstSchedule::deleteAndReadFailures() {
    QFETCH(int, request);
    QFETCH(Long, id);
    QFETCH(int, answer);
    QFETCH(QStringList, texts);
    QFETCH(bool, gone);
    Fixture f;
    const Long tomorrow = DateTime::today() + 1;
    f.addEvent(5, "ANN", tomorrow, 100);
    f.queue(5, tomorrow, 100);
    // An answer is scripted only where a question is expected; the other rows end with an error
    // message and need none.
    if (answer)
        f.answers.answer(Message::Button(answer), "Delete Event");
    QVERIFY(f.run(Request(request), id));
    QCOMPARE(f.answers.texts(), texts);
    QCOMPARE(f.ctx.GlobalResponse, gone ? 1 : 2);
    QCOMPARE(!f.stored(5), gone);
    QCOMPARE(!f.queued(5), gone);
    // Deleting the event also removes its pending alarm. In the other rows event 5 stays the
    // active one.
    QCOMPARE(globals().AlarmActive, gone ? 0 : 5);
    // Whichever way the call ended, it must have given back its use of the schedule file.
    QCOMPARE(f.ctx.used(Schedule::def()), 0);
}

void TstSchedule::listShowsTheUsersEvents() {
    Fixture f;
    const Long tomorrow = DateTime::today() + 1;
    // The user's name is written in two letter cases, neither of them the ANN who is signed in.
    // Both events must be listed and BOB's must not.
    f.addEvent(1, "ann", tomorrow, 100, "Acme");
    f.addEvent(2, "BOB", 0);
    f.addEvent(3, "Ann", 0, 0, "Zenith");
    // Runs the list itself as the task, without setting done; the fixture's destructor closes the
    // list and waits for the task to end.
    f.task.emplace(ScheduleBrowse(f.ctx));
    ListWindow *window = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (window = ListWindow::running("ScheduleList")); }));
    QCOMPARE(window->windowTitle(), "Events");
    QTRY_COMPARE(window->list()->model()->rowCount(), 2);
    // Events without alarm first.
    QCOMPARE(window->list()->model()->index(0, 0).data().toString(), "3");
    // Event 3 has no alarm, so its third column is blank instead of showing a zero date.
    QCOMPARE(window->list()->model()->index(0, 2).data().toString(), QString());
    QCOMPARE(window->list()->model()->index(1, 0).data().toString(), "1");
    QTRY_COMPARE(window->detail(0)->text(), "Zenith");

    QTest::mouseClick(window->button(B::Insert), Qt::LeftButton);
    UpdateForm *form = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (form = openForm()) != nullptr; }));
    form->record<Schedule>().ACTION = "New one";
    form->redisplay();
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([] { return openForm() == nullptr; }));
    QTRY_COMPARE(window->list()->model()->rowCount(), 3);
    const QModelIndex at = window->list()->currentIndex();
    // After an insert the highlight has to stand on the new event, numbered 4 because the highest
    // id was 3.
    QCOMPARE(at.sibling(at.row(), 0).data().toString(), "4");
    QCOMPARE(at.sibling(at.row(), 1).data().toString(), "New one");
    // The new event names no customer, so the detail text must be emptied and not keep the one
    // from the row shown before.
    QCOMPARE(window->detail(0)->text(), QString());

    // Delete asks for the highlighted event and takes it out of the list.
    const QRect first = window->list()->visualRect(window->list()->model()->index(0, 0));
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // table around it.
    QTest::mouseClick(window->list()->viewport(), Qt::LeftButton, {}, first.center());
    QTRY_COMPARE(window->detail(0)->text(), "Zenith");
    // The answer has to be in place before the click that brings up the question.
    f.answers.answer(Message::Button::Yes, "Delete Event");
    QTest::mouseClick(window->button(B::Delete), Qt::LeftButton);
    QTRY_COMPARE(window->list()->model()->rowCount(), 2);
    QVERIFY(!f.stored(3));
    // The other event without alarm is still there, so only the highlighted row was deleted.
    QVERIFY(f.stored(4));
}

QTEST_MAIN(TstSchedule)
#include "tst_schedule.moc"
