// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/threadcontext.h"

#include <QObject>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace vtrgl {

// The actions UPDATESCHEDULEQUEUE takes; any other value does nothing.
inline constexpr Long AlarmAdd = 1;
inline constexpr Long AlarmChange = 2;
inline constexpr Long AlarmDelete = 3;

// Points GLO:NextEventDay, GLO:NextEventTime and GLO:AlarmActive at the pending row of SCHQ
// with the earliest date, then time, then event id; all three 0 when no row is pending.
VTRGL_EXPORT void RefreshNextAlarm();

// Brings SCHQ in step with one event after it was added, changed or deleted, from the alarm
// date, time and completed flag in ctx's Schedule buffer, then refreshes the next alarm.
// GlobalResponse: 1 when the queue was changed, 2 when a change or delete found nothing to do.
// The queue never holds two rows for one event, whatever the action.
VTRGL_EXPORT void UPDATESCHEDULEQUEUE(ThreadContext &ctx, Long eventId, Long action);

// Fills SCHQ with the alarms of GLO:UserID's open events, reading at most `batch` records per
// tick so the event loop runs between batches. One load runs at a time: a load started while
// another runs waits for that one to end and takes its response, so no event is queued twice.
// The loader must outlive run().
class VTRGL_EXPORT AlarmQueueLoader : public QObject {
    Q_OBJECT
public:
    static constexpr int batch = 10;
    static constexpr std::chrono::milliseconds tick{100};

    explicit AlarmQueueLoader(ThreadContext &ctx, QObject *parent = nullptr);
    ~AlarmQueueLoader() override;

    // The whole load. Its response, also left in ctx's GlobalResponse: 1 read to the end,
    // 2 cancelled (after "Loading Incomplete" was shown).
    QCoro::Task<Long> run();
    // The "Cancel" of the loading window: the load stops before its next batch and keeps the
    // rows read so far. A waiting load passes it on to the one that runs.
    void cancel();

Q_SIGNALS:
    void batchRead();

private:
    QCoro::Task<Long> load();
    QCoro::Task<Long> waitForRunningLoad();

    ThreadContext &m_ctx;
    bool m_cancelled = false;
};


} // namespace vtrgl
