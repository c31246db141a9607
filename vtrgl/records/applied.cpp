// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/applied.h"

namespace vtrgl {
VTR_DEFINE_RECORD(Applied, "APP", "applied.tps", VTR_APPLIED_FIELDS, VTR_APPLIED_KEYS)
} // namespace vtrgl
