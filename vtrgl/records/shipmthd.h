// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Shipping methods.
#define VTR_SHIPMTHD_FIELDS(F, G) F(Text<20>, ShipVia)
#define VTR_SHIPMTHD_KEYS(K) K(byShipVia, vtrgl::Primary, "ShipVia")
VTR_DECLARE_RECORD(ShipMthd, VTR_SHIPMTHD_FIELDS, VTR_SHIPMTHD_KEYS)
using SHM = ShipMthd::Fields;

} // namespace vtrgl
