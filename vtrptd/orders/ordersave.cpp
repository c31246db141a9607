// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/orders/ordersave.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/records/applied.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/products.h"
#include "vtrgl/records/serials.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/custbalance.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/keywalk.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/services/receivables.h"
#include "vtrgl/services/writepath.h"
#include "vtrptd/tr.h"

#include <algorithm>
#include <optional>

using namespace vtrgl;

namespace vtrptd {

namespace {

// Saves the order in the Orders buffer with its queued lines, as a quotation or an invoice, in one
// transaction. SaveOrder opens the files and loops: an invoice first goes through
// OrderSave::askInvoice for number, payment and credit limit, then OrderSave::write makes a fresh
// Save for every attempt. Save::writeAll writes the order first, because the lines take their
// order number from ctx.OrdNum, then the lines with serial numbers and stock, then the charge. A
// failure travels up as an Attempt, which is empty on success; its kind and key decide between
// another attempt, another invoice number and giving up with the buffer restored.
Decimal zero() {
    return Decimal::fromScaled(0, 2);
}

// The highest value of `field` at the high end of an ascending key; 0 for an empty key.
template <class F> Status highestOn(File<F> &file, int key, Long F::Record::*field, Long &highest) {
    const Condition c = highestNumber(file, key, field, highest);
    // An empty file is no error: highestNumber has set `highest` to 0, so numbering starts at 1.
    return c == Condition::Ok || c == Condition::NoRecord ? Status{} : file.status();
}

using Attempt = std::optional<WriteFailure>;

WriteFailure refused(const QString &text) {
    return WriteFailure::refused(text);
}

QString orderWriteError(Condition c) {
    return vtrptd::Tr::tr("Error adding/updating Orders.tps.:%1").arg(number(c));
}

// The order's own add or write failed.
WriteFailure orderWriteFailed(const RecordFile &orders) {
    // A duplicate keeps its key, since OrderSave::write offers a retry for that kind alone; other
    // conditions become plain text.
    if (orders.condition() == Condition::DuplicateKey)
        return WriteFailure::duplicate(orders.duplicateKey());
    return refused(orderWriteError(orders.condition()));
}

// The files and working values of one save.
struct Save {
    ThreadContext &ctx;
    SaveOrderDialogs &dialogs;
    bool invoice;
    Request request;
    File<Orders> &orders;
    File<ItemsOrd> &lines;
    File<IteRef> &otherLines;
    File<Serials> &serials;
    File<Products> &products;
    const DefaultsRecord &company;
    // The lines as this attempt numbers them; the form's queue gets the numbers on commit.
    QList<OrderLineQueueEntry> numbered;
    const QList<SerialQueueEntry> &serialNumbers;
    // Null unless the invoice has a down payment. It points into the OrderSave, which outlives
    // every attempt.
    const PaymentsRecord *initialPayment = nullptr;
    // The user left the invoice number the dialog proposed: the save numbers the invoice.
    bool numberTheInvoice = false;
    // The highest line number of every order, once read: writers take turns, so only this
    // save's own lines move it on.
    Long highestLine = -1;

    // Deletes the stored lines of the order with their serial numbers.
    Attempt removeOldLines(Long ordNum) {
        const QString linesFailed =
            vtrptd::Tr::tr("Error deleting items in ItemsOrd.tps.  Please repair database.");
        Attempt failure;
        // The serial numbers go before their line because they are found through its IteNum.
        // Returning false from either callback ends that walk, and `failure` carries the reason
        // out of both.
        const Status read = walkTogether(lines, ItemsOrd::byOrdNum, {ordNum}, [&](auto &line) {
            const Status serialsRead =
                walkTogether(serials, Serials::byIteNum, {line.rec().IteNum}, [&](auto &serial) {
                    if (serial.remove() == Condition::Ok)
                        return true;
                    failure = refused(vtrptd::Tr::tr("Error deleting Serial Numbers in "
                                                     "Serials.tps.  Please repair database."));
                    return false;
                });
            // The order of the tests matters: a message already set by the inner walk is kept, and
            // the line is removed only when its serial numbers were read and deleted without
            // error.
            if (!failure && (!serialsRead.ok() || line.remove() != Condition::Ok))
                failure = refused(linesFailed);
            return !failure;
        });
        // Catches a walk that broke off on a read error of its own, when no callback had set a
        // failure.
        if (!read.ok() && !failure)
            failure = refused(linesFailed);
        return failure;
    }

