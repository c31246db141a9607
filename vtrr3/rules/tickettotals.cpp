// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr3/rules/tickettotals.h"

#include "vtrgl/services/ordertotals.h"

namespace vtrr3 {

using namespace vtrgl;

// Derives the profit from the two figures set before it: 40.00 less a 4.00 discount is sold for
// 36.00, and a cost of 27.50 leaves 8.50.
TicketTotals ticketTotals(const OrdersRecord &order, const QList<ItemsOrdRecord> &lines) {
    TicketTotals totals;
    totals.estimatedCost = orderCost(lines);
    totals.soldFor = (order.LISTSUB - order.DISCOUNT).rounded(2);
    totals.profit = (totals.soldFor - totals.estimatedCost).rounded(2);
    return totals;
}

} // namespace vtrr3
