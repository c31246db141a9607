// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/shipmthd.h"

namespace vtrgl {
VTR_DEFINE_RECORD(ShipMthd, "SHM", "shipmthd.tps", VTR_SHIPMTHD_FIELDS, VTR_SHIPMTHD_KEYS)
} // namespace vtrgl