    // The proposal was read before the transaction and another station may have taken it
    // since; inside the transaction the next free number stays free until the commit.
    Attempt takeInvoiceNumber() {
        Long invoiceNum = 0;
        Status read = NextInvoiceNumber(ctx, invoiceNum);
        // A number that is free among the orders may still be taken among the charges, and
        // writeCharge would then fail as a duplicate.
        if (read.ok())
            read = skipInvoiceNumbersOfCharges(ctx, orders.rec().CustName.str(), invoiceNum);
        if (!read.ok())
            return refused(orderWriteError(read.condition));
        orders.rec().InvoiceNum = invoiceNum;
        return std::nullopt;
    }

    Attempt writeOrder() {
        OrdersRecord &order = orders.rec();
        // Set before the two paths part, so that the copy made for a changed order carries the new
        // date too.
        order.LASTMODDATE = DateTime::today();
        if (request == Request::Insert) {
            Long ordNum = 0;
            if (!NextOrderNumber(ctx, ordNum).ok())
                return orderWriteFailed(ctx.file<OrderRef>());
            // writeLine stores the lines under ctx.OrdNum, so it must be set before the first line
            // is written. SaveOrder puts the former value back if the save does not complete.
            ctx.OrdNum = ordNum;
            order.OrdNum = ordNum;
            if (orders.add() != Condition::Ok)
                return orderWriteFailed(orders);
            return std::nullopt;
        }
        dialogs.showStep(vtrptd::Tr::tr("Removing Old Order Information"));
        ctx.OrdNum = order.OrdNum;
        // Finding the stored order below reads it into this same buffer, so the edited values are
        // set aside first.
        const OrdersRecord edited = order;
        orders.clear();
        orders.rec().OrdNum = ctx.OrdNum;
        // From here the buffer holds the stored order. The status tested next is therefore the one
        // on file, not the "I" that askInvoice may have put into the edited copy.
        if (orders.get(Orders::byOrdNum) != Condition::Ok)
            return refused(vtrptd::Tr::tr("Error locating original order"));
        // Another station may have invoiced the quotation since the form read it; its stock
        // and charge are booked, so the quotation must not overwrite it.
        if (orders.rec().Status == QStringLiteral("I"))
            return refused(vtrptd::Tr::tr("Quote %1 has been saved as invoice %2 at another "
                                          "station.  The quote was not saved.")
                               .arg(ctx.OrdNum)
                               .arg(orders.rec().InvoiceNum));
        // The old lines are removed and all queued lines added anew, so a line deleted in the form
        // needs no handling of its own.
        if (Attempt failed = removeOldLines(ctx.OrdNum))
            return failed;
        dialogs.showStep(vtrptd::Tr::tr("Saving Order Information"));
        // The edited values go over the stored record just read, and put() rewrites it.
        // removeOldLines works on the ItemsOrd and Serials buffers and leaves this one in place.
        orders.rec() = edited;
        if (orders.put() != Condition::Ok)
            return orderWriteFailed(orders);
        return std::nullopt;
    }

