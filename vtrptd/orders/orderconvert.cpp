// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/orders/orderconvert.h"

#include "vtrgl/core/text.h"
#include "vtrgl/records/applied.h"
#include "vtrgl/records/charges.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/records/products.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/keywalk.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/services/receivables.h"
#include "vtrgl/services/writepath.h"
#include "vtrptd/tr.h"

#include <optional>

using namespace vtrgl;

namespace vtrptd {

namespace {

using Failure = std::optional<QString>;

// The line is undelivered and its quantity goes back to its product's stock.
Failure restoreLine(File<ItemsOrd> &line, File<Products> &products) {
    // QTY itself is not changed: the amount given back to stock below is read from it.
    line.rec().QTYDELIVERED = Decimal::fromScaled(0, 2);
    if (line.put() != Condition::Ok)
        return vtrptd::Tr::tr("Error Updating Items Ordered File");
    // The record is emptied first so that only the part number is set when the product is looked
    // up.
    products.clear();
    products.rec().PartNum = line.rec().PartNum;
    // Kept in a variable because a missing product is accepted while any other failed read stops
    // the conversion.
    const Condition found = products.get(Products::byPartNum);
    // A product deleted since the sale has no stock to take the quantity back.
    if (found == Condition::NotFound || (found == Condition::Ok && !products.rec().ADJUSTSTOCK))
        return std::nullopt;
    if (found != Condition::Ok)
        return vtrptd::Tr::tr("Error Products File");
    // With 4.00 on hand, a line of 3.00 leaves 7.00. The product is read anew for each line, so a
    // second line of 2.00 for the same part starts from 7.00 and leaves 9.00.
    products.rec().OnHand = products.rec().OnHand.value() + line.rec().QTY.value();
    if (products.put() != Condition::Ok)
        return vtrptd::Tr::tr("Error Products File");
    return std::nullopt;
}

// Walks the lines of one order and stops at the first that fails, because the callback then
// answers false. Lines already restored are undone by the caller's transaction, not here.
Failure restoreLines(File<ItemsOrd> &lines, File<Products> &products, Long ordNum) {
    Failure failed;
    const Status read = walkTogether(lines, ItemsOrd::byOrdNum, {ordNum}, [&](auto &line) {
        failed = restoreLine(line, products);
        return !failed;
    });
    // A failure inside the callback has its own text and is kept; this covers a walk that could
    // not read the lines.
    if (!read.ok() && !failed)
        return vtrptd::Tr::tr("Error Updating Items Ordered File");
    return failed;
}

} // namespace

// Only asks. ConvertInvoiceToQuote does not ask again, so the caller must do so first.
bool convertToQuoteConfirmed() {
    const QString text =
        vtrptd::Tr::tr("Converting an Invoice to a Quote will add all quantities sold "
                       "on this invoice back into Inventory.  Any payments made on "
                       "this invoice will become customer credits.") +
        u'|' + vtrptd::Tr::tr("Do you want to Continue?");
    return message(vtrptd::Tr::tr("Convert back to Quote"), text, Message::Icon::Question,
                   Message::Button::Yes | Message::Button::No,
                   Message::Button::No) == code(Message::Button::Yes);
}

bool ConvertInvoiceToQuote(ThreadContext &ctx) {
    FileUse files(ctx);
    File<Orders> &orders = files.use<Orders>();
    File<ItemsOrd> &lines = files.use<ItemsOrd>();
    File<Products> &products = files.use<Products>();
    // Not used by name below, but opened now so that a file that cannot be opened ends the
    // conversion before anything is written.
    files.use<Charges>();
    files.use<Payments>();
    files.use<Applied>();
    if (!files.ok())
        return false;
    // Holds the Orders buffer as the caller had it, for putting back if the transaction fails.
    KeptBuffers shown;
    shown.keep(orders);
    // The steps of the transaction: order, then lines and stock, then the invoice's charge. A
    // returned text means failure and undoes them all; nullopt lets them stand.
    const auto converted = [&]() -> Failure {
        orders.clear();
        orders.rec().OrdNum = ctx.OrdNum;
        if (orders.get(Orders::byOrdNum) != Condition::Ok)
            return vtrptd::Tr::tr("Error getting current order");
        // Another station (or an earlier conversion) may have turned it back already: its stock
        // must not come back twice.
        if (!sameTextIgnoringCase(orders.rec().Status.str(), u"I") || orders.rec().InvoiceNum <= 0)
            return vtrptd::Tr::tr("This order is no longer an invoice.  Nothing was changed.");
        // Saved before the record's number is set to 0, because the charge is withdrawn by it
        // further down. For invoice 1207 the global holds 1207 while the order is stored with 0.
        globals().InvoiceNum = orders.rec().InvoiceNum;
        orders.rec().Status = "Q";
        orders.rec().InvoiceNum = 0;
        orders.rec().DOWNPAYMENT = Decimal::fromScaled(0, 2);
        if (orders.put() != Condition::Ok)
            return vtrptd::Tr::tr("Error Updating Orders File");
        if (Failure failed = restoreLines(lines, products, orders.rec().OrdNum))
            return failed;
        const ReceivablesPosting withdrawn = withdrawInvoiceCharge(ctx, globals().InvoiceNum);
        if (!withdrawn.ok())
            return withdrawn.errorText();
        return std::nullopt;
    };
    // The last argument supplies the text when the transaction itself fails and not one of the
    // steps above.
    const Failure failed =
        writeInOneTransaction(ctx.database(), shown, LostConnection::AsItFailed, converted,
                              [](TransactionFault fault, const Status &) -> QString {
                                  if (fault == TransactionFault::NotStarted)
                                      return vtrptd::Tr::tr("Files cannot be locked");
                                  return vtrptd::Tr::tr("Error Updating Orders File");
                              });
    // Shown only after the transaction has ended, so it is not held open while the box waits for
    // the user.
    if (failed)
        message(vtrptd::Tr::tr("ERROR"), *failed, Message::Icon::Exclamation);
    return !failed;
}

} // namespace vtrptd
