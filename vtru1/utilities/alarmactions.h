// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/services/threadcontext.h"
#include "vtru1/vtru1_export.h"

#include <QStringList>

// What the alarm window does to its event: postpone or complete it. Both write the event the
// window read into the thread's Schedule buffer and then bring the alarm queue in step.

namespace vtru1 {

// The postpone intervals in the order the window offers them, translated; the window starts
// on "15 minutes".
VTRU1_EXPORT QStringList postponeChoices();
inline constexpr int firstPostponeChoice = 1;

struct AlarmMoment {
    vtrgl::Long date = 0;
    vtrgl::Long time = 0;
    friend bool operator==(const AlarmMoment &, const AlarmMoment &) = default;
};

// Where an alarm postponed by choice `choice` (an index of postponeChoices()) at `today`, `now`
// goes: the day intervals keep the time of day, the others move past midnight into tomorrow.
VTRU1_EXPORT AlarmMoment postponedAlarm(int choice, vtrgl::Long today, vtrgl::Long now);

// Moves the event's alarm and writes the event. A failed write shows "Error n saving event
// record" and leaves the alarm queue as it was; false then.
VTRU1_EXPORT bool PostponeAlarm(vtrgl::ThreadContext &ctx, int choice, vtrgl::Long today,
                                vtrgl::Long now);
// Marks the event completed now and drops its alarm, likewise.
VTRU1_EXPORT bool CompleteAlarm(vtrgl::ThreadContext &ctx, vtrgl::Long today, vtrgl::Long now);

} // namespace vtru1
