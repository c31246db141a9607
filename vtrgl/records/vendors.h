// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Vendors.
#define VTR_VENDORS_FIELDS(F, G)                                                                   \
    F(Byte, Active)                                                                                \
    F(Byte, COMPANY)                                                                               \
    F(Text<35>, Name)                                                                              \
    F(Text<15>, FirstName)                                                                         \
    F(Text<20>, LastName)                                                                          \
    F(Text<35>, ADD1)                                                                              \
    F(Text<35>, ADD2)                                                                              \
    F(Text<20>, CITY)                                                                              \
    F(Text<3>, STATE)                                                                              \
    F(Text<10>, ZIPCODE)                                                                           \
    VTR_ZIP_PARTS(G, ZIPCODE)                                                                      \
    F(Text<13>, PHONE1)                                                                            \
    F(Text<5>, EXTENSION)                                                                          \
    F(Text<13>, PHONE2)                                                                            \
    F(Text<13>, FAX)                                                                               \
    F(Text<13>, MOBILE)                                                                            \
    F(Text<13>, PAGER)                                                                             \
    F(Text<50>, EMAIL)                                                                             \
    F(Text<50>, WEBADR)                                                                            \
    F(Text<20>, TERMS)                                                                             \
    VTR_RESERVED_FIELDS(F)                                                                         \
    F(Memo<2400>, Comments)
// The name is the primary key, and the only key here without ExcludeBlank. byZipCode sorts by
// "ZIP", which is not one of the fields written out in the list above: the list has ZIPCODE, and
// the name ZIP has to come from a macro nested in it, such as VTR_ZIP_PARTS, which is given
// ZIPCODE. Dropping that macro call as apparently redundant would take the key's component away.
// The three keys that start with Active repeat the three name orders within equal Active values,
// so a walk over one Active value stays in one stretch of the key.
#define VTR_VENDORS_KEYS(K)                                                                        \
    K(byName, vtrgl::Primary, "Name")                                                              \
    K(byFirstName, vtrgl::ExcludeBlank, "FirstName")                                               \
    K(byLastName, vtrgl::ExcludeBlank, "LastName")                                                 \
    K(byActiveName, vtrgl::ExcludeBlank, "Active,Name")                                            \
    K(byActiveFirstName, vtrgl::ExcludeBlank, "Active,FirstName")                                  \
    K(byActiveLastName, vtrgl::ExcludeBlank, "Active,LastName")                                    \
    K(byZipCode, vtrgl::ExcludeBlank, "ZIP")
// This list uses G as well as F: G goes on to VTR_ZIP_PARTS, while the plain fields go through F,
// so a macro that expands the list must supply both. Since Name is the primary key, renaming a
// vendor changes its identity; rows elsewhere that hold the old name as text, as the Vendor field
// of VenProds can, do not follow from anything declared here.
VTR_DECLARE_RECORD(Vendors, VTR_VENDORS_FIELDS, VTR_VENDORS_KEYS)
using VEN = Vendors::Fields;

} // namespace vtrgl
