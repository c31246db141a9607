// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/services/threadcontext.h"

// Turning a closed invoice back into a quotation: the rules behind the invoice view's
// "Convert to Quote".

namespace vtrptd {

// The question before the conversion: true on Yes.
bool convertToQuoteConfirmed();

// Undoes, in one transaction over Orders, ItemsOrd, Products, Charges, Payments and Applied,
// what saving the order ctx.OrdNum as an invoice did: the order becomes a quotation (status Q,
// no invoice number, no down payment), its lines are undelivered, their quantities go back to
// the stock of products that adjust stock, and the invoice's charge goes, giving what was
// applied to it back to its payments. An order that is no longer an invoice is refused, so
// stock is given back once. On success the Orders buffer holds the quotation. On failure the
// transaction has been rolled back, an "ERROR" box has said why, and the Orders buffer is as
// it was.
bool ConvertInvoiceToQuote(vtrgl::ThreadContext &ctx);

} // namespace vtrptd
