// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Quotations and invoices, one record per document. The alias OrderRef (ODR) reads
// the same file.
#define VTR_ORDERS_FIELDS(F, G)                                                                    \
    F(Long, OrdNum)                                                                                \
    F(Long, InvoiceNum)                                                                            \
    F(Text<1>, Status)                                                                             \
    F(Long, ENTRYDATE)                                                                             \
    F(Long, LASTMODDATE)                                                                           \
    F(Long, OrdDate)                                                                               \
    F(Text<12>, PONUM)                                                                             \
    F(Text<35>, CustName)                                                                          \
    F(Text<35>, BILLTO)                                                                            \
    F(Text<5>, Salesperson)                                                                        \
    F(Text<15>, TERMS)                                                                             \
    F(Text<30>, REFERENCE)                                                                         \
    F(Text<1>, PRICECLASS)                                                                         \
    F(Text<20>, SHIPVIA)                                                                           \
    F(Text<30>, SHIPTRAK)                                                                          \
    F(Dec13_4, SLSTAXRATE1)                                                                        \
    F(Dec13_4, SLSTAXRATE2)                                                                        \
    F(Dec13_2, SLSTAXABLE1)                                                                        \
    F(Dec13_2, SLSTAXABLE2)                                                                        \
    F(Dec13_2, NONTAXABLE1)                                                                        \
    F(Dec13_2, NONTAXABLE2)                                                                        \
    F(Dec13_2, EXEMPT1)                                                                            \
    F(Dec13_2, EXEMPT2)                                                                            \
    F(Dec13_2, SALESTAX1)                                                                          \
    F(Dec13_2, SALESTAX2)                                                                          \
    F(Byte, TAX1EXEMPT)                                                                            \
    F(Byte, TAX2EXEMPT)                                                                            \
    F(Text<20>, TAXLIC1)                                                                           \
    F(Text<20>, TAXLIC2)                                                                           \
    F(Dec13_2, LISTSUB)                                                                            \
    F(Dec13_2, SUBTOTAL)                                                                           \
    F(Dec13_2, SHIPPING)                                                                           \
    F(Dec13_2, HANDLING)                                                                           \
    F(Dec13_2, COD)                                                                                \
    F(Dec13_2, DISCOUNTPCT)                                                                        \
    F(Dec13_2, DISCOUNT)                                                                           \
    F(Dec13_2, SURCHARGEPCT)                                                                       \
    F(Dec13_2, SURCHARGE)                                                                          \
    F(Dec13_2, TOTAL)                                                                              \
    F(Dec13_2, PROFIT)                                                                             \
    F(Dec13_2, DOWNPAYMENT)                                                                        \
    F(Text<35>, ST_NAME)                                                                           \
    F(Text<35>, ST_ADD1)                                                                           \
    F(Text<35>, ST_ADD2)                                                                           \
    F(Text<20>, ST_CITY)                                                                           \
    F(Text<3>, ST_STATE)                                                                           \
    F(Text<10>, ST_ZIP)                                                                            \
    F(Text<35>, ST_ATTN)                                                                           \
    F(Text<13>, ST_PHONE)                                                                          \
    VTR_RESERVED_FIELDS(F)                                                                         \
    F(Memo<2400>, Notes)
// byInvoiceNum joins two flags: Unique refuses a second document with the same invoice number, and
// ExcludeBlank keeps records without a number out of the key, so that many of them can exist at
// once. A walk along byInvoiceNum therefore misses those documents, while byStatInvNum has no such
// flag. In the combined keys the first component decides and the next one only orders its ties: in
// byCustNameOrdDate, customer A with dates 100 and 90 and customer B with date 80 come out as A
// 90, A 100, B 80. For plain date order across customers use byOrdDate.
#define VTR_ORDERS_KEYS(K)                                                                         \
    K(byOrdNum, vtrgl::Primary, "OrdNum")                                                          \
    K(byInvoiceNum, vtrgl::Unique | vtrgl::ExcludeBlank, "InvoiceNum")                             \
    K(byStatus, 0, "Status")                                                                       \
    K(byCustName, 0, "CustName")                                                                   \
    K(byOrdDate, 0, "OrdDate")                                                                     \
    K(byCustNameOrdDate, 0, "CustName,OrdDate")                                                    \
    K(byStatCustName, 0, "Status,CustName")                                                        \
    K(byStatOrdNum, 0, "Status,OrdNum")                                                            \
    K(byStatInvNum, 0, "Status,InvoiceNum")                                                        \
    K(byStatOrdDate, 0, "Status,OrdDate")                                                          \
    K(bySalespersonOrdDate, vtrgl::AddedLater, "Salesperson,OrdDate")
// Quotations and invoices share this one record type, so a reader that wants one kind has to
// select by Status. The keys that begin with Status serve that: fix the Status, start at its first
// entry and stop when it changes, with the documents ordered by customer, number or date on the
// way. OrdNum is the primary key for both kinds, whereas InvoiceNum may be blank and so cannot
// identify every document. orders.cpp expands the same two lists, which keeps the definition in
// step with this declaration.
VTR_DECLARE_RECORD(Orders, VTR_ORDERS_FIELDS, VTR_ORDERS_KEYS)
using ORD = Orders::Fields;
// OrderRef has to follow Orders, since it takes its fields from that record and gets only the key
// list here. orders.cpp gives it the prefix ODR and the record Orders, but no file name of its
// own. ORD and ODR are separate names for the same layout, so one document can be looked up
// through ODR while another is held in ORD. Both reach the same stored data: a change saved
// through one concerns the record the other may have read earlier.
VTR_DECLARE_ALIAS(OrderRef, Orders, VTR_ORDERS_KEYS)
using ODR = OrderRef::Fields;

} // namespace vtrgl
