// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Company information and company-wide settings; only the first record in physical
// order is used. Opened with an owner password and stored encrypted (see defaults.cpp).
#define VTR_DEFAULTS_FIELDS(F, G)                                                                  \
    F(Long, CompanyNum)                                                                            \
    F(Text<35>, COMPANYNAME)                                                                       \
    F(Text<35>, ADD1)                                                                              \
    F(Text<35>, ADD2)                                                                              \
    F(Text<20>, CITY)                                                                              \
    F(Text<2>, STATE)                                                                              \
    F(Text<10>, ZIPCODE)                                                                           \
    F(Text<13>, PHONE1)                                                                            \
    F(Text<13>, PHONE2)                                                                            \
    F(Text<13>, FAX)                                                                               \
    F(Text<13>, MODEM)                                                                             \
    F(Text<35>, EMAIL)                                                                             \
    F(Text<50>, WEBADR)                                                                            \
    F(Byte, PRINTNAME)                                                                             \
    F(Byte, PRINTADDRESS)                                                                          \
    F(Byte, PRINTPHONE)                                                                            \
    F(Byte, PRINTEMAIL)                                                                            \
    F(Byte, PRINTWWW)                                                                              \
    F(Text<1>, CREDITLIMIT)                                                                        \
    F(Text<1>, LOWINVENTORY)                                                                       \
    F(Dec9_4, SALESTAX1)                                                                           \
    F(Dec9_4, SALESTAX2)                                                                           \
    F(Dec9_4, PRICECLASS1)                                                                         \
    F(Text<8>, PC1METHOD)                                                                          \
    F(Dec9_4, PRICECLASS2)                                                                         \
    F(Text<8>, PC2METHOD)                                                                          \
    F(Dec9_4, PRICECLASS3)                                                                         \
    F(Text<8>, PC3METHOD)                                                                          \
    F(Dec9_4, PRICECLASS4)                                                                         \
    F(Text<8>, PC4METHOD)                                                                          \
    F(Dec9_4, PRICECLASS5)                                                                         \
    F(Text<8>, PC5METHOD)                                                                          \
    F(Dec9_4, PRICECLASS6)                                                                         \
    F(Text<8>, PC6METHOD)                                                                          \
    F(Text<1>, ROUNDPC)                                                                            \
    F(Long, DEFAULTTOAR)                                                                           \
    F(Byte, UPDATECOSTSATINV)                                                                      \
    F(Text<3>, DEFAREACODE)                                                                        \
    F(Long, LOGINS)                                                                                \
    F(Long, REQSALESMAN)                                                                           \
    F(Long, REQTERMS)                                                                              \
    F(Long, REQDELIVERYMETHOD)                                                                     \
    F(Byte, INVOICEAD)                                                                             \
    F(Long, FLAG1)                                                                                 \
    F(Long, FLAG2)                                                                                 \
    F(Long, FLAG3)                                                                                 \
    F(Long, FLAG4)                                                                                 \
    F(Long, FLAG5)                                                                                 \
    F(Long, FLAG6)                                                                                 \
    F(Long, FLAG7)                                                                                 \
    F(Long, FLAG8)                                                                                 \
    F(Long, FLAG9)                                                                                 \
    F(Long, FLAG10)                                                                                \
    F(Dec13_2, VALUE1)                                                                             \
    F(Dec13_2, VALUE2)                                                                             \
    F(Dec13_2, VALUE3)                                                                             \
    F(Dec13_2, VALUE4)                                                                             \
    F(Text<20>, USERID)                                                                            \
    F(Text<20>, USERID2)                                                                           \
    F(Text<20>, USERID3)                                                                           \
    F(Text<20>, USERID4)                                                                           \
    F(Byte, MARKED)                                                                                \
    F(Memo<2400>, InvComments)                                                                     \
    F(Memo<2400>, BillingComments)                                                                 \
    F(Memo<2400>, Bill30Comments)                                                                  \
    F(Memo<2400>, Bill60Comments)                                                                  \
    F(Memo<2400>, Bill90Comments)                                                                  \
    F(Memo<2400>, POComment)
// The key list is a macro that takes a macro: K receives a key's identifier, its flags and its
// components as text. defaults.cpp expands it after the fields, into the list that finishFileDef
// gets together with the FileDef. The component is a string, so a renamed field has to be renamed
// here as well. The primary key does not pick the company in force, because that goes by physical
// position: with number 7 stored first and number 3 behind it, an ascending read by this key meets
// 3 first, while the settings that count are those of 7.
#define VTR_DEFAULTS_KEYS(K) K(byCompanyNum, vtrgl::Primary, "CompanyNum")
// Both list macros are passed by name, so the declaration here and def() in defaults.cpp expand
// the same text, and a field or key is added in one place. A line put in the middle of the field
// list shifts the place of those after it in both expansions. This list has no use for G, but the
// parameter has to stay because def() passes two macros, and a different count would not compile.
// def() sets encrypted before finishFileDef runs, builds the FileDef on the first call and returns
// the same object afterwards.
VTR_DECLARE_RECORD(Defaults, VTR_DEFAULTS_FIELDS, VTR_DEFAULTS_KEYS)
using DEF = Defaults::Fields;

} // namespace vtrgl
