// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/launcher.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/threadcontext.h"

#include <qcoro/qcorotask.h>

// The windows of closed invoices: the invoice list, the closed invoice with its notes and the
// profit figures, the copy of an order into a new quotation and the search of invoices by serial
// number. They pass the order in the thread's Orders buffer and Glo:OrdNum (ctx.OrdNum).

namespace vtrptd {

// The invoices (status I), single-instance. Started by the frame on a thread of its own;
// answers Cancelled.
QCoro::Task<> InvoiceBrowse(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher InvoiceBrowseLauncher{
    .procedure = "InvoiceBrowse", .start = InvoiceBrowse, .singleInstance = "InvoiceList"};

// The quotations (status Q), single-instance: Insert, Change and Delete open the order entry
// form; the copy makes a new quotation of the highlighted one.
QCoro::Task<> QuoteBrowse(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher QuoteBrowseLauncher{
    .procedure = "QuoteBrowse", .start = QuoteBrowse, .singleInstance = "QuoteList"};

// The closed invoice in the Orders buffer, shown read-only with its lines: reprint, notes,
// profit (F6) and the conversion back into a quotation. Takes only Change (any other request
// answers Cancelled at once and opens nothing); answers Completed after a conversion, else
// Cancelled.
QCoro::Task<> InvoiceForm1(vtrgl::ThreadContext &ctx);

// The notes of the invoice in the Orders buffer; what is typed is never stored. Answers
// Cancelled.
QCoro::Task<> InvoiceComments(vtrgl::ThreadContext &ctx);

// Cost, profit, markup and margin of an order from Glo:OrdCost, Glo:ListSubTotal and
// Glo:DiscountAmt, which the caller sets just before. Answers Cancelled.
QCoro::Task<> ProfitMarginWindow(vtrgl::ThreadContext &ctx);

// Copies the order numbered ctx.OrdNum into a new quotation after the user's confirmation.
// Answers Completed when copied (the Orders buffer then holds the new quotation), else
// Cancelled.
QCoro::Task<> CopyOrder(vtrgl::ThreadContext &ctx);

// Every serial number sold on an invoice, by serial number, leading to the closed invoice.
// Answers Cancelled.
QCoro::Task<> InvoiceSerialBrowse(vtrgl::ThreadContext &ctx);

// --- Order entry ------------------------------------------------------------------------------
// The order being written lives in the thread's Orders buffer with its lines in ITEQ and their
// serial numbers in SERQ until a save writes it.

// The order entry form "Quotation Form", called by the quotation list with Insert (a new
// quotation), Change (the order in the Orders buffer) or Delete (it, with its lines and serial
// numbers, in one transaction). Answers Completed once a save or the delete completed, else
// Cancelled.
QCoro::Task<> QuoteForm1(vtrgl::ThreadContext &ctx);

// The header of the order in the Orders buffer, edited in place; Completed for OK, Cancelled
// puts it back.
QCoro::Task<> QuoteDetails(vtrgl::ThreadContext &ctx);

// The order's notes, edited in the Orders buffer; written by the next save.
QCoro::Task<> QuoteComments(vtrgl::ThreadContext &ctx);

// One line of the order: Insert for a new (blank) line, Change to change `line`. The line is
// priced by the class in Glo:PriceClass as it stands when the form opens. Answers Completed with
// `line` edited (its position kept), Cancelled with `line` as it was.
QCoro::Task<> ItemOrdForm(vtrgl::ThreadContext &ctx, vtrgl::OrderLineQueueEntry &line);

// The notes of the line in the thread's ItemsOrd buffer, while ItemOrdForm edits it.
QCoro::Task<> ItemComments(vtrgl::ThreadContext &ctx);

// The serial numbers of one line in SERQ1, with Glo:PartNum shown; Completed when saved,
// Cancelled otherwise.
QCoro::Task<> QuoteSerialList(vtrgl::ThreadContext &ctx);
// One serial number: Insert for a new one, Change to change `serial`; Completed when saved.
QCoro::Task<> SerialNumberForm(vtrgl::ThreadContext &ctx, vtrgl::LineSerialQueueEntry &serial);

} // namespace vtrptd
