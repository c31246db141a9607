// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Amounts of payments applied to charges. No unique key.
#define VTR_APPLIED_FIELDS(F, G)                                                                   \
    F(Long, PayId)                                                                                 \
    F(Long, ChgId)                                                                                 \
    F(Long, DATEAPPLIED)                                                                           \
    F(Long, TIMEAPPLIED)                                                                           \
    F(Dec13_2, AMOUNT)                                                                             \
    VTR_RESERVED_FIELDS(F)
// Each entry gives a key's name, its flags and its fields in sort order; 0 sets no flag, so one
// payment may be applied to several charges and one charge may take several payments. byChgPayId
// sorts a charge's entries by payment, and byDateTime puts TIMEAPPLIED second, so it orders
// entries within a day.
#define VTR_APPLIED_KEYS(K)                                                                        \
    K(byPayId, 0, "PayId")                                                                         \
    K(byChgId, 0, "ChgId")                                                                         \
    K(byChgPayId, 0, "ChgId,PayId")                                                                \
    K(byDateTime, 0, "DATEAPPLIED,TIMEAPPLIED")
// VTR_DEFINE_RECORD in applied.cpp takes the same two lists, so a field or key is added in one
// place.
VTR_DECLARE_RECORD(Applied, VTR_APPLIED_FIELDS, VTR_APPLIED_KEYS)
using APP = Applied::Fields;

} // namespace vtrgl
