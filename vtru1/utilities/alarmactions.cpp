// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/utilities/alarmactions.h"

#include "vtru1/tr.h"

#include "vtrgl/records/schedule.h"
#include "vtrgl/services/alarmqueue.h"
#include "vtrgl/services/messages.h"

namespace vtru1 {

using namespace vtrgl;

namespace {

// Times of day are counted in hundredths of a second: 24 hours of 3,600 seconds, each 100, make
// 8,640,000.
constexpr Long hundredthsPerDay = 8'640'000;

// An entry fills either hundredths or days and leaves the other 0. postponedAlarm() relies on
// this, because its step past midnight sets the day count instead of adding to it.
struct Interval {
    const char *text;
    Long hundredths;
    Long days;
};

// The position in this table is the choice number, so a new or moved row also shifts what
// firstPostponeChoice in the header points to.
constexpr Interval intervals[] = {
    {QT_TRANSLATE_NOOP("vtru1", "5 minutes"), 30'000, 0},
    {QT_TRANSLATE_NOOP("vtru1", "15 minutes"), 90'000, 0},
    {QT_TRANSLATE_NOOP("vtru1", "30 minutes"), 180'000, 0},
    {QT_TRANSLATE_NOOP("vtru1", "1 hour"), 360'000, 0},
    {QT_TRANSLATE_NOOP("vtru1", "2 hours"), 720'000, 0},
    {QT_TRANSLATE_NOOP("vtru1", "4 hours"), 1'440'000, 0},
    {QT_TRANSLATE_NOOP("vtru1", "8 hours"), 2'880'000, 0},
    {QT_TRANSLATE_NOOP("vtru1", "1 day"), 0, 1},
    {QT_TRANSLATE_NOOP("vtru1", "2 days"), 0, 2},
    {QT_TRANSLATE_NOOP("vtru1", "3 days"), 0, 3},
};

// Writes the event in the buffer; the queue follows only a good write.
bool saveEvent(ThreadContext &ctx) {
    File<Schedule> &events = ctx.file<Schedule>();
    if (events.put() != Condition::Ok) {
        message(Tr::tr("ERROR"),
                Tr::tr("Error %1 saving event record").arg(number(events.condition())));
        return false;
    }
    UPDATESCHEDULEQUEUE(ctx, events.rec().SchID, AlarmChange);
    return true;
}

} // namespace

QStringList postponeChoices() {
    QStringList choices;
    for (const Interval &interval : intervals)
        choices << Tr::tr(interval.text);
    return choices;
}

AlarmMoment postponedAlarm(int choice, Long today, Long now) {
    // Checked in debug builds only; callers must pass 0 to 9, an index of this table.
    Q_ASSERT(choice >= 0 && choice < Long(std::size(intervals)));
    const Interval &interval = intervals[choice];
    Long time = now + interval.hundredths;
    Long days = interval.days;
    // The last hundredth of the day is still today.
    if (time > hundredthsPerDay) {
        // With now at 8,580,000 and "30 minutes" the sum is 8,760,000, which becomes 120,000 on
        // today + 1. A sum of exactly 8,640,000 stays on today.
        time -= hundredthsPerDay;
        days = 1;
    }
    return {today + days, time};
}

bool PostponeAlarm(ThreadContext &ctx, int choice, Long today, Long now) {
    ScheduleRecord &event = ctx.file<Schedule>().rec();
    const AlarmMoment alarm = postponedAlarm(choice, today, now);
    // event refers to the Schedule buffer itself, so saveEvent() writes what is set here.
    event.ALARMDATE = alarm.date;
    event.ALARMTIME = alarm.time;
    return saveEvent(ctx);
}

bool CompleteAlarm(ThreadContext &ctx, Long today, Long now) {
    ScheduleRecord &event = ctx.file<Schedule>().rec();
    event.Completed = 1;
    event.COMPLETEDDATE = today;
    event.COMPLETEDTIME = now;
    // Cleared before the same write that stores the completion, so the queue update that follows
    // finds no alarm moment left in the event.
    event.ALARMDATE = 0;
    event.ALARMTIME = 0;
    return saveEvent(ctx);
}

} // namespace vtru1
