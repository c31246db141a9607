// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/ordertotals.h"

namespace vtrgl {

namespace {

Decimal hundred() {
    return Decimal::fromInt(100);
}

// Each addition is stored in the 2-place field before the next, as the order form has always
// summed: a line's quantity x cost is rounded with the running total, not on its own.
template <class Line> Dec13_2 sumCost(const QList<Line> &lines) {
    Dec13_2 cost;
    for (const Line &line : lines)
        cost = cost + line.QTY * line.COST;
    return cost;
}

void addTaxSplit(Dec13_2 &taxable, Dec13_2 &nonTaxable, Dec13_2 &exempt, Byte lineTaxable,
                 Byte orderExempt, const Decimal &lineTotal) {
    if (lineTaxable == 0)
        nonTaxable = nonTaxable + lineTotal;
    else if (orderExempt != 0)
        exempt = exempt + lineTotal;
    else
        taxable = taxable + lineTotal;
}

template <class Line> void sumLines(OrdersRecord &ord, const QList<Line> &lines, OrderSums &sums) {
    for (Dec13_2 *sum : {&ord.SLSTAXABLE1, &ord.SLSTAXABLE2, &ord.NONTAXABLE1, &ord.NONTAXABLE2,
                         &ord.EXEMPT1, &ord.EXEMPT2, &ord.LISTSUB})
        sum->clear();
    for (const Line &line : lines) {
        addTaxSplit(ord.SLSTAXABLE1, ord.NONTAXABLE1, ord.EXEMPT1, line.SALESTAXABLE1,
                    ord.TAX1EXEMPT, line.TOTAL);
        addTaxSplit(ord.SLSTAXABLE2, ord.NONTAXABLE2, ord.EXEMPT2, line.SALESTAXABLE2,
                    ord.TAX2EXEMPT, line.TOTAL);
        ord.LISTSUB = ord.LISTSUB + line.TOTAL;
    }
    sums.costTotal = sumCost(lines);
}

} // namespace

void SumOrderLines(OrdersRecord &ord, const QList<OrderLineQueueEntry> &lines, OrderSums &sums) {
    sumLines(ord, lines, sums);
}

void SumOrderLines(OrdersRecord &ord, const QList<ItemsOrdRecord> &lines, OrderSums &sums) {
    sumLines(ord, lines, sums);
}

void CalcOrderTotals(OrdersRecord &ord, OrderSums &sums) {
    // Each figure is stored to the cent before a later one reads it.
    ord.SUBTOTAL = ord.LISTSUB;
    ord.SALESTAX1 = ord.SLSTAXABLE1 * ord.SLSTAXRATE1 / hundred();
    ord.SALESTAX2 = ord.SLSTAXABLE2 * ord.SLSTAXRATE2 / hundred();
    ord.DISCOUNT = ord.SUBTOTAL * ord.DISCOUNTPCT / hundred();
    ord.SURCHARGE = ord.SUBTOTAL * ord.SURCHARGEPCT / hundred();
    sums.shippingHandlingCod = ord.SHIPPING + ord.HANDLING + ord.COD;
    ord.TOTAL = ord.SUBTOTAL - ord.DISCOUNT + ord.SURCHARGE + ord.SALESTAX1 + ord.SALESTAX2 +
                ord.SHIPPING + ord.HANDLING + ord.COD;
    ord.PROFIT = ord.SUBTOTAL - ord.DISCOUNT + ord.SURCHARGE - sums.costTotal;
}

Decimal orderCost(const QList<ItemsOrdRecord> &lines) {
    return sumCost(lines);
}

ProfitFigures profitFigures(const Decimal &orderCost, const Decimal &listSubTotal,
                            const Decimal &discountAmount) {
    const Decimal netSales = listSubTotal - discountAmount;
    const Decimal profit = (netSales - orderCost).rounded(2);
    // In percent of a zero cost or zero sales there is nothing to show: 0 rather than a failure.
    const auto percentOf = [&](const Decimal &base) {
        return base.isZero() ? Decimal::fromScaled(0, 2)
                             : Decimal::divide(profit * hundred(), base, 2);
    };
    return {profit, percentOf(orderCost), percentOf(netSales)};
}

Decimal discountAmount(const OrdersRecord &ord) {
    return ord.DISCOUNT - ord.SURCHARGE;
}

} // namespace vtrgl
