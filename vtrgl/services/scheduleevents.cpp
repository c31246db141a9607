// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/scheduleevents.h"

#include "vtrgl/store/database.h"

namespace vtrgl {

EventCheck prepareEventSave(ScheduleRecord &event, Long today, Long now) {
    if (event.Completed == 1) {
        if (event.COMPLETEDDATE == 0) {
            event.COMPLETEDDATE = today;
            event.COMPLETEDTIME = now;
        }
        event.ALARMDATE = 0;
        event.ALARMTIME = 0;
        return EventCheck::Ok;
    }
    if (event.COMPLETEDDATE != 0) {
        event.COMPLETEDDATE = 0;
        event.COMPLETEDTIME = 0;
    }
    if (event.ALARMDATE > 0 &&
        (event.ALARMDATE < today || (event.ALARMDATE == today && event.ALARMTIME < now)))
        return EventCheck::AlarmInPast;
    return EventCheck::Ok;
}

Status addNewEvent(File<Schedule> &file) {
    const ScheduleRecord event = file.rec();
    // The list on this thread may have narrowed the file; the highest id is the file's.
    const Filter narrowed = file.filter();
    file.setFilter({});
    Status last;
    for (int attempt = 0; attempt < eventAddAttempts; ++attempt) {
        // Reading the highest id and adding the next in one write transaction keeps two
        // stations from taking the same id.
        Transaction t(file.database());
        if (!t.started()) {
            last = t.status();
            continue;
        }
        file.set(Schedule::bySchID);
        const Condition c = file.previous();
        if (c != Condition::Ok && c != Condition::NoRecord) {
            last = file.status();
            continue;
        }
        const Long highest = c == Condition::Ok ? file.rec().SchID : 0;
        file.rec() = event;
        file.rec().SchID = highest + 1;
        last = file.add() == Condition::Ok ? t.commit() : file.status();
        if (last.ok())
            break;
    }
    if (!last.ok())
        file.rec() = event;
    file.setFilter(narrowed);
    return last;
}

Condition readEvent(File<Schedule> &file, Long id) {
    file.clear();
    file.rec().SchID = id;
    return file.get(Schedule::bySchID);
}

} // namespace vtrgl
