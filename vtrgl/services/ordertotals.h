// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/services/globals.h"

#include <QList>

namespace vtrgl {

// What an order form keeps beside its Orders record while it derives the order's money fields;
// neither is stored in the order.
struct OrderSums {
    Dec13_2 costTotal;           // quantity x cost over the lines
    Dec13_2 shippingHandlingCod; // shown as one figure
};

// Splits the line totals by tax into ORD:SLSTAXABLE1/2, ORD:NONTAXABLE1/2 and ORD:EXEMPT1/2 (a
// taxable line of a customer exempt from that tax), sums them into ORD:LISTSUB and the lines'
// cost into sums.costTotal, all from zero. Run whenever the lines or the exempt flags change.
VTRGL_EXPORT void SumOrderLines(OrdersRecord &ord, const QList<OrderLineQueueEntry> &lines,
                                OrderSums &sums);
VTRGL_EXPORT void SumOrderLines(OrdersRecord &ord, const QList<ItemsOrdRecord> &lines,
                                OrderSums &sums);

// From the line sums and the header's rates, percentages and charges: subtotal, both sales taxes
// (on the taxable amounts before discount and surcharge), discount and surcharge (percentages of
// the subtotal), total and profit, each to the cent; and sums.shippingHandlingCod.
VTRGL_EXPORT void CalcOrderTotals(OrdersRecord &ord, OrderSums &sums);

// The lines' quantity x cost, to the cent: the cost total of an order read from the file.
VTRGL_EXPORT Decimal orderCost(const QList<ItemsOrdRecord> &lines);

// What the profit window shows of an order: net sales are the list subtotal less the discount
// amount (discount less surcharge); profit = net sales - cost; markup and margin are the profit
// in percent of the cost and of the net sales, 0 where that divisor is 0. All to 2 places.
struct ProfitFigures {
    Decimal profit;
    Decimal markup;
    Decimal margin;
};
VTRGL_EXPORT ProfitFigures profitFigures(const Decimal &orderCost, const Decimal &listSubTotal,
                                         const Decimal &discountAmount);

// ORD:DISCOUNT - ORD:SURCHARGE: what the profit window takes as the discount amount.
VTRGL_EXPORT Decimal discountAmount(const OrdersRecord &ord);

} // namespace vtrgl
