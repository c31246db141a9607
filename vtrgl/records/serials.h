// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Serial numbers sold on order lines. No unique key.
#define VTR_SERIALS_FIELDS(F, G)                                                                   \
    F(Long, IteNum)                                                                                \
    F(Text<20>, SerialNumber)
#define VTR_SERIALS_KEYS(K)                                                                        \
    K(byIteNum, 0, "IteNum")                                                                       \
    K(bySerialIte, 0, "SerialNumber,IteNum")
VTR_DECLARE_RECORD(Serials, VTR_SERIALS_FIELDS, VTR_SERIALS_KEYS)
using SER = Serials::Fields;

} // namespace vtrgl
