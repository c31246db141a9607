// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Lines of quotations and invoices. The alias IteRef (ITR) reads the same file.
#define VTR_ITEMSORD_FIELDS(F, G)                                                                  \
    F(Long, IteNum)                                                                                \
    F(Long, OrdNum)                                                                                \
    F(Text<20>, PartNum)                                                                           \
    F(Text<10>, Group)                                                                             \
    F(Text<35>, DESCRIPTION)                                                                       \
    F(Dec13_4, COST)                                                                               \
    F(Dec13_2, QTY)                                                                                \
    F(Dec13_2, QTYDELIVERED)                                                                       \
    F(Dec13_4, PRICE)                                                                              \
    F(Dec13_2, TOTAL)                                                                              \
    F(Byte, SALESTAXABLE1)                                                                         \
    F(Byte, SALESTAXABLE2)                                                                         \
    F(Long, BACKORDDATE)                                                                           \
    F(Long, DUEDATE)                                                                               \
    F(Long, DELIVERYDATE)                                                                          \
    F(Text<3>, TRACKSERIAL)                                                                        \
    VTR_RESERVED_FIELDS(F)                                                                         \
    F(Memo<2400>, Comments)
#define VTR_ITEMSORD_KEYS(K)                                                                       \
    K(byIteNum, vtrgl::Primary, "IteNum")                                                          \
    K(byOrdNum, 0, "OrdNum")                                                                       \
    K(byPartNum, 0, "PartNum")                                                                     \
    K(byGroup, 0, "Group")
// itemsord.cpp expands the same lists for the definition. The record has to be declared before the
// alias below, which refers to it by name.
VTR_DECLARE_RECORD(ItemsOrd, VTR_ITEMSORD_FIELDS, VTR_ITEMSORD_KEYS)
using ITE = ItemsOrd::Fields;
// The alias takes the key list but no field list: its fields come from ItemsOrd, and its
// definition in itemsord.cpp names that record instead of a file. A key added to VTR_ITEMSORD_KEYS
// therefore reaches both. ITE and ITR are separate names, so code can work with two lines of the
// file side by side.
VTR_DECLARE_ALIAS(IteRef, ItemsOrd, VTR_ITEMSORD_KEYS)
using ITR = IteRef::Fields;

} // namespace vtrgl
