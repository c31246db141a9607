// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/po.h"

namespace vtrgl {
VTR_DEFINE_RECORD(PO, "POH", "po.tps", VTR_PO_FIELDS, VTR_PO_KEYS)
} // namespace vtrgl
