// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/records/schedule.h"
#include "vtrgl/store/filecontext.h"

// The rules of a schedule event's save, without the form: what completing or reopening an
// event does, the refusal of an alarm in the past, and the numbering of a new event.

namespace vtrgl {

enum class EventCheck { Ok, AlarmInPast };

// Completing an event stamps it (unless it is stamped already) and drops its alarm; reopening
// drops the stamp. An open event whose alarm lies before `today` at `now` is refused (the
// record then keeps the alarm for the user to mend). An alarm at the current hundredth passes.
VTRGL_EXPORT EventCheck prepareEventSave(ScheduleRecord &event, Long today, Long now);

// Adds the event in the file's buffer as a new one: the highest SchID plus 1 (1 in an empty
// file), read again at each of up to `attempts` tries so an id another station took meanwhile
// is passed over. The status of the last try; the buffer holds the id it was added with.
inline constexpr int eventAddAttempts = 4;
VTRGL_EXPORT Status addNewEvent(File<Schedule> &file);

// Reads event `id` into the file's buffer.
VTRGL_EXPORT Condition readEvent(File<Schedule> &file, Long id);

} // namespace vtrgl
