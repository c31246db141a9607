// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/report/columntable.h"
#include "vtrgl/report/reportdescription.h"
#include "vtrgl/report/selection.h"

#include <optional>

namespace vtrgl {

// The working amounts of an order, or their sums over a group or a report, in the sales and
// quotation analyses.
struct VTRGL_EXPORT OrderProfit {
    Dec13_2 subTotal;
    Dec13_2 cost;
    Dec13_2 profit;
    // The profit in percent of the cost, to 2 places; none over a zero cost (shown blank).
    std::optional<Decimal> margin;

    // Adds an order's sub total, cost and profit; the margin is derived from the sums, never
    // from the orders' margins.
    void add(const OrderProfit &order);
};

// The profit of the order `ord`: its cost over its lines, read from `lines` by ITE:byOrdNum
// (quantity x cost, brought to the cent after every line); its sub total less the order
// discount and plus the surcharge when asked; profit and margin on cost. Ok, or the condition
// of the failed read of the lines, when `profit` holds nothing to print. `scratch` keeps the
// lines' room from one order to the next; of each line it holds the quantity and cost only.
VTRGL_EXPORT Condition CalcOrderProfit(File<ItemsOrd> &lines, const OrdersRecord &ord,
                                       bool useDiscount, bool useSurcharge, OrderProfit &profit,
                                       QList<ItemsOrdRecord> &scratch);

enum class SalesGrouping { ByDate, ByCustomer, BySalesperson };

// One of the analyses of orders of one status dated GLO:LowDate1 to GLO:HiDate1, honouring the
// customer and then the salesperson pick lists: a line per order with its profit, a group per
// customer or salesperson (names compared as links compare them), and the grand totals. The
// order discount and surcharge count as GLO:UseDiscount and GLO:UseSurcharge say when the run
// starts. The description's hooks refer to this object: it is neither copied nor moved.
class VTRGL_EXPORT SalesAnalysis {
public:
    struct Settings {
        QString procedure;
        QString title; // "Sales by Customer"
        SalesGrouping grouping = SalesGrouping::ByDate;
        QString status = QStringLiteral("I"); // "I" invoices, "Q" quotations
        // The order's own number under "Quote#" in place of its invoice number.
        bool orderNumber = false;
    };

    SalesAnalysis(ThreadContext &ctx, Settings settings);
    SalesAnalysis(const SalesAnalysis &) = delete;
    SalesAnalysis &operator=(const SalesAnalysis &) = delete;

    ReportDescriptionOf<Orders> description;

    // The figures of the order last read, and the totals so far.
    const OrderProfit &order() const { return m_order; }
    const OrderProfit &grandTotals() const { return m_grand; }

private:
    QVariant groupValue() const;
    void pageHeader(Band &band, const ReportRun &run) const;
    void groupHeader(ReportRun &run);
    void detail(ReportRun &run);
    void printTotals(ReportRun &run, const QString &label, const OrderProfit &totals,
                     bool ruleBelow) const;

    ThreadContext &m_ctx;
    Settings m_settings;
    ColumnTable m_orderColumns;  // the first line of an order
    ColumnTable m_profitColumns; // the second, with the figures
    PickIndex m_customers;
    PickIndex m_salespeople;
    bool m_useDiscount = false;
    bool m_useSurcharge = false;
    OrderProfit m_order;
    OrderProfit m_group;
    OrderProfit m_grand;
    QList<ItemsOrdRecord> m_lines;
};

// The selection window of one sales or quote analysis: the range with its presets (the
// calendars titled `beginCalendar` and `endCalendar`), the customer and salesperson picks,
// and the discount and surcharge options, cleared at every opening. "P&rint" runs `report`;
// "Cancel" empties no pick list.
VTRGL_EXPORT SelectionDescription analysisSelection(const QString &procedure, const QString &title,
                                                    QCoro::Task<> (*report)(ThreadContext &),
                                                    const QString &beginCalendar,
                                                    const QString &endCalendar);

} // namespace vtrgl
