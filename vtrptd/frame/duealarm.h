// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/services/globals.h"

namespace vtrptd {

// Whether the next alarm is due at day `today`, time `now`: an alarm is set and its day has
// passed, or it is today and its time has come.
bool alarmDue(qint32 today, qint32 now);

// Fires the next alarm: marks its row of SCHQ fired, names it in GLO:CurrentAlarmID and moves
// the next-alarm globals on. False when SCHQ holds no row for it; then nothing changed.
bool fireDueAlarm();

} // namespace vtrptd
