// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Products with prices, price classes and stock counts.
#define VTR_PRODUCTS_FIELDS(F, G)                                                                  \
    F(Text<20>, PartNum)                                                                           \
    F(Byte, Active)                                                                                \
    F(Text<15>, Group)                                                                             \
    F(Text<35>, Description)                                                                       \
    F(Text<35>, Manufacturer)                                                                      \
    F(Dec13_4, COST)                                                                               \
    F(Dec13_4, MSRP)                                                                               \
    F(Dec13_4, PRICECLASS1)                                                                        \
    F(Dec13_4, PRICECLASS2)                                                                        \
    F(Dec13_4, PRICECLASS3)                                                                        \
    F(Dec13_4, PRICECLASS4)                                                                        \
    F(Dec13_4, PRICECLASS5)                                                                        \
    F(Dec13_4, PRICECLASS6)                                                                        \
    F(Dec13_2, OnHand)                                                                             \
    F(Dec13_2, OnOrder)                                                                            \
    F(Dec13_2, ONBKORD)                                                                            \
    F(Dec13_2, MinQty)                                                                             \
    F(Byte, ADJUSTSTOCK)                                                                           \
    F(Text<3>, TRACKSERIAL)                                                                        \
    F(Text<10>, LOCATION)                                                                          \
    F(Text<10>, SIZE)                                                                              \
    F(Dec13_4, WEIGHT)                                                                             \
    F(Byte, SALESTAXABLE1)                                                                         \
    F(Byte, SALESTAXABLE2)                                                                         \
    VTR_RESERVED_FIELDS(F)                                                                         \
    F(Memo<2400>, Comments)                                                                        \
    F(Memo<2400>, Remarks)
// Each string names the fields of its key, the most significant first. Nothing in the preprocessor
// ties these names to the field list above, so a field renamed there must be renamed here too. The
// keys that start with Active keep rows of equal Active together and sort by the second field
// inside each set: in ascending order ByActivePartNum gives (0, "B20"), (1, "A10"), (1, "C30"),
// although A10 comes before B20 in byPartNum. byDescription carries ExcludeBlank and ByActiveDesc
// does not, so the two are not interchangeable for products without a description.
#define VTR_PRODUCTS_KEYS(K)                                                                       \
    K(byPartNum, vtrgl::Primary, "PartNum")                                                        \
    K(byGroup, 0, "Group")                                                                         \
    K(byDescription, vtrgl::ExcludeBlank, "Description")                                           \
    K(byManufacturer, 0, "Manufacturer")                                                           \
    K(ByActivePartNum, 0, "Active,PartNum")                                                        \
    K(ByActiveGroup, 0, "Active,Group")                                                            \
    K(ByActiveDesc, 0, "Active,Description")
// Both lists are handed over by macro name, so the record macro can expand them with the F, G and
// K it needs. products.cpp hands the same two lists to VTR_DEFINE_RECORD, which keeps declaration
// and definition in step when a field or key is edited in its list. The lists have to be defined
// by the time this line is expanded. Inside a list a // comment would swallow all entries after
// it, because the backslashes join the lines before comments are removed.
VTR_DECLARE_RECORD(Products, VTR_PRODUCTS_FIELDS, VTR_PRODUCTS_KEYS)
using PRD = Products::Fields;

} // namespace vtrgl
