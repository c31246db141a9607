// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/frame/duealarm.h"

#include "vtrgl/services/alarmqueue.h"

namespace vtrptd {

// Decides whether the alarm in the next-alarm globals is due and fires it; AlarmActive is its
// event id, 0 when none is set.
bool alarmDue(qint32 today, qint32 now) {
    const vtrgl::Globals &globals = vtrgl::globals();
    if (globals.AlarmActive == 0)
        return false;
    return today > globals.NextEventDay ||
           (today == globals.NextEventDay && now >= globals.NextEventTime);
}

bool fireDueAlarm() {
    vtrgl::Globals &globals = vtrgl::globals();
    for (vtrgl::ScheduleQueueEntry &row : globals.SCHQ) {
        if (row.EVENTID != globals.AlarmActive)
            continue;
        // Mark the row and copy the id first, because RefreshNextAlarm moves AlarmActive on.
        row.EVENTDONE = 1;
        globals.CurrentAlarmID = globals.AlarmActive;
        vtrgl::RefreshNextAlarm();
        return true;
    }
    return false;
}

} // namespace vtrptd
