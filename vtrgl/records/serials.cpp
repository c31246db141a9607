// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/serials.h"

namespace vtrgl {
VTR_DEFINE_RECORD(Serials, "SER", "serials.tps", VTR_SERIALS_FIELDS, VTR_SERIALS_KEYS)
} // namespace vtrgl
