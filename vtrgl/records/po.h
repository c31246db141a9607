// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Purchase-order headers.
#define VTR_PO_FIELDS(F, G)                                                                        \
    F(Long, PoNum)                                                                                 \
    F(Text<6>, Status)                                                                             \
    F(Text<35>, Vendor)                                                                            \
    F(Long, PODATE)                                                                                \
    F(Long, SHIPDATE)                                                                              \
    F(Long, RECDATE)                                                                               \
    F(Dec13_2, SHIPAMT)                                                                            \
    F(Dec13_2, OTHER)                                                                              \
    F(Dec13_2, ORDERTOTAL)                                                                         \
    F(Text<35>, SHIPTO)                                                                            \
    F(Text<35>, ADDRESS)                                                                           \
    F(Text<35>, CITYSTZIP)                                                                         \
    VTR_RESERVED_FIELDS(F)                                                                         \
    F(Memo<2400>, Comments)
// byStatusDate sorts by PODATE, not by SHIPDATE or RECDATE, which its name leaves open. No key
// starts with the date, so a list by date over all statuses needs one pass for each Status or a
// sort of its own. byVendor mixes the statuses of a vendor; byStatVendor keeps them apart by
// putting Status first.
#define VTR_PO_KEYS(K)                                                                             \
    K(byPoNum, vtrgl::Primary, "PoNum")                                                            \
    K(byVendor, 0, "Vendor")                                                                       \
    K(byStatVendor, 0, "Status,Vendor")                                                            \
    K(byStatusDate, 0, "Status,PODATE")
// po.cpp expands the same lists under the prefix POH. The items of an order are records of their
// own in poitems.h and carry its PoNum, so a header is found there through byPoNum, and changing
// PoNum here means changing it in those items too.
VTR_DECLARE_RECORD(PO, VTR_PO_FIELDS, VTR_PO_KEYS)
using POH = PO::Fields;

} // namespace vtrgl
