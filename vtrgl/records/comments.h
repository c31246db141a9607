// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Dated notes of customers, with vendor and manufacturer links. No reserved block.
#define VTR_COMMENTS_FIELDS(F, G)                                                                  \
    F(Long, CmtID)                                                                                 \
    F(Text<35>, Customer)                                                                          \
    F(Text<35>, VENDOR)                                                                            \
    F(Text<35>, MANUFACTURER)                                                                      \
    F(Long, CMTDATE)                                                                               \
    F(Long, CMTTIME)                                                                               \
    F(Text<65>, SUBJECT)                                                                           \
    F(Memo<2400>, Notes)
// A minus before a field sorts it downwards, so the three link keys give the newest note first:
// dates 200 and 100 for one customer come out in that order, and notes of the same day go by the
// later time. These keys have no flags, so many notes may share a customer, date and time; CmtID
// alone tells them apart.
#define VTR_COMMENTS_KEYS(K)                                                                       \
    K(ByCmtID, vtrgl::Primary, "CmtID")                                                            \
    K(ByCustomer, 0, "Customer,-CMTDATE,-CMTTIME")                                                 \
    K(ByVendor, 0, "VENDOR,-CMTDATE,-CMTTIME")                                                     \
    K(ByMfr, 0, "MANUFACTURER,-CMTDATE,-CMTTIME")
// Notes is a memo and stands in no key; finding a note by its text means reading the records.
VTR_DECLARE_RECORD(Comments, VTR_COMMENTS_FIELDS, VTR_COMMENTS_KEYS)
using CMT = Comments::Fields;

} // namespace vtrgl
