// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/tipofday.h"

namespace vtrgl {
VTR_DEFINE_RECORD(TipOfDay, "TIP", "tipofday.tps", VTR_TIPOFDAY_FIELDS, VTR_TIPOFDAY_KEYS)
} // namespace vtrgl
