// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/purchasing/porules.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/keywalk.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/services/writepath.h"
#include "vtru1/tr.h"

#include <algorithm>
#include <optional>
#include <vector>

using namespace vtrgl;

namespace vtru1 {

namespace {

// Handed to addNextNumber for each round; the user is asked only after a round has ended without
// an add.
constexpr int triesPerRound = 3;

// A numbered add; after a refused round the user decides on another. The buffer holds the
// added record when true.
template <class F>
bool addNumbered(ThreadContext &ctx, File<F> &file, int key, Long F::Record::*field,
                 const typename F::Record &primed) {
    KeptBuffers kept;
    kept.keep(file);
    for (;;) {
        const NumberedAdd added =
            addNextNumber(ctx.database(), kept, file, key, field, primed, triesPerRound);
        if (added.result == NumberedAdd::Result::Added)
            return true;
        // Set before either warning below is raised, so the context already holds the status of
        // the failed round.
        ctx.setLastError(added.status);
        // A failed read ends the add with no offer to retry; only a refused number leads to the
        // question below.
        if (added.result == NumberedAdd::Result::Unread) {
            static_cast<void>(ctx.warning(Warning::RecordRetrievalError, file.def().label));
            return false;
        }
        // Retry starts another round with the same primed record; any other answer gives up and
        // nothing is added.
        if (!ctx.warning(Warning::AutoIncrementError).answered(Message::Button::Retry))
            return false;
    }
}

void tellFailure(const QString &text) {
    message(QString(), text, Message::Icon::Exclamation);
}

QString errorOf(const Status &status) {
    // The condition's number stands in when the driver gave no text, so the "Error %1" messages do
    // not show a gap.
    return status.driverMessage.isEmpty() ? QString::number(int(status.condition))
                                          : status.driverMessage;
}

// The numbers of the items of order `poNum` whose received flag is `received`.
std::optional<std::vector<Long>> itemsOf(File<POItems> &items, Long poNum, bool received) {
    // The numbers are gathered first and worked on after the walk, because receiving an item
    // clears and refills the same POItems buffer.
    std::vector<Long> found;
    const Status read = walkTogether(items, POItems::byPoNum, {poNum}, [&](File<POItems> &i) {
        if ((i.rec().RECEIVED != 0) == received)
            found.push_back(i.rec().PoiNum);
        return true;
    });
    if (!read.ok())
        return std::nullopt;
    return found;
}

// Reads the stored order of the number in the PO buffer again.
Condition rereadOrder(File<PO> &orders) {
    // The number is copied out before clear() blanks it. Edits in the PO buffer that were not
    // saved are lost here.
    const Long poNum = orders.rec().PoNum;
    orders.clear();
    orders.rec().PoNum = poNum;
    return orders.get(PO::byPoNum);
}

} // namespace

QString poCityLine(const QString &city, const QString &state, const QString &zip) {
    // "Austin  ", "TX" and "78701" give "Austin, TX 78701". The cut falls on the end of the line:
    // a city of 30 characters fills all 35 with its comma, state and blanks, and the zip is lost.
    const QString line = rightTrimmed(city) + QStringLiteral(", ") +
                         state.leftJustified(2, u' ', true) + u' ' + rightTrimmed(zip);
    return line.left(35);
}

Decimal poLineCost(const Decimal &qty, const Decimal &cost) {
    return Decimal::multiply(qty, cost, 2);
}

Decimal poOrderTotal(const QList<Decimal> &lineCosts, const Decimal &shipping) {
    // Starting from 0.00, an order without items totals its shipping alone. Lines of 10.50 and
    // 4.25 with 5.00 shipping make 14.75, then 19.75.
    Decimal sum = Decimal::fromScaled(0, 2);
    for (const Decimal &line : lineCosts)
        sum = (sum + line).rounded(2);
    return (sum + shipping).rounded(2);
}

bool refreshPOTotal(ThreadContext &ctx) {
    FileUse files(ctx);
    File<PO> &orders = files.use<PO>();
    File<POItems> &items = files.use<POItems>();
    if (!files.ok())
        return false;
    QList<Decimal> lines;
    const Status read =
        walkTogether(items, POItems::byPoNum, {Long(orders.rec().PoNum)}, [&](File<POItems> &i) {
            // The stored line cost is taken as it is, not worked out again from quantity and cost,
            // so an item has to be saved before its change shows in the total.
            lines.append(i.rec().LINECOST);
            return true;
        });
    if (!read.ok())
        return false;
    const Decimal total = poOrderTotal(lines, orders.rec().SHIPAMT);
    if (orders.rec().ORDERTOTAL == total)
        return false;
    // Only the buffer changes; writing the order is left to the caller, who learns from true that
    // there is something to write.
    orders.rec().ORDERTOTAL = total;
    return true;
}

bool PrimeNewPO(ThreadContext &ctx) {
    FileUse files(ctx);
    File<Defaults> &defaults = files.use<Defaults>();
    File<PO> &orders = files.use<PO>();
    if (!files.ok())
        return false;
    // Any answer but 0 stops the order before a number is taken. Defaults is in use by then, as
    // the ship-to block below is filled from its buffer.
    ctx.rcLong = GETCOMPANYDEFAULTS(ctx, 1);
    if (ctx.rcLong != 0) {
        message(Tr::tr("Error"), Tr::tr("Please set company defaults first"));
        return false;
    }
    const DefaultsRecord &company = defaults.rec();
    // PoNum is left unset because addNumbered fills it through the field pointer. Vendor is not
    // set either, and POVendorExists refuses the order while it is blank.
    PORecord primed;
    primed.PODATE = DateTime::today();
    primed.SHIPTO = company.COMPANYNAME;
    primed.ADDRESS = company.ADD1;
    primed.CITYSTZIP = poCityLine(company.CITY, company.STATE.padded(), company.ZIPCODE);
    primed.Status = "Open";
    primed.SHIPAMT = Decimal::fromScaled(0, 2);
    primed.ORDERTOTAL = Decimal::fromScaled(0, 2);
    return addNumbered(ctx, orders, PO::byPoNum, &PORecord::PoNum, primed);
}

bool PrimeNewPOItem(ThreadContext &ctx) {
    FileUse files(ctx);
    File<PO> &orders = files.use<PO>();
    File<POItems> &items = files.use<POItems>();
    if (!files.ok())
        return false;
    // This starts from the buffer as the caller left it: fields not set below, apart from the
    // number, pass into the new item unchanged.
    POItemsRecord primed = items.rec();
    primed.QTY = Decimal::fromInt(1);
    primed.PoNum = orders.rec().PoNum;
    primed.RECEIVED = 0;
    return addNumbered(ctx, items, POItems::byPoiNum, &POItemsRecord::PoiNum, primed);
}

void FillPOItemFromVendorProduct(ThreadContext &ctx) {
    FileUse files(ctx);
    File<PO> &orders = files.use<PO>();
    File<POItems> &items = files.use<POItems>();
    File<Products> &products = files.use<Products>();
    File<VenProds> &venProds = files.use<VenProds>();
    if (!files.ok())
        return;
    POItemsRecord &item = items.rec();
    if (item.PartNum.str().isEmpty()) {
        item.VenPartNum = QString();
        item.Cost = Decimal::fromScaled(0, 2);
        return;
    }
    products.clear();
    products.rec().PartNum = item.PartNum;
    // A part no product carries has no cost to take.
    const bool known = products.get(Products::byPartNum) == Condition::Ok;
    // Vendor and part together are the key, so the same part may carry a different number for each
    // vendor.
    venProds.clear();
    venProds.rec().Vendor = orders.rec().Vendor;
    venProds.rec().PartNum = item.PartNum;
    // Cleared again after a miss, so that the key just filled in does not linger and the item gets
    // a blank vendor part number. The cost does not depend on this lookup: a known product the
    // vendor does not list still gives its COST.
    if (venProds.get(VenProds::byVendorPartNum) != Condition::Ok)
        venProds.clear();
    item.VenPartNum = venProds.rec().VenPartNum;
    item.Cost = known ? Decimal(products.rec().COST) : Decimal::fromScaled(0, 2);
}

bool POVendorExists(ThreadContext &ctx) {
    FileUse files(ctx);
    File<PO> &orders = files.use<PO>();
    File<Vendors> &vendors = files.use<Vendors>();
    if (!files.ok())
        return false;
    // A blank name goes straight to the message without a lookup. On true, the Vendors buffer
    // holds the vendor that was found.
    if (!orders.rec().Vendor.str().isEmpty()) {
        vendors.clear();
        vendors.rec().Name = orders.rec().Vendor;
        if (vendors.get(Vendors::byName) == Condition::Ok)
            return true;
    }
    message(Tr::tr("Error"), Tr::tr("Please select an existing vendor."),
            Message::Icon::Exclamation);
    return false;
}

bool POItemQuantityKept(ThreadContext &ctx) {
    FileUse files(ctx);
    File<POItems> &items = files.use<POItems>();
    if (!files.ok())
        return false;
    // The edits go on to their save watched as the form read them.
    KeptBuffers edited;
    // The POItems buffer is borrowed to read the stored row, so the edits are kept first and must
    // be given back before any return below.
    edited.keep(items);
    const POItemsRecord edit = items.rec();
    items.clear();
    items.rec().PoiNum = edit.PoiNum;
    const bool stored = items.get(POItems::byPoiNum) == Condition::Ok;
    const POItemsRecord was = items.rec();
    edited.giveBack();
    // An item not yet stored, one not received or one with an unchanged quantity passes. The
    // received flag is taken from the stored row, not from the edited one.
    if (!stored || was.RECEIVED == 0 || was.QTY == edit.QTY)
        return true;
    items.rec().QTY = was.QTY;
    // The edited cost stays and only the quantity goes back: received with 5, changed to 7 at a
    // cost of 2.00, the item returns to 5 and a line cost of 10.00.
    items.rec().LINECOST = poLineCost(was.QTY, edit.Cost);
    message(Tr::tr("Error"),
            Tr::tr("This item has been received, so its quantity cannot be changed."),
            Message::Icon::Exclamation);
    return false;
}

Decimal onOrderAfter(Request request, const Decimal &onOrder, const Decimal &oldQty,
                     const Decimal &qty) {
    const Decimal zero = Decimal::fromScaled(0, 2);
    const Decimal off = request == Request::Insert ? zero : oldQty;
    // Changing an item from 4 to 6 turns 10 on order into 12. With 3 on order, taking 4 off stops
    // at 0 and the result is 6, not 5. An insert takes nothing off.
    const Decimal remaining = std::max(onOrder - off, zero);
    return request == Request::Delete ? remaining : remaining + qty;
}

bool AdjustOnOrderForPOItem(ThreadContext &ctx, Request request, const Decimal &oldQty) {
    FileUse files(ctx);
    File<POItems> &items = files.use<POItems>();
    File<Products> &products = files.use<Products>();
    if (!files.ok() || items.rec().RECEIVED != 0)
        return true;
    products.clear();
    products.rec().PartNum = items.rec().PartNum;
    if (products.get(Products::byPartNum) != Condition::Ok)
        return true;
    // The new quantity comes from the item buffer, but the old one has to be passed in, since the
    // saved item no longer holds it.
    products.rec().OnOrder = onOrderAfter(request, products.rec().OnOrder, oldQty, items.rec().QTY);
    if (products.put() == Condition::Ok)
        return true;
    // The item is saved already: the user learns which count to set by hand.
    message(Tr::tr("Error"),
            Tr::tr("Error %1 updating the quantity on order of part %2.")
                .arg(errorOf(products.status()), rightTrimmed(items.rec().PartNum)),
            Message::Icon::Exclamation);
    return false;
}

bool MarkPOItemReceived(ThreadContext &ctx, bool received) {
    FileUse files(ctx);
    File<POItems> &items = files.use<POItems>();
    File<Products> &products = files.use<Products>();
    if (!files.ok())
        return false;
    // Copied out because the buffer is cleared inside the transaction, and the failure message
    // needs the number as well.
    const Long poiNum = items.rec().PoiNum;
    KeptBuffers kept;
    kept.keep(items);
    kept.keep(products);
    // The work answers with no status when it succeeded and with the failing one otherwise. The
    // last function turns a fault of the transaction itself into a status too, so every failure
    // ends in the one message below.
    const std::optional<Status> failed = writeInOneTransaction(
        ctx.database(), kept, LostConnection::AsItFailed,
        [&]() -> std::optional<Status> {
            // Read inside the transaction: another station may have marked it meanwhile.
            items.clear();
            items.rec().PoiNum = poiNum;
            if (items.get(POItems::byPoiNum) != Condition::Ok)
                return items.status();
            // Already marked as asked: nothing is written, no stock moves, and the caller still
            // gets true.
            if ((items.rec().RECEIVED != 0) == received)
                return std::nullopt;
            // The stored quantity is what moves, not one that the caller's buffer may have held.
            const Decimal qty = items.rec().QTY;
            products.clear();
            products.rec().PartNum = items.rec().PartNum;
            if (products.get(Products::byPartNum) == Condition::Ok) {
                ProductsRecord &p = products.rec();
                if (received) {
                    p.OnHand = p.OnHand + qty;
                    // With 5 on hand and 3 on order, receiving 4 gives 9 on hand and 0 on order
                    // rather than -1.
                    p.OnOrder = std::max(p.OnOrder - qty, Decimal::fromScaled(0, 2));
                } else {
                    // Taken back off the shelf, it may leave on hand below 0.
                    p.OnHand = p.OnHand - qty;
                    // A count below 0 is treated as 0 before the quantity goes back on: 3 and 4
                    // make 7, while -2 and 4 make 4, not 2.
                    p.OnOrder = std::max(p.OnOrder + qty, qty);
                }
                if (products.put() != Condition::Ok)
                    return products.status();
            } else if (products.condition() != Condition::NotFound) {
                // Only a failed read stops here. A part without a product falls through, and its
                // item is marked with no counts moved.
                return products.status();
            }
            items.rec().RECEIVED = received ? 1 : 0;
            if (items.put() != Condition::Ok)
                return items.status();
            return std::nullopt;
        },
        [](TransactionFault, const Status &status) { return status; });
    if (!failed)
        return true;
    tellFailure(Tr::tr("Error %1 receiving item %2").arg(errorOf(*failed)).arg(poiNum));
    return false;
}

bool ReceiveEntirePO(ThreadContext &ctx) {
    FileUse files(ctx);
    File<PO> &orders = files.use<PO>();
    File<POItems> &items = files.use<POItems>();
    // Asked for up front, so that a Products file that cannot be used stops the whole receipt
    // before the first item is marked.
    files.use<Products>();
    if (!files.ok())
        return false;
    const Long poNum = orders.rec().PoNum;
    if (rereadOrder(orders) != Condition::Ok) {
        tellFailure(Tr::tr("Error %1 getting PO#%2").arg(errorOf(orders.status())).arg(poNum));
        return false;
    }
    const std::optional<std::vector<Long>> toReceive = itemsOf(items, poNum, false);
    if (!toReceive) {
        ctx.setLastError(items.status());
        static_cast<void>(ctx.warning(Warning::RecordRetrievalError, items.def().label));
        return false;
    }
    bool allReceived = true;
    // Each item has its own transaction and a failure does not end the loop: if the second of
    // three fails, the first and third stay received and the order is not closed. An order with
    // nothing to receive skips the loop and is closed.
    for (const Long poiNum : *toReceive) {
        items.clear();
        // The number is enough, as MarkPOItemReceived reads the rest of the item itself.
        items.rec().PoiNum = poiNum;
        if (!MarkPOItemReceived(ctx, true))
            allReceived = false;
    }
    // An item left unreceived keeps the order open; its failure was told.
    if (!allReceived)
        return false;
    // The order is read again so that "Closed" goes onto the row as it stands after the items were
    // received. A failed read or write both lead to the message below.
    if (rereadOrder(orders) == Condition::Ok) {
        orders.rec().Status = "Closed";
        if (orders.put() == Condition::Ok)
            return true;
    }
    tellFailure(Tr::tr("Error %1 Updating PO %2").arg(errorOf(orders.status())).arg(poNum));
    return false;
}

void SetPOStatusOnClose(ThreadContext &ctx) {
    FileUse files(ctx);
    File<PO> &orders = files.use<PO>();
    File<POItems> &items = files.use<POItems>();
    if (!files.ok())
        return;
    const std::optional<std::vector<Long>> left = itemsOf(items, orders.rec().PoNum, false);
    // Items that could not be read must not pass for none left, so the status stays as it is.
    if (!left)
        return;
    // Only "Open" and "Closed" are exchanged; an order with any other status keeps it. An order
    // without items counts as having none left, so an open one is closed.
    const QString status = rightTrimmed(orders.rec().Status);
    const char *wanted = nullptr;
    if (left->empty() && status == u"Open")
        wanted = "Closed";
    else if (!left->empty() && status == u"Closed")
        wanted = "Open";
    // The reread comes only once a change is due, and it replaces what the PO buffer held; without
    // one, the buffer is left alone.
    if (!wanted || rereadOrder(orders) != Condition::Ok)
        return;
    orders.rec().Status = wanted;
    static_cast<void>(orders.put());
}

} // namespace vtru1
