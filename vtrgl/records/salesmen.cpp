// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/salesmen.h"

namespace vtrgl {
VTR_DEFINE_RECORD(Salesmen, "SP", "salesmen.tps", VTR_SALESMEN_FIELDS, VTR_SALESMEN_KEYS)
} // namespace vtrgl