    Attempt writeLine(OrderLineQueueEntry &entry) {
        dialogs.showStep(vtrptd::Tr::tr("Saving Items Ordered"));
        // The product is needed for its cost and stock, but it is looked up for quotations as
        // well: a line whose part is not on file fails the whole save.
        products.clear();
        products.rec().PartNum = entry.PARTNUM.str();
        if (products.get(Products::byPartNum) != Condition::Ok)
            return refused(vtrptd::Tr::tr(
                "Error finding inventory records (Products).  Please repair database."));
        const QString addFailed =
            vtrptd::Tr::tr("Error adding records to ItemsOrd.tps.  Please repair database.");
        // A line loaded from file keeps its number; 0 marks a new one. The highest number is read
        // through IteRef, so the ItemsOrd buffer is not moved. On a new order with 40 as the
        // highest on file, the first line becomes 41 and the second 42.
        if (entry.ITENUM == 0) {
            if (highestLine < 0 &&
                !highestOn(otherLines, IteRef::byIteNum, &ItemsOrdRecord::IteNum, highestLine).ok())
                return refused(addFailed);
            entry.ITENUM = highestLine + 1;
        }
        LineQueueToRecord(entry, ctx.OrdNum, lines.rec());
        // An invoice can take the product's present cost instead of the one quoted. This changes
        // the stored record alone; the queue entry keeps its own cost.
        if (invoice && company.UPDATECOSTSATINV == 1)
            lines.rec().COST = products.rec().COST;
        if (lines.add() != Condition::Ok)
            return refused(addFailed);
        // Max keeps the counter from falling back when a line with an older, lower number is
        // written. While it is still -1 it stays so, and the first new line reads the file.
        if (highestLine >= 0)
            highestLine = std::max(highestLine, Long(entry.ITENUM));

        for (const SerialQueueEntry &s : serialNumbers) {
            // Matched by position, because the queued serial numbers of a new line cannot know the
            // line number given just above.
            if (s.ITEQNUM != entry.POSITION)
                continue;
            dialogs.showStep(vtrptd::Tr::tr("Saving Serial Numbers"));
            serials.clear();
            serials.rec().IteNum = entry.ITENUM;
            serials.rec().SerialNumber = s.SERIALNUMBER.str();
            if (serials.add() != Condition::Ok)
                return refused(vtrptd::Tr::tr(
                    "Error adding records to Serials.tps.  Please repair database."));
        }

        if (invoice) {
            dialogs.showStep(vtrptd::Tr::tr("Updating Inventory Quantities"));
            // Stock moves for invoices alone, and just for products that ask for it. With 10 on
            // hand, a quantity of 3 leaves 7 and a quantity of -2 leaves 12. The product is read
            // again for every line, so a part on two lines is reduced twice, the second time from
            // the result of the first.
            if (products.rec().ADJUSTSTOCK == 1) {
                products.rec().OnHand = products.rec().OnHand - lines.rec().QTY;
                if (products.put() != Condition::Ok)
                    return refused(vtrptd::Tr::tr(
                        "Error updating inventory records (Products).  Please repair database."));
            }
        }
        return std::nullopt;
    }

    Attempt writeCharge() {
        dialogs.showStep(vtrptd::Tr::tr("Adding Charge to A/R"));
        const OrdersRecord &order = orders.rec();
        InvoiceCharge charge;
        charge.customer = order.CustName.str();
        charge.invoiceNum = order.InvoiceNum;
        charge.date = order.OrdDate;
        charge.total = order.TOTAL;
        const ReceivablesPosting posted = postInvoiceCharge(ctx, charge, initialPayment);
        // Reported like a duplicate on the orders' own key, so the user gets the same question and
        // can choose another number.
        if (posted.numberTaken)
            return WriteFailure::duplicate(Orders::byInvoiceNum);
        if (!posted.ok())
            return refused(posted.errorText());
        return std::nullopt;
    }

    Attempt writeAll() {
        // The invoice number is settled before writeOrder, which stores it with the order. After
        // the first failure every later step is skipped, and the failure is returned.
        Attempt failed = invoice && numberTheInvoice ? takeInvoiceNumber() : std::nullopt;
        if (!failed)
            failed = writeOrder();
        for (qsizetype i = 0; !failed && i < numbered.size(); ++i)
            failed = writeLine(numbered[i]);
        if (!failed && invoice)
            failed = writeCharge();
        return failed;
    }

