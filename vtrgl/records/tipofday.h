// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Tips of the day, delivered as data.
#define VTR_TIPOFDAY_FIELDS(F, G)                                                                  \
    F(Long, TipID)                                                                                 \
    F(Memo<2400>, Comment)
#define VTR_TIPOFDAY_KEYS(K) K(ByTipID, vtrgl::Primary, "TipID")
VTR_DECLARE_RECORD(TipOfDay, VTR_TIPOFDAY_FIELDS, VTR_TIPOFDAY_KEYS)
using TIP = TipOfDay::Fields;

} // namespace vtrgl
