// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/services/threadcontext.h"

#include <qcoro/qcorotask.h>

// The windows of closed invoices: the invoice list, the closed invoice with its notes and the
// profit figures, the copy of an order into a new quotation and the search of invoices by serial
// number. They pass the order in the thread's Orders buffer and Glo:OrdNum (ctx.OrdNum).

namespace vtrptd {

// The invoices (status I), single-instance "InvoiceList". Started by the frame on a thread of
// its own; answers GlobalResponse 2.
QCoro::Task<> InvoiceBrowse(vtrgl::ThreadContext &ctx);

// The quotations (status Q), single-instance "QuoteList". Insert, Change and Delete belong to
// the order entry form, which this build does not have yet: they are shown disabled; the copy
// into a new quotation works.
QCoro::Task<> QuoteBrowse(vtrgl::ThreadContext &ctx);

// The closed invoice in the Orders buffer, shown read-only with its lines: reprint, notes,
// profit (F6) and the conversion back into a quotation. Takes only GlobalRequest 2 (any other
// answers 2 at once and opens nothing); answers 1 after a conversion, else 2.
QCoro::Task<> InvoiceForm1(vtrgl::ThreadContext &ctx);

// The notes of the invoice in the Orders buffer; what is typed is never stored. Answers 2.
QCoro::Task<> InvoiceComments(vtrgl::ThreadContext &ctx);

// Cost, profit, markup and margin of an order from Glo:OrdCost, Glo:ListSubTotal and
// Glo:DiscountAmt, which the caller sets just before. Answers 2.
QCoro::Task<> ProfitMarginWindow(vtrgl::ThreadContext &ctx);

// Copies the order numbered ctx.OrdNum into a new quotation after the user's confirmation.
// Answers 1 when copied (the Orders buffer then holds the new quotation), else 2.
QCoro::Task<> CopyOrder(vtrgl::ThreadContext &ctx);

// Every serial number sold on an invoice, by serial number, leading to the closed invoice.
// Answers 2.
QCoro::Task<> InvoiceSerialBrowse(vtrgl::ThreadContext &ctx);

} // namespace vtrptd