    // One attempt: everything is written and committed, or nothing is. With `behind`, the
    // writes whose answers the save does not read go with its next read; a new invoice's
    // charge too, which only an invoice saved before finds on file.
    Attempt write(bool behind) {
        const WriteBehind quick(
            {&lines, &serials, &products, &ctx.file<Payments>(), &ctx.file<Applied>()}, behind);
        const WriteBehind charge({&ctx.file<Charges>()}, behind && request == Request::Insert);
        // An attempt changes the order buffer: numbers and date are set, and the stored order is
        // read over it. It is kept so that the transaction can undo that along with the writes.
        KeptBuffers kept;
        kept.keep(orders);
        return writeInOneTransaction(
            ctx.database(), kept, LostConnection::Told, [this] { return writeAll(); },
            [](TransactionFault fault, const Status &status) {
                // A failed commit leaves the switch and is told with the order's own error text;
                // the other two faults have kinds of their own.
                switch (fault) {
                case TransactionFault::NotStarted:
                    return WriteFailure::cannotLock();
                case TransactionFault::ConnectionLost:
                    return WriteFailure::connectionLost(status);
                case TransactionFault::CommitFailed:
                    break;
                }
                return refused(orderWriteError(status.condition));
            });
    }
};

} // namespace

// --- the dialogs' rules ----------------------------------------------------------------------

InvoiceDetails invoiceDetailsOf(const OrdersRecord &order) {
    InvoiceDetails d;
    d.ordNum = order.OrdNum;
    d.total = order.TOTAL;
    d.invoiceNum = order.InvoiceNum;
    d.date = order.OrdDate;
    d.poNum = order.PONUM.str();
    d.terms = order.TERMS.str();
    d.reference = order.REFERENCE.str();
    d.shipVia = order.SHIPVIA.str();
    d.shipTrak = order.SHIPTRAK.str();
    d.downPayment = order.DOWNPAYMENT;
    d.notes = order.Notes.str();
    return d;
}

// The order number and the total are not taken back: the dialog receives them, but a change to
// them there has no effect on the order.
void applyInvoiceDetails(const InvoiceDetails &details, OrdersRecord &order) {
    order.InvoiceNum = details.invoiceNum;
    order.OrdDate = details.date;
    order.PONUM = details.poNum;
    order.TERMS = details.terms;
    order.REFERENCE = details.reference;
    order.SHIPVIA = details.shipVia;
    order.SHIPTRAK = details.shipTrak;
    order.DOWNPAYMENT = details.downPayment;
    order.Notes = details.notes;
}

bool validInvoiceNumber(Long invoiceNum) {
    return invoiceNum > 0;
}

bool validInitialPayment(const Decimal &payment, const Decimal &total) {
    if (!payment.isValid() || !total.isValid())
        return false;
    // The payment must lie between zero and the total, whichever sign the total has: a total of
    // 100 allows 0 to 100, a total of -50 allows -50 to 0.
    const Decimal low = std::min(total, zero());
    const Decimal high = std::max(total, zero());
    return low <= payment && payment <= high;
}

InvoiceField invalidInvoiceField(const InvoiceDetails &details) {
    // The number is tested first, so when both are wrong it is the field reported.
    if (!validInvoiceNumber(details.invoiceNum))
        return InvoiceField::InvoiceNumber;
    if (!validInitialPayment(details.downPayment, details.total))
        return InvoiceField::InitialPayment;
    return InvoiceField::None;
}

QStringList paymentMethods() {
    return {vtrptd::Tr::tr("Cash"), vtrptd::Tr::tr("Check"), vtrptd::Tr::tr("Credit"),
            vtrptd::Tr::tr("Accounting"), vtrptd::Tr::tr("Other")};
}

PaymentDetails paymentDetailsFor(const QString &method) {
    // Trailing blanks are cut first, so a method padded to its field's width still matches. Cash,
    // an empty method and unknown texts fall through to None.
    const QString m = rightTrimmed(method);
    if (m == QStringLiteral("Check"))
        return PaymentDetails::Check;
    if (m == QStringLiteral("Credit"))
        return PaymentDetails::Card;
    return PaymentDetails::None;
}

// Tests the method before the date, where 0 means no date. The amount is not looked at;
// validInitialPayment has judged it before the payment is entered.
PaymentField invalidPaymentField(const PaymentsRecord &payment) {
    if (payment.Method.str().isEmpty())
        return PaymentField::Method;
    if (payment.Date == 0)
        return PaymentField::Date;
    return PaymentField::None;
}

// --- numbering and the credit limit ------------------------------------------------------

Status NextInvoiceNumber(ThreadContext &ctx, Long &invoiceNum) {
    // Reads through OrderRef, so the Orders buffer with the order being saved stays as it is.
    // Outside a transaction the result is a proposal that another station can still take.
    FileUse files(ctx);
    File<OrderRef> &orders = files.use<OrderRef>();
    Long highest = 0;
    const Status read =
        files.ok() ? highestOn(orders, OrderRef::byInvoiceNum, &OrdersRecord::InvoiceNum, highest)
                   : orders.status();
    // A failed read leaves 0 as the highest and so gives 1 here: callers must test the status
    // before using the number.
    invoiceNum = highest + 1;
    return read;
}

// Works as NextInvoiceNumber does, on the order number key. Quotations and invoices share this
// file and thus one series of order numbers. writeOrder calls it inside the transaction, for new
// orders.
Status NextOrderNumber(ThreadContext &ctx, Long &ordNum) {
    FileUse files(ctx);
    File<OrderRef> &orders = files.use<OrderRef>();
    Long highest = 0;
    const Status read = files.ok()
                            ? highestOn(orders, OrderRef::byOrdNum, &OrdersRecord::OrdNum, highest)
                            : orders.status();
    ordNum = highest + 1;
    return read;
}

bool creditLimitAllows(ThreadContext &ctx, const OrdersRecord &order, const Decimal &paymentTaken,
                       const QString &policy, const Decimal &balanceDue) {
    // "E" refuses an invoice over the limit and "W" asks the user. With any other policy the
    // invoice passes before the customer is read.
    const bool refuse = policy == QStringLiteral("E");
    if (!refuse && policy != QStringLiteral("W"))
        return true;
    FileUse files(ctx);
    File<Customer> &customers = files.use<Customer>();
    customers.clear();
    customers.rec().Name = order.CustName.str();
    // A customer that cannot be found or read counts as having a limit of zero, so any amount owed
    // is over it.
    const Decimal limit = files.ok() && customers.get(Customer::byName) == Condition::Ok
                              ? customers.rec().CREDITLIMIT.value()
                              : zero();
    // A balance that could not be read may hide any excess: the policy decides as for one.
    const bool unknown = !balanceDue.isValid();
    // With a total of 500, 100 paid now and 700 already due, 1100 is owed. A limit of 1000 is
    // exceeded; a limit of exactly 1100 is not.
    const Decimal owed = order.TOTAL.value() - paymentTaken + balanceDue;
    if (!unknown && !(owed > limit))
        return true;
    Message m;
    m.icon = Message::Icon::Exclamation;
    if (refuse) {
        m.caption = vtrptd::Tr::tr("CREDIT LIMIT ERROR");
        m.text = unknown ? vtrptd::Tr::tr("The customer's balance due cannot be read, so this "
                                          "invoice may exceed this customers credit limit.")
                         : vtrptd::Tr::tr("This invoice will exceed this customers credit limit.");
        MessageService::current().show(m);
        return false;
    }
    m.caption = vtrptd::Tr::tr("CREDIT LIMIT WARNING");
    m.text = unknown ? vtrptd::Tr::tr("The customer's balance due cannot be read, so this invoice "
                                      "may exceed this customers credit limit.  Do you wish to "
                                      "continue?")
                     : vtrptd::Tr::tr("This invoice will exceed this customers credit limit.  Do "
                                      "you wish to continue?");
    m.buttons = Message::Button::Yes | Message::Button::No;
    // No is the default, so confirming the box without choosing does not let the invoice through.
    m.defaultButton = Message::Button::No;
    return MessageService::current().show(m) == code(Message::Button::Yes);
}

// --- the save ----------------------------------------------------------------------------------

SaveOrderDialogs::~SaveOrderDialogs() = default;

namespace {

// The initial payment entered in this save; a retry with the same amount takes it again.
struct InitialPayment {
    PaymentsRecord record;
    bool entered = false;
};

// AnotherInvoiceNumber sends SaveOrder back to askInvoice; the other two end the save.
enum class Round { Completed, NotCompleted, AnotherInvoiceNumber };

// One save of the order in the buffer: the invoice's windows, then the write with its retries.
struct OrderSave {
    ThreadContext &ctx;
    SaveOrderDialogs &dialogs;
    bool invoice;
    Request request;
    OrderQueues queues;
    File<Orders> &orders;
    const DefaultsRecord &company;
    QString policy;
    // Lives as long as the whole save, so a payment entered in one round is still there when the
    // invoice number has to be asked again.
    InitialPayment payment;
    // True while the user leaves the proposed number alone; the transaction then picks the number
    // itself. A number the user typed is written as it stands, and a clash comes back as a
    // duplicate.
    bool proposalKept = false;

