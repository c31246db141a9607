// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/customer.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/records/products.h"
#include "vtrgl/services/ordertotals.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrptd/orders/orderqueues.h"

#include <QList>

// The order an order form holds in memory: its lines in ITEQ by position, the serial numbers of
// every line in SERQ tied to a line by its position, and the money fields kept current. The form
// calls these rules; the windows only show them.

namespace vtrptd {

class OrderEntry {
public:
    OrderEntry(vtrgl::OrdersRecord &order, OrderQueues queues);

    vtrgl::OrdersRecord &order() const { return m_order; }
    const QList<vtrgl::OrderLineQueueEntry> &lines() const { return m_queues.lines; }
    const QList<vtrgl::SerialQueueEntry> &serials() const { return m_queues.serials; }
    const vtrgl::OrderSums &sums() const { return m_sums; }

    // The highest position plus 1; 1 for no lines. Positions are never reused while the form
    // is open, so serial numbers stay with their line.
    vtrgl::Long nextPosition() const;
    // The row of the line at `position`; -1 when there is none.
    int rowOf(vtrgl::Long position) const;

    // Adds a line the user has just written (not stored yet) at the next position and answers
    // that position; the sums and totals follow.
    vtrgl::Long addLine(vtrgl::OrderLineQueueEntry line);
    // Writes the edited line back over the one at its position.
    void replaceLine(const vtrgl::OrderLineQueueEntry &line);
    // Removes the line and its serial numbers; answers the row to highlight then (the line
    // before, the new first line, or -1 when none is left).
    int removeLine(vtrgl::Long position);
    // The line sums, then the totals: after the lines or the header's tax flags change.
    void recompute();
    // The totals alone (the header's percentages and charges changed).
    void recomputeTotals() { vtrgl::CalcOrderTotals(m_order, m_sums); }

    // Insert wants a customer; the other line buttons and every save want a line too.
    bool hasCustomer() const;
    bool canWorkOnLines() const { return hasCustomer() && !m_queues.lines.isEmpty(); }

    // A line of a product tracked "NO" offers no serial numbers; "YES" and "OPT" do.
    static bool offersSerials(const vtrgl::OrderLineQueueEntry &line);
    bool hasSerials(vtrgl::Long position) const;
    // The line's serial numbers sorted by number, and the stored line number they carry (0 when
    // the line has none), for the serial-number list.
    QList<vtrgl::LineSerialQueueEntry> serialsOf(vtrgl::Long position, vtrgl::Long &iteNum) const;
    // Replaces the line's serial numbers by those the list saved.
    void setSerials(vtrgl::Long position, const QList<vtrgl::LineSerialQueueEntry> &numbers,
                    vtrgl::Long iteNum);

    // "Save As": the order becomes a new, unsaved one with the same lines and no serial numbers.
    void makeNewOrderCopy(vtrgl::ThreadContext &ctx);

private:
    vtrgl::OrdersRecord &m_order;
    OrderQueues m_queues;
    vtrgl::OrderSums m_sums;
};

// A new quotation in the buffer: everything blank but the status and today's dates.
void primeNewQuotation(vtrgl::OrdersRecord &order, vtrgl::Long today);

// What an order takes from its customer: bill-to account, price class, exemptions, licences and
// rates. Ship-to, terms, salesperson and charges stay.
void copyCustomerIntoOrder(const vtrgl::CustomerRecord &customer, vtrgl::OrdersRecord &order);

// A line priced at 0, which the line form questions.
bool lineHasNoPrice(const vtrgl::OrderLineQueueEntry &line);
// Under the company's low-inventory policy 'W', a line of a stock-adjusting product that asks
// for more than on hand plus on order.
bool lineExceedsStock(QStringView lowInventoryPolicy, const vtrgl::ProductsRecord &product,
                      const vtrgl::OrderLineQueueEntry &line);

// Deletes the quotation numbered ordNum, its lines and their serial numbers in one
// transaction. Any failure is rolled back, then shown; false then, and nothing changed.
bool DeleteQuotation(vtrgl::ThreadContext &ctx, vtrgl::Long ordNum);

} // namespace vtrptd
