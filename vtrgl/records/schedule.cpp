// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/schedule.h"

namespace vtrgl {
VTR_DEFINE_RECORD(Schedule, "SCH", "schedule.tps", VTR_SCHEDULE_FIELDS, VTR_SCHEDULE_KEYS)
} // namespace vtrgl
