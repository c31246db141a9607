// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/vendors.h"

namespace vtrgl {
VTR_DEFINE_RECORD(Vendors, "VEN", "vendors.tps", VTR_VENDORS_FIELDS, VTR_VENDORS_KEYS)
} // namespace vtrgl
