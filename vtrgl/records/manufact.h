// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Manufacturers.
#define VTR_MANUFACT_FIELDS(F, G)                                                                  \
    F(Byte, ACTIVE)                                                                                \
    F(Text<35>, Name)                                                                              \
    F(Text<35>, CONTACT)                                                                           \
    F(Text<35>, ADDRESS1)                                                                          \
    F(Text<35>, ADDRESS2)                                                                          \
    F(Text<20>, CITY)                                                                              \
    F(Text<3>, STATE)                                                                              \
    F(Text<10>, ZIPCODE)                                                                           \
    VTR_ZIP_PARTS(G, ZIPCODE)                                                                      \
    F(Text<13>, PHONE1)                                                                            \
    F(Text<13>, PHONE2)                                                                            \
    F(Text<13>, FAX)                                                                               \
    F(Text<50>, EMAIL)                                                                             \
    F(Text<50>, WEBADR)                                                                            \
    VTR_RESERVED_FIELDS(F)
// The name itself is the primary key and there is no number beside it, so renaming a manufacturer
// changes its key value. ByActiveName puts ACTIVE first: Beta with 1, Zeta with 0 and Alpha with 1
// come out as Zeta, Alpha, Beta. To list one ACTIVE value by name, start at that value and stop
// when it changes.
#define VTR_MANUFACT_KEYS(K)                                                                       \
    K(byName, vtrgl::Primary, "Name")                                                              \
    K(ByActiveName, 0, "ACTIVE,Name")
VTR_DECLARE_RECORD(Manufact, VTR_MANUFACT_FIELDS, VTR_MANUFACT_KEYS)
using MFC = Manufact::Fields;

} // namespace vtrgl
