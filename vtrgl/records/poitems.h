// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Purchase-order items. The fourth reserved LONG is VLAG4.
#define VTR_POITEMS_FIELDS(F, G)                                                                   \
    F(Long, PoiNum)                                                                                \
    F(Long, PoNum)                                                                                 \
    F(Byte, RECEIVED)                                                                              \
    F(Long, BODATE)                                                                                \
    F(Long, RECDATE)                                                                               \
    F(Text<20>, PartNum)                                                                           \
    F(Text<20>, VenPartNum)                                                                        \
    F(Dec13_2, QTY)                                                                                \
    F(Dec13_2, QTYRECEIVED)                                                                        \
    F(Dec13_2, Cost)                                                                               \
    F(Dec13_2, LINECOST)                                                                           \
    F(Long, FLAG1)                                                                                 \
    F(Long, FLAG2)                                                                                 \
    F(Long, FLAG3)                                                                                 \
    F(Long, VLAG4)                                                                                 \
    F(Dec13_2, VALUE1)                                                                             \
    F(Dec13_2, VALUE2)                                                                             \
    F(Byte, MARKED)                                                                                \
    F(Memo<2400>, Comments)
// byPoReceived groups the items of one order by the RECEIVED byte: if order 12 has items with 1, 0
// and 1, the one with 0 comes first. Starting at 12 and 0 and stopping when either value changes
// gives just those items. The key goes by RECEIVED and not by QTYRECEIVED, so a new quantity alone
// leaves an item where it is. PoiNum is a number, so CaseSensitive has no letters to act on in the
// primary key.
#define VTR_POITEMS_KEYS(K)                                                                        \
    K(byPoiNum, vtrgl::Primary | vtrgl::CaseSensitive, "PoiNum")                                   \
    K(byPoNum, 0, "PoNum")                                                                         \
    K(byPoReceived, 0, "PoNum,RECEIVED")
// The field list writes its flag and value fields out instead of using VTR_RESERVED_FIELDS,
// because of the differing name VLAG4; code that handles such fields by name has to allow for it.
// poitems.cpp expands the same lists, so the odd name holds in the declaration and the definition
// alike.
VTR_DECLARE_RECORD(POItems, VTR_POITEMS_FIELDS, VTR_POITEMS_KEYS)
using POI = POItems::Fields;

} // namespace vtrgl