    // The invoice's number, date and initial payment, and the credit limit; false when the
    // invoice does not go on.
    QCoro::Task<bool> askInvoice() {
        dialogs.showStep(vtrptd::Tr::tr("Getting Next Invoice Number"));
        Long invoiceNum = 0;
        const Status numbered = NextInvoiceNumber(ctx, invoiceNum);
        if (!numbered.ok()) {
            ctx.setLastError(numbered);
            static_cast<void>(ctx.warning(Warning::RecordRetrievalError, Orders::def().label));
            co_return false;
        }
        // Put into the buffer first because the details for the dialog are read from there.
        orders.rec().InvoiceNum = invoiceNum;
        InvoiceDetails details = invoiceDetailsOf(orders.rec());
        // With DEFAULTTOAR set, the dialog proposes no payment and the whole total goes on the
        // account; otherwise it proposes payment in full.
        details.downPayment = company.DEFAULTTOAR != 0 ? zero() : orders.rec().TOTAL.value();
        details.date = DateTime::today();
        // The answer is tested here as well, so the rules hold whatever implementation of the
        // dialogs is in use.
        if (co_await dialogs.SaveInvoiceForm(ctx, details) != Response::Completed ||
            invalidInvoiceField(details) != InvoiceField::None)
            co_return false;
        proposalKept = details.invoiceNum == invoiceNum;
        applyInvoiceDetails(details, orders.rec());
        orders.rec().Status = QStringLiteral("I");

        const Decimal downPayment = orders.rec().DOWNPAYMENT;
        // The payment window is skipped for no payment, or when a later round has the same amount.
        // After 50 was entered, 50 again keeps the record, while 60 starts a new one.
        if (!downPayment.isZero() && !(payment.entered && payment.record.AMOUNT == downPayment)) {
            payment.record = PaymentsRecord{};
            payment.record.Customer = orders.rec().CustName.str();
            payment.record.Date = orders.rec().OrdDate;
            payment.record.AMOUNT = downPayment;
            payment.record.Method = QStringLiteral("Cash");
            // Stays false until the window closes with a valid payment, so a half-filled record is
            // not reused.
            payment.entered = false;
            if (co_await dialogs.PostInvoicePayment(ctx, payment.record) != Response::Completed ||
                invalidPaymentField(payment.record) != PaymentField::None)
                co_return false;
            payment.entered = true;
        }
        // Only a payment taken for this invoice lowers what it adds to the account.
        const Decimal taken = downPayment.isZero() ? zero() : downPayment;
        // BalanceDue is filled by GETCUSTBALANCE in SaveOrder before the first round; that call
        // must come first.
        co_return creditLimitAllows(ctx, orders.rec(), taken, policy, globals().BalanceDue);
    }

