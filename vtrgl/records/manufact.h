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
    G(ZIPCODE, ZIP, 0, 5)                                                                          \
    G(ZIPCODE, DASH, 5, 1)                                                                         \
    G(ZIPCODE, ZIP4, 6, 4)                                                                         \
    F(Text<13>, PHONE1)                                                                            \
    F(Text<13>, PHONE2)                                                                            \
    F(Text<13>, FAX)                                                                               \
    F(Text<50>, EMAIL)                                                                             \
    F(Text<50>, WEBADR)                                                                            \
    F(Long, FLAG1)                                                                                 \
    F(Long, FLAG2)                                                                                 \
    F(Long, FLAG3)                                                                                 \
    F(Long, FLAG4)                                                                                 \
    F(Dec13_2, VALUE1)                                                                             \
    F(Dec13_2, VALUE2)                                                                             \
    F(Byte, MARKED)
#define VTR_MANUFACT_KEYS(K)                                                                       \
    K(byName, vtrgl::Primary, "Name")                                                              \
    K(ByActiveName, 0, "ACTIVE,Name")
VTR_DECLARE_RECORD(Manufact, VTR_MANUFACT_FIELDS, VTR_MANUFACT_KEYS)

} // namespace vtrgl
