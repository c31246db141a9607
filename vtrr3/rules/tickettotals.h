// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrr3/vtrr3_export.h"

#include <QList>

namespace vtrr3 {

// The build ticket's closing figures: the lines' cost as the order form sums it, what the
// order was sold for (list subtotal less discount: no surcharge, freight or tax) and the
// profit, which may be negative.
struct TicketTotals {
    vtrgl::Decimal estimatedCost;
    vtrgl::Decimal soldFor;
    vtrgl::Decimal profit;
};
VTRR3_EXPORT TicketTotals ticketTotals(const vtrgl::OrdersRecord &order,
                                       const QList<vtrgl::ItemsOrdRecord> &lines);

} // namespace vtrr3
