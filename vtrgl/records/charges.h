// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Receivables charges and credits of customers.
#define VTR_CHARGES_FIELDS(F, G)                                                                   \
    F(Long, Id)                                                                                    \
    F(Text<35>, Customer)                                                                          \
    F(Long, InvoiceNum)                                                                            \
    F(Byte, Paid)                                                                                  \
    F(Long, Date)                                                                                  \
    F(Text<40>, REASON)                                                                            \
    F(Dec13_2, AMOUNT)                                                                             \
    F(Dec13_2, UNPAIDBAL)                                                                          \
    VTR_RESERVED_FIELDS(F)
// byCustPaidDate sorts by customer, then Paid, then Date: for one customer a record with Paid 0
// and Date 200 comes before one with Paid 1 and Date 100. byInvoiceNum joins Unique with
// ExcludeBlank, so the ban on duplicates is meant for charges that have an invoice number.
// byInvoiceDate starts with the same field but carries neither flag.
#define VTR_CHARGES_KEYS(K)                                                                        \
    K(byId, vtrgl::Primary, "Id")                                                                  \
    K(byCustomer, 0, "Customer")                                                                   \
    K(byInvoiceNum, vtrgl::Unique | vtrgl::ExcludeBlank, "InvoiceNum")                             \
    K(byCustPaidDate, 0, "Customer,Paid,Date")                                                     \
    K(byInvoiceDate, 0, "InvoiceNum,Date")                                                         \
    K(byPaid, 0, "Paid")
// The Id declared here is the primary key and Applied refers to it through ChgId, both Long, so a
// change of its type has to be made in both records.
VTR_DECLARE_RECORD(Charges, VTR_CHARGES_FIELDS, VTR_CHARGES_KEYS)
using CHG = Charges::Fields;

} // namespace vtrgl
