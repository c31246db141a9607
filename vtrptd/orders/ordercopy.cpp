// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/orders/ordercopy.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/services/keywalk.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/services/writepath.h"
#include "vtrptd/tr.h"

#include <optional>

using namespace vtrgl;

namespace vtrptd {

namespace {

// Reads the order ctx.OrdNum into the buffer; the error stays with the thread.
Condition readOrder(ThreadContext &ctx, File<Orders> &orders) {
    // Emptied first so that the order number is the only value set when the read by that key
    // starts.
    orders.clear();
    orders.rec().OrdNum = ctx.OrdNum;
    return orders.get(Orders::byOrdNum);
}

// Why the copy did not go, told after the rollback: `text`, or the failed read of the order.
struct NotCopied {
    // Empty when orderUnread is set; the message then comes from the standard warning.
    QString text;
    bool orderUnread = false;
};

// Adds the order's lines to the order `newOrder` under the next line numbers.
std::optional<NotCopied> copyLines(File<IteRef> &sourceLines, File<ItemsOrd> &lines, Long ordNum,
                                   Long newOrder) {
    // Source lines are read through IteRef and new ones added through ItemsOrd, so adding a line
    // does not disturb the record the walk stands on.
    std::optional<NotCopied> failed;
    const Status read = walkTogether(sourceLines, IteRef::byOrdNum, {ordNum}, [&](auto &source) {
        // Asked again for every line because the pass before has just added one. With 540 as the
        // highest, two copied lines become 541 and 542.
        Long highest = 0;
        if (highestNumber(lines, ItemsOrd::byIteNum, &ItemsOrdRecord::IteNum, highest) !=
            Condition::Ok) {
            failed = NotCopied{vtrptd::Tr::tr("Error getting new item number")};
            return false;
        }
        // The whole record is copied first and the two numbers are set after it; the other way
        // round, the copy would bring the old numbers back.
        lines.rec() = source.rec();
        lines.rec().IteNum = highest + 1;
        lines.rec().OrdNum = newOrder;
        if (lines.add() != Condition::Ok)
            failed = NotCopied{vtrptd::Tr::tr("Error adding new item")};
        // False ends the walk at the first line that could not be added.
        return !failed;
    });
    // Reached when the walk itself failed to read; a failure from the callback has already set its
    // own text.
    if (!read.ok() && !failed)
        return NotCopied{vtrptd::Tr::tr("Error adding new item")};
    return failed;
}

} // namespace

// Expects the order's number in ctx.OrdNum. On success the record stays in the Orders buffer.
bool readOrderToCopy(ThreadContext &ctx) {
    FileUse files(ctx);
    File<Orders> &orders = files.use<Orders>();
    if (!files.ok())
        return false;
    if (readOrder(ctx, orders) == Condition::Ok)
        return true;
    // The warning's answer is not needed: the result is false whatever the user presses.
    static_cast<void>(ctx.warning(Warning::RecordRetrievalError, orders.def().label));
    return false;
}

// Only asks; CopyOrderRecords starts without a question of its own.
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
    // The Orders buffer is overwritten several times below, so its present content is kept for the
    // case of failure.
    KeptBuffers shown;
    shown.keep(orders);

    const auto copy = [&]() -> std::optional<NotCopied> {
        // The stored order is what is copied: the window may have shown it a while ago.
        if (readOrder(ctx, orders) != Condition::Ok) {
            // The warning is shown only after the rollback, so the error of this read is saved
            // now.
            ctx.saveFileError();
            return NotCopied{{}, true};
        }
        // Taken out of the buffer because finding the highest number works on the same file and
        // may replace the record. It is put back before the new values are set.
        const OrdersRecord source = orders.rec();
        Long highest = 0;
        if (highestNumber(orders, Orders::byOrdNum, &OrdersRecord::OrdNum, highest) !=
            Condition::Ok)
            return NotCopied{vtrptd::Tr::tr("No Orders to copy")};
        // If the highest order is 1200, the copy becomes 1201. The number is found inside the
        // transaction that adds it.
        const Long newOrder = highest + 1;
        const Long now = DateTime::today();
        orders.rec() = source;
        orders.rec().OrdNum = newOrder;
        // Set after the source record is copied in, so the copy of an invoice also starts as a
        // quotation without an invoice number.
        orders.rec().Status = "Q";
        orders.rec().InvoiceNum = 0;
        orders.rec().ENTRYDATE = now;
        orders.rec().LASTMODDATE = now;
        orders.rec().OrdDate = now;
        if (orders.add() != Condition::Ok)
            return NotCopied{vtrptd::Tr::tr("Error adding new order")};
        // ctx.OrdNum still names the source order here; only the buffer has the new number.
        return copyLines(sourceLines, lines, ctx.OrdNum, newOrder);
    };
    // The function passed last turns a fault of the transaction itself into the same kind of
    // result as a failed step, so one place below reports both.
    const std::optional<NotCopied> failed =
        writeInOneTransaction(ctx.database(), shown, LostConnection::AsItFailed, copy,
                              [](TransactionFault fault, const Status &) {
                                  if (fault == TransactionFault::NotStarted)
                                      return NotCopied{vtrptd::Tr::tr("Files cannot be locked")};
                                  return NotCopied{vtrptd::Tr::tr("Error adding new order")};
                              });
    if (!failed) {
        message(vtrptd::Tr::tr("SUCCESS"), vtrptd::Tr::tr("Order copied successfully"));
        return true;
    }
    // An unreadable order has no text of its own and gets the standard warning; other failures
    // show the text they brought.
    if (failed->orderUnread)
        static_cast<void>(ctx.warning(Warning::RecordRetrievalError, orders.def().label));
    else
        message({}, failed->text);
    return false;
}

} // namespace vtrptd
