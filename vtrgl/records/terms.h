// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Payment terms an order can take.
#define VTR_TERMS_FIELDS(F, G) F(Text<15>, Terms)
#define VTR_TERMS_KEYS(K) K(byTerms, Primary, "Terms")
VTR_DECLARE_RECORD(Terms, VTR_TERMS_FIELDS, VTR_TERMS_KEYS)
using TER = Terms::Fields;

} // namespace vtrgl