    // The form's lines take the numbers the committed attempt gave them.
    void numberLines(const QList<OrderLineQueueEntry> &numbered) {
        for (OrderLineQueueEntry &entry : queues.lines) {
            // Looked up by position because `numbered` is sorted while the form's queue keeps its
            // own order. Without this step a later save would treat the new lines as unnumbered
            // and number them again.
            const auto it =
                std::find_if(numbered.cbegin(), numbered.cend(), [&entry](const auto &line) {
                    return line.POSITION == entry.POSITION;
                });
            if (it != numbered.cend())
                entry.ITENUM = it->ITENUM;
        }
    }

    // Writes the order until it commits, the user gives up or the invoice needs another number.
    Round write() {
        // Sorting a copy lets new lines get their numbers in position order without rearranging
        // the list the form shows.
        QList<OrderLineQueueEntry> ordered = queues.lines;
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto &a, const auto &b) { return a.POSITION < b.POSITION; });
        const bool paying = invoice && !orders.rec().DOWNPAYMENT.value().isZero();
        bool behind = true;
        for (;;) {
            // Built anew for every attempt with a copy of the lines, so numbers handed out in an
            // attempt that failed are forgotten and the highest line number is read again.
            Save save{ctx,
                      dialogs,
                      invoice,
                      request,
                      orders,
                      ctx.file<ItemsOrd>(),
                      ctx.file<IteRef>(),
                      ctx.file<Serials>(),
                      ctx.file<Products>(),
                      company,
                      ordered,
                      queues.serials};
            save.initialPayment = paying ? &payment.record : nullptr;
            save.numberTheInvoice = proposalKept;
            const Attempt failed = save.write(behind);
            if (!failed) {
                numberLines(save.numbered);
                return Round::Completed;
            }
            // A write that did not wait for its answer failed, and what failed after it is not
            // what to tell: the attempt again, each write waiting, tells which and why.
            if (behind && !ctx.database().writeBehindFailure().ok()) {
                // Stays off for the rest of this loop, so this silent repeat happens at most once.
                behind = false;
                continue;
            }
            if (failed->kind != WriteFailure::Kind::Duplicate) {
                showWriteFailure(*failed);
                return Round::NotCompleted;
            }
            // Another invoice number has to come from the user, so this leaves the loop. If the
            // user declines, the test below finds a key other than the order number's and ends the
            // save.
            if (failed->duplicateKey == Orders::byInvoiceNum &&
                askToWriteAgain(vtrptd::Tr::tr("Duplicate Invoice Number.  Press OK to Retry.")))
                return Round::AnotherInvoiceNumber;
            // A duplicate order number needs no new input: the next pass reads the highest number
            // again and takes the one after it.
            if (failed->duplicateKey != Orders::byOrdNum ||
                !askToWriteAgain(vtrptd::Tr::tr("Duplicate Order Number.  Press OK to Retry.")))
                return Round::NotCompleted;
        }
    }
};

} // namespace

