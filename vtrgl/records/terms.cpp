// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/terms.h"

namespace vtrgl {
VTR_DEFINE_RECORD(Terms, "TER", "Terms.tps", VTR_TERMS_FIELDS, VTR_TERMS_KEYS)
} // namespace vtrgl
