// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/poitems.h"

namespace vtrgl {
VTR_DEFINE_RECORD(POItems, "POI", "POItems.tps", VTR_POITEMS_FIELDS, VTR_POITEMS_KEYS)
} // namespace vtrgl
