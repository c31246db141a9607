// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/charges.h"

namespace vtrgl {
VTR_DEFINE_RECORD(Charges, "CHG", "charges.tps", VTR_CHARGES_FIELDS, VTR_CHARGES_KEYS)
} // namespace vtrgl
