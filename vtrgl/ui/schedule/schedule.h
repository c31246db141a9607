// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/launcher.h"
#include "vtrgl/services/threadcontext.h"

#include <qcoro/qcorotask.h>

// The user's schedule: the list of GLO:UserID's events and the event form, which keeps the
// alarm queue in step with every save and delete.
namespace vtrgl {

// The list "Events" (single-instance): Insert, Change and Delete call ScheduleForm with the
// highlighted event's id.
VTRGL_EXPORT QCoro::Task<> ScheduleBrowse(ThreadContext &ctx);
inline constexpr Launcher ScheduleBrowseLauncher{
    .procedure = "ScheduleBrowse", .start = ScheduleBrowse, .singleInstance = "ScheduleList"};

// One event: GlobalRequest 1 adds one (eventId is ignored), 2 changes and 3 deletes event
// `eventId`, reading it itself. GlobalResponse 1 when done, 2 when cancelled or failed. Called
// by the schedule list and by the alarm window.
VTRGL_EXPORT QCoro::Task<> ScheduleForm(ThreadContext &ctx, Long eventId);

} // namespace vtrgl
