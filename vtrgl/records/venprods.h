// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Which vendor supplies which product under which vendor part number. Of the
// reserved block only MARKED.
#define VTR_VENPRODS_FIELDS(F, G)                                                                  \
    F(Long, VPRId)                                                                                 \
    F(Text<20>, PartNum)                                                                           \
    F(Text<35>, Vendor)                                                                            \
    F(Text<20>, VenPartNum)                                                                        \
    F(Byte, MARKED)
// byPartNumVen allows one row for each pair of product and vendor. A second row with PartNum "A1"
// and Vendor "V1" breaks that rule even if its VenPartNum differs. byVendorPartNum holds the same
// two fields in reverse order and without the flag; it serves walks through one vendor's products,
// not the uniqueness.
#define VTR_VENPRODS_KEYS(K)                                                                       \
    K(byVPRId, vtrgl::Primary, "VPRId")                                                            \
    K(byVendorVenPartNum, 0, "Vendor,VenPartNum")                                                  \
    K(byPartNumVen, vtrgl::Unique, "PartNum,Vendor")                                               \
    K(byVenPartNum, 0, "VenPartNum")                                                               \
    K(byVendor, 0, "Vendor")                                                                       \
    K(byPartNum, 0, "PartNum")                                                                     \
    K(byVendorPartNum, 0, "Vendor,PartNum")
// VPRId is the row's identity, so PartNum or Vendor can change without changing the primary key,
// as long as the new pair is still free.
VTR_DECLARE_RECORD(VenProds, VTR_VENPRODS_FIELDS, VTR_VENPRODS_KEYS)
using VPR = VenProds::Fields;

} // namespace vtrgl
