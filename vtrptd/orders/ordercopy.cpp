// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/orders/ordercopy.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/services/messages.h"
#include "vtrptd/tr.h"

using namespace vtrgl;

namespace vtrptd {

namespace {

// Reads the order ctx.OrdNum into the buffer; the error stays with the thread.
Condition readOrder(ThreadContext &ctx, File<Orders> &orders) {
    orders.clear();
    orders.rec().OrdNum = ctx.OrdNum;
    return orders.get(Orders::byOrdNum);
}

} // namespace

bool readOrderToCopy(ThreadContext &ctx) {
    FileUse files(ctx);
    File<Orders> &orders = files.use<Orders>();
    if (!files.ok())
        return false;
    if (readOrder(ctx, orders) == Condition::Ok)
        return true;
    static_cast<void>(ctx.warning(Warning::RecordRetrievalError, orders.def().label));
    return false;
}

bool copyOrderConfirmed() {
    return message(vtrptd::Tr::tr("Are you sure?"),
                   vtrptd::Tr::tr("Are you sure you want to copy this order?"),
                   Message::Icon::Question, Message::Button::Yes | Message::Button::No,
                   Message::Button::Yes) == code(Message::Button::Yes);
}

bool CopyOrderRecords(ThreadContext &ctx) {
    FileUse files(ctx);
    File<IteRef> &sourceLines = files.use<IteRef>();
    File<ItemsOrd> &lines = files.use<ItemsOrd>();
    File<Orders> &orders = files.use<Orders>();
    if (!files.ok())
        return false;
    const OrdersRecord shown = orders.rec();
    const RecordFile::Watch shownWatch = orders.watch();

    const auto putBack = [&] {
        orders.rec() = shown;
        orders.restoreWatch(shownWatch);
    };

    Transaction t(ctx.database());
    // Nothing is shown while the transaction is open: roll back first, then tell.
    const auto fail = [&](const QString &text) {
        t.rollback();
        putBack();
        message({}, text);
        return false;
    };
    if (!t.started()) {
        message({}, vtrptd::Tr::tr("Files cannot be locked"));
        return false;
    }

    // The stored order is what is copied: the window may have shown it a while ago.
    if (readOrder(ctx, orders) != Condition::Ok) {
        ctx.saveFileError();
        t.rollback();
        putBack();
        static_cast<void>(ctx.warning(Warning::RecordRetrievalError, orders.def().label));
        return false;
    }
    const OrdersRecord source = orders.rec();

    Long highest = 0;
    if (highestNumber(orders, Orders::byOrdNum, &OrdersRecord::OrdNum, highest) != Condition::Ok)
        return fail(vtrptd::Tr::tr("No Orders to copy"));
    const Long newOrder = highest + 1;
    const Long now = DateTime::today();
    orders.rec() = source;
    orders.rec().OrdNum = newOrder;
    orders.rec().Status = "Q";
    orders.rec().InvoiceNum = 0;
    orders.rec().ENTRYDATE = now;
    orders.rec().LASTMODDATE = now;
    orders.rec().OrdDate = now;
    if (orders.add() != Condition::Ok)
        return fail(vtrptd::Tr::tr("Error adding new order"));

    const Unfiltered allSourceLines(sourceLines);
    sourceLines.clear();
    sourceLines.rec().OrdNum = ctx.OrdNum;
    Condition c = sourceLines.setAt(IteRef::byOrdNum);
    while (c == Condition::Ok) {
        c = sourceLines.next();
        if (c != Condition::Ok || sourceLines.rec().OrdNum != ctx.OrdNum)
            break;
        if (highestNumber(lines, ItemsOrd::byIteNum, &ItemsOrdRecord::IteNum, highest) !=
            Condition::Ok)
            return fail(vtrptd::Tr::tr("Error getting new item number"));
        lines.rec() = sourceLines.rec();
        lines.rec().IteNum = highest + 1;
        lines.rec().OrdNum = newOrder;
        if (lines.add() != Condition::Ok)
            return fail(vtrptd::Tr::tr("Error adding new item"));
    }
    if (c != Condition::Ok && c != Condition::NoRecord)
        return fail(vtrptd::Tr::tr("Error adding new item"));

    if (!t.commit().ok())
        return fail(vtrptd::Tr::tr("Error adding new order"));
    message(vtrptd::Tr::tr("SUCCESS"), vtrptd::Tr::tr("Order copied successfully"));
    return true;
}

} // namespace vtrptd
