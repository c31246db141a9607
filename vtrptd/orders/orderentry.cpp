// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/orders/orderentry.h"

#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/serials.h"
#include "vtrgl/services/keywalk.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/services/writepath.h"
#include "vtrgl/store/database.h"
#include "vtrptd/tr.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace vtrgl;

namespace vtrptd {

// The order is held by reference and must outlive this object. No sums are calculated here, so
// call recompute() once the lines are loaded and before the money fields are read.
OrderEntry::OrderEntry(OrdersRecord &order, OrderQueues queues)
    : m_order(order)
    , m_queues(queues) {}

// Gaps left by removed lines are not filled: positions 1, 2 and 5 give 6.
Long OrderEntry::nextPosition() const {
    Long highest = 0;
    for (const OrderLineQueueEntry &line : std::as_const(m_queues.lines))
        highest = std::max(highest, line.POSITION);
    return highest + 1;
}

// Row and position part ways once a line is removed: with positions 1 and 3 left, position 3 is at
// row 1.
int OrderEntry::rowOf(Long position) const {
    for (int row = 0; row < m_queues.lines.size(); ++row)
        if (m_queues.lines.at(row).POSITION == position)
            return row;
    return -1;
}

Long OrderEntry::addLine(OrderLineQueueEntry line) {
    // The entry is the method's own copy, so the caller learns the position only from the answer.
    // Line number 0 stands for a line not stored yet.
    line.POSITION = nextPosition();
    line.MARK = 0;
    line.ITENUM = 0;
    // The new position is the highest, so the queue stays sorted by position.
    m_queues.lines.append(line);
    recompute();
    return line.POSITION;
}

void OrderEntry::replaceLine(const OrderLineQueueEntry &line) {
    const int row = rowOf(line.POSITION);
    // A position no longer in the queue is ignored; the line is not added instead.
    if (row < 0)
        return;
    m_queues.lines[row] = line;
    recompute();
}

int OrderEntry::removeLine(Long position) {
    const int row = rowOf(position);
    if (row < 0)
        return -1;
    m_queues.lines.removeAt(row);
    m_queues.serials.removeIf(
        [position](const SerialQueueEntry &s) { return s.ITEQNUM == position; });
    recompute();
    if (m_queues.lines.isEmpty())
        return -1;
    // The row is the one before removal: removing row 2 answers 1, removing row 0 answers 0, which
    // is now the former second line.
    return std::max(row - 1, 0);
}

void OrderEntry::recompute() {
    // The sums must come first because the totals are calculated from them.
    SumOrderLines(m_order, m_queues.lines, m_sums);
    CalcOrderTotals(m_order, m_sums);
}

bool OrderEntry::hasCustomer() const {
    // A name of nothing but spaces counts as no customer.
    return !m_order.CustName.str().trimmed().isEmpty();
}

bool OrderEntry::offersSerials(const OrderLineQueueEntry &line) {
    // Just the exact text "NO" switches serial numbers off; an empty flag offers them too.
    return line.TRACKSERIAL.str() != u"NO"_s;
}

bool OrderEntry::hasSerials(Long position) const {
    return std::any_of(m_queues.serials.cbegin(), m_queues.serials.cend(),
                       [position](const SerialQueueEntry &s) { return s.ITEQNUM == position; });
}

QList<LineSerialQueueEntry> OrderEntry::serialsOf(Long position, Long &iteNum) const {
    QList<LineSerialQueueEntry> numbers;
    // Set at once so that a line without serial numbers answers 0 and not the caller's old value.
    iteNum = 0;
    for (const SerialQueueEntry &s : std::as_const(m_queues.serials)) {
        if (s.ITEQNUM != position)
            continue;
        numbers.append({s.SERIALNUMBER});
        iteNum = s.ITENUM;
    }
    // Upper and lower case sort alike, and numbers that differ only in case keep their order in
    // the queue.
    std::stable_sort(numbers.begin(), numbers.end(),
                     [](const LineSerialQueueEntry &a, const LineSerialQueueEntry &b) {
                         return compareIgnoringCase(a.SERIALNUMBER.str(), b.SERIALNUMBER.str()) < 0;
                     });
    return numbers;
}

// Replaces and does not merge: the old numbers go first, so an empty list leaves the line with
// none. Sums are not recalculated, as the money fields do not depend on serial numbers.
void OrderEntry::setSerials(Long position, const QList<LineSerialQueueEntry> &numbers,
                            Long iteNum) {
    m_queues.serials.removeIf(
        [position](const SerialQueueEntry &s) { return s.ITEQNUM == position; });
    for (const LineSerialQueueEntry &n : numbers)
        m_queues.serials.append(
            {.ITENUM = iteNum, .SERIALNUMBER = n.SERIALNUMBER, .ITEQNUM = position});
}

// Works in memory only. The order number is cleared in the record, the context and the lines
// alike, so none of them still points at the stored order. Positions and amounts stay.
void OrderEntry::makeNewOrderCopy(ThreadContext &ctx) {
    m_order.OrdNum = 0;
    m_order.InvoiceNum = 0;
    ctx.OrdNum = 0;
    for (OrderLineQueueEntry &line : m_queues.lines) {
        line.ITENUM = 0;
        line.ORDNUM = 0;
    }
    // The numbers belong to the lines of the original order, so they are dropped here and in the
    // global queue as well.
    m_queues.serials.clear();
    globals().SERQ1.clear();
}

void primeNewQuotation(OrdersRecord &order, Long today) {
    // Starting from a fresh record means nothing of the order shown before can carry over.
    order = OrdersRecord{};
    order.Status = "Q";
    order.ENTRYDATE = today;
    order.OrdDate = today;
}

// Exemptions and rates change here but no amounts do, so the caller has to recalculate the order
// afterwards.
void copyCustomerIntoOrder(const CustomerRecord &customer, OrdersRecord &order) {
    order.BILLTO = customer.BillTo.str();
    order.PRICECLASS = customer.PRICECLASS.str();
    order.TAX1EXEMPT = customer.TAX1EXEMPT;
    order.TAX2EXEMPT = customer.TAX2EXEMPT;
    order.TAXLIC1 = customer.TAXLIC1.str();
    order.TAXLIC2 = customer.TAXLIC2.str();
    order.SLSTAXRATE1 = customer.SALESTAX1;
    order.SLSTAXRATE2 = customer.SALESTAX2;
}

bool lineHasNoPrice(const OrderLineQueueEntry &line) {
    // Just zero counts: a negative price is not questioned.
    return line.PRICE.value().isZero();
}

bool lineExceedsStock(QStringView lowInventoryPolicy, const ProductsRecord &product,
                      const OrderLineQueueEntry &line) {
    // The policy test is case-sensitive, and an empty policy never matches. With 3 on hand and 2
    // on order, a quantity of 5 still fits and 6 exceeds the stock.
    return lowInventoryPolicy.startsWith(u'W') && product.ADJUSTSTOCK == 1 &&
           line.QTY.value() > product.OnHand.value() + product.OnOrder.value();
}

namespace {

// Why the quotation stays, told after the rollback: the failed operation and its file, or the
// invoice another station made of it meanwhile.
struct NotDeleted {
    Status status;
    QString file;
    // When this is set, nothing went wrong with a file, and the other two fields stay empty.
    std::optional<Long> invoiced;
};

// Call it right after the failed operation, before the file is used again and its status changes.
NotDeleted failedOn(const RecordFile &file) {
    return {file.status(), file.def().label, std::nullopt};
}

// Each line's serial numbers are removed before the line, since they are found by its line number.
// The first failure stops both walks and is the one reported.
std::optional<NotDeleted> removeLines(File<ItemsOrd> &lines, File<Serials> &serials, Long ordNum) {
    std::optional<NotDeleted> failed;
    const Status linesRead = walkTogether(lines, ItemsOrd::byOrdNum, {ordNum}, [&](auto &line) {
        const Status serialsRead =
            walkTogether(serials, Serials::byIteNum, {line.rec().IteNum}, [&](auto &serial) {
                if (serial.remove() == Condition::Ok)
                    return true;
                failed = failedOn(serial);
                return false;
            });
        // Reading the serial numbers failed, as opposed to removing one, which the inner callback
        // has already recorded.
        if (!serialsRead.ok() && !failed)
            failed = NotDeleted{serialsRead, serials.def().label, std::nullopt};
        // Not tried after a failure above, so the first cause is not overwritten.
        if (!failed && line.remove() != Condition::Ok)
            failed = failedOn(line);
        return !failed;
    });
    if (!linesRead.ok() && !failed)
        return NotDeleted{linesRead, lines.def().label, std::nullopt};
    return failed;
}

} // namespace

bool DeleteQuotation(ThreadContext &ctx, Long ordNum) {
    FileUse files(ctx);
    File<Orders> &orders = files.use<Orders>();
    File<ItemsOrd> &lines = files.use<ItemsOrd>();
    File<Serials> &serials = files.use<Serials>();
    if (!files.ok())
        return false;
    KeptBuffers kept;
    // The list's Orders record is replaced by the read below, so it is kept for a failed deletion.
    kept.keep(orders);
    const auto remove = [&]() -> std::optional<NotDeleted> {
        orders.clear();
        orders.rec().OrdNum = ordNum;
        const Condition read = orders.get(Orders::byOrdNum);
        // Another station may have invoiced the quotation since the list read it: its stock and
        // charge are booked, so the invoice stays.
        if (read == Condition::Ok && !(orders.rec().Status == u"Q"_s))
            return NotDeleted{{}, {}, orders.rec().InvoiceNum};
        // A quotation that cannot be read and one that cannot be removed are reported the same
        // way, with the status of whichever operation failed last.
        if (read != Condition::Ok || orders.remove() != Condition::Ok)
            return failedOn(orders);
        return removeLines(lines, serials, ordNum);
    };
    const std::optional<NotDeleted> failed =
        writeInOneTransaction(ctx.database(), kept, LostConnection::AsItFailed, remove,
                              [&orders](TransactionFault, const Status &status) {
                                  // A fault of the transaction itself belongs to no single file
                                  // and is reported under Orders.
                                  return NotDeleted{status, orders.def().label, std::nullopt};
                              });
    if (!failed)
        return true;
    // Tests whether a number was recorded, not its value, so an order with number 0 but another
    // status is also reported here.
    if (failed->invoiced) {
        message(Tr::tr("Error"),
                Tr::tr("Quote %1 has been saved as invoice %2 at another station.  The quote was "
                       "not deleted.")
                    .arg(ordNum)
                    .arg(*failed->invoiced),
                Message::Icon::Exclamation);
        return false;
    }
    // The rollback has happened since the failure, so the saved status is put back as the last
    // error before the warning is shown.
    ctx.setLastError(failed->status);
    static_cast<void>(ctx.warning(Warning::DeleteOperationError, failed->file));
    return false;
}

} // namespace vtrptd