QCoro::Task<Response> SaveOrder(ThreadContext &ctx, SaveOrderDialogs &dialogs, OrderKind kind,
                                Request request, OrderQueues queues) {
    FileUse files(ctx);
    File<Orders> &orders = files.use<Orders>();
    // The numbering reads it inside the write transaction: opened there, it would ask the
    // store for its layout again.
    files.use<OrderRef>();
    files.use<ItemsOrd>();
    files.use<IteRef>();
    files.use<Serials>();
    files.use<Products>();
    File<Defaults> &defaults = files.use<Defaults>();
    files.use<Customer>();
    files.use<Charges>();
    files.use<Payments>();
    files.use<Applied>();
    // Nothing has been shown or changed yet, so there is nothing to restore.
    if (!files.ok())
        co_return Response::Cancelled;

    dialogs.showStep(vtrptd::Tr::tr("Saving Quote"));
    // Taken before askInvoice writes number, status and payment into the buffer. A save given up
    // at any later point returns the order as the form had it.
    KeptBuffers atStart;
    atStart.keep(orders);
    const Long ordNumBefore = ctx.OrdNum;
    // Every exit from here on goes through this, so the step display is closed and, unless the
    // save completed, the buffer and ctx.OrdNum are put back.
    const auto end = [&](Round round) {
        if (round != Round::Completed) {
            atStart.giveBack();
            ctx.OrdNum = ordNumBefore;
        }
        dialogs.endSteps();
        return round == Round::Completed ? Response::Completed : Response::Cancelled;
    };

    OrderSave save{ctx,    dialogs,        kind == OrderKind::Invoice,       request, queues,
                   orders, defaults.rec(), defaults.rec().CREDITLIMIT.str(), {},      false};
    // The balance is read once, outside the write transaction, and serves every round; with policy
    // "I" no credit check looks at it.
    if (save.policy != QStringLiteral("I"))
        GETCUSTBALANCE(ctx, orders.rec().CustName.str());
    for (;;) {
        if (save.invoice && !co_await save.askInvoice())
            co_return end(Round::NotCompleted);
        // When another invoice number is wanted, the loop starts over with the invoice windows,
        // and the credit limit is checked again for the new answers.
        if (const Round round = save.write(); round != Round::AnotherInvoiceNumber)
            co_return end(round);
    }
}

} // namespace vtrptd
