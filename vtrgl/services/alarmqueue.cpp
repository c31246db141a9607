// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/alarmqueue.h"

#include "vtrgl/core/tr.h"
#include "vtrgl/records/schedule.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/messages.h"

#include <qcoro/qcorotimer.h>
#include <tuple>

namespace vtrgl {

namespace {

constexpr Long responseCompleted = 1;
constexpr Long responseCancelled = 2;

// The load that runs now, and the response of the last one that ended.
AlarmQueueLoader *runningLoad = nullptr;
Long lastLoadResponse = 0;

qsizetype findRow(Long eventId) {
    const QList<ScheduleQueueEntry> &queue = globals().SCHQ;
    for (qsizetype i = 0; i < queue.size(); ++i) {
        if (queue.at(i).EVENTID == eventId)
            return i;
    }
    return -1;
}

// A second row for one event would fire it twice.
void addRowOnce(Long date, Long time, Long eventId) {
    if (findRow(eventId) < 0)
        globals().SCHQ.append({date, time, eventId, 0});
}

} // namespace

void RefreshNextAlarm() {
    Globals &g = globals();
    const ScheduleQueueEntry *next = nullptr;
    for (const ScheduleQueueEntry &row : std::as_const(g.SCHQ)) {
        if (row.EVENTDONE != 0)
            continue;
        if (!next || std::tie(row.EVENTDATE, row.EVENTTIME, row.EVENTID) <
                         std::tie(next->EVENTDATE, next->EVENTTIME, next->EVENTID))
            next = &row;
    }
    g.NextEventDay = next ? next->EVENTDATE : 0;
    g.NextEventTime = next ? next->EVENTTIME : 0;
    g.AlarmActive = next ? next->EVENTID : 0;
}

void UPDATESCHEDULEQUEUE(ThreadContext &ctx, Long eventId, Long action) {
    if (action != AlarmAdd && action != AlarmChange && action != AlarmDelete)
        return;
    const ScheduleRecord &event = ctx.file<Schedule>().rec();
    const bool hasAlarm = event.ALARMDATE != 0 && event.Completed == 0;
    QList<ScheduleQueueEntry> &queue = globals().SCHQ;
    const qsizetype row = findRow(eventId);
    if (row < 0) {
        if (action == AlarmDelete || !hasAlarm) {
            if (action != AlarmAdd)
                ctx.GlobalResponse = responseCancelled;
            return;
        }
        queue.append({event.ALARMDATE, event.ALARMTIME, eventId, 0});
    } else if (action == AlarmDelete || !hasAlarm) {
        queue.removeAt(row);
    } else {
        // A new alarm, even for a fired row, is pending again.
        queue[row].EVENTDATE = event.ALARMDATE;
        queue[row].EVENTTIME = event.ALARMTIME;
        queue[row].EVENTDONE = 0;
    }
    RefreshNextAlarm();
    ctx.GlobalResponse = responseCompleted;
}

AlarmQueueLoader::AlarmQueueLoader(ThreadContext &ctx, QObject *parent)
    : QObject(parent)
    , m_ctx(ctx) {}

AlarmQueueLoader::~AlarmQueueLoader() {
    if (runningLoad == this)
        runningLoad = nullptr;
}

void AlarmQueueLoader::cancel() {
    m_cancelled = true;
    if (runningLoad && runningLoad != this)
        runningLoad->cancel();
}

QCoro::Task<Long> AlarmQueueLoader::run() {
    const Long response = runningLoad ? co_await waitForRunningLoad() : co_await load();
    m_ctx.GlobalResponse = response;
    co_return response;
}

QCoro::Task<Long> AlarmQueueLoader::waitForRunningLoad() {
    while (runningLoad)
        co_await QCoro::sleepFor(tick);
    co_return lastLoadResponse;
}

QCoro::Task<Long> AlarmQueueLoader::load() {
    runningLoad = this;
    Globals &g = globals();
    Long response = responseCompleted;
    {
        FileUse use(m_ctx);
        auto &schedule = use.use<Schedule>();
        if (!use.ok()) {
            runningLoad = nullptr;
            lastLoadResponse = responseCancelled;
            co_return responseCancelled;
        }
        g.SCHQ.clear();
        // The old next alarm is gone with its row; naming it until the load ends would send
        // the frame looking for it.
        RefreshNextAlarm();

        ScheduleRecord &event = schedule.rec();
        schedule.clear();
        event.UserID = g.UserID;
        event.Completed = 0;
        const bool positioned = schedule.setAt(Schedule::ByUsrCompAlarmDtTm) == Condition::Ok;
        bool atEnd = !positioned;
        while (!atEnd) {
            co_await QCoro::sleepFor(tick);
            if (m_cancelled) {
                response = responseCancelled;
                break;
            }
            for (int read = 0; read < batch; ++read) {
                // A failed read ends the load like the end of the file.
                if (schedule.next() != Condition::Ok ||
                    !sameTextIgnoringCase(event.UserID.str(), g.UserID.str()) ||
                    event.Completed != 0) {
                    atEnd = true;
                    break;
                }
                // The key ignores letter case, so another user's events whose name differs only
                // in case lie among this user's: they are passed over, not an end.
                if (event.UserID != g.UserID || event.ALARMDATE == 0)
                    continue;
                addRowOnce(event.ALARMDATE, event.ALARMTIME, event.SchID);
            }
            Q_EMIT batchRead();
        }
    }
    if (response == responseCancelled)
        message(Tr::tr("Loading Incomplete"),
                Tr::tr("Loading schedule is incomplete.  All alarms may not be set."),
                Message::Icon::Exclamation);
    RefreshNextAlarm();
    runningLoad = nullptr;
    lastLoadResponse = response;
    co_return response;
}

} // namespace vtrgl
