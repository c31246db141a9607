// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/manufact.h"

namespace vtrgl {
VTR_DEFINE_RECORD(Manufact, "MFC", "manufact.tps", VTR_MANUFACT_FIELDS, VTR_MANUFACT_KEYS)
} // namespace vtrgl
