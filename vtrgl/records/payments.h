// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Customer payments with their unapplied remainder.
#define VTR_PAYMENTS_FIELDS(F, G)                                                                  \
    F(Long, Id)                                                                                    \
    F(Text<35>, Customer)                                                                          \
    F(Byte, Applied)                                                                               \
    F(Long, Date)                                                                                  \
    F(Text<15>, Method)                                                                            \
    F(Text<6>, CHECKNUM)                                                                           \
    F(Text<10>, BANKID)                                                                            \
    F(Text<20>, CCNUM)                                                                             \
    F(Long, EXPDATE)                                                                               \
    F(Text<35>, CCNAME)                                                                            \
    F(Text<12>, CCAUTH)                                                                            \
    F(Text<40>, COMMENTS)                                                                          \
    F(Dec13_2, AMOUNT)                                                                             \
    F(Dec13_2, UNAPPAMT)                                                                           \
    VTR_RESERVED_FIELDS(F)
// byCustAppDate is in date order only within one Applied value: for one customer, payments with
// Applied 1 and date 80, Applied 0 and date 100, and Applied 0 and date 90 come out as 90, 100,
// 80. The key looks at Applied and not at UNAPPAMT, so changing the remainder alone does not move
// a payment in it. CHECKNUM is text, which places 1000 before 999 in byCustCheckNum.
#define VTR_PAYMENTS_KEYS(K)                                                                       \
    K(byId, vtrgl::Primary, "Id")                                                                  \
    K(byCustomer, 0, "Customer")                                                                   \
    K(byCustAppDate, 0, "Customer,Applied,Date")                                                   \
    K(byCustCheckNum, 0, "Customer,CHECKNUM")                                                      \
    K(byApplied, 0, "Applied")                                                                     \
    K(byMethodDate, vtrgl::AddedLater, "Method,Date")
// payments.cpp expands the same lists for the definition. Id is the one key here that identifies a
// single payment; the others carry neither Primary nor Unique, so a customer may have two payments
// with the same check number, and a lookup by it has to expect more than one match.
VTR_DECLARE_RECORD(Payments, VTR_PAYMENTS_FIELDS, VTR_PAYMENTS_KEYS)
using PAY = Payments::Fields;

} // namespace vtrgl
