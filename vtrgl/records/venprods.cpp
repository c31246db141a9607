// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/venprods.h"

namespace vtrgl {
VTR_DEFINE_RECORD(VenProds, "VPR", "venprods.tps", VTR_VENPRODS_FIELDS, VTR_VENPRODS_KEYS)
} // namespace vtrgl
