// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/report/salesanalysis.h"

#include "vtrgl/core/tr.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/records/salesmen.h"
#include "vtrgl/report/reportrun.h"
#include "vtrgl/services/ordertotals.h"

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {

// Works out the profit of orders from their lines and describes the report and selection window
// that present it. The selection window leaves dates, picks and options in the globals, and the
// description's hooks read them from there. In a run, the start hook clears the sums, then each
// order picked goes through detail(), which fills m_order before its two lines print. Grouped
// reports collect orders in m_group and carry that to m_grand in the group's footer, while the
// report by date adds straight to m_grand. The hooks also share the current records of the files
// in m_ctx, so they depend on the order being read at that moment.
constexpr qreal pageWidth = 7500;
constexpr qreal labelWidth = 2100; // the totals' labels stand left of the figures
// The order lines and the totals share these two pictures, so a sum is formatted like the figures
// above it.
const QString money = QStringLiteral("n$-13.2");
const QString percent = QStringLiteral("n-13.2~%~");

Decimal zero() {
    return Decimal::fromScaled(0, 2);
}

std::optional<Decimal> marginOnCost(const Decimal &profit, const Decimal &cost) {
    // Over a zero cost there is no margin to show, and the run goes on.
    if (cost.isZero())
        return std::nullopt;
    // Multiplying by 100 before the division keeps the two places for the percentage itself: a
    // profit of 1.00 on a cost of 3.00 gives 33.33, where dividing first to two places would leave
    // 33. A loss gives a negative margin.
    return Decimal::divide(profit * Decimal::fromInt(100), cost, 2);
}

ReportFont font(qreal points, bool bold) {
    ReportFont f;
    f.points = points;
    f.bold = bold;
    return f;
}

// The key a group breaks on: names that a link would take for one are one group.
QString linkKey(const QString &text) {
    // "Acme  " and "ACME" both become "ACME", so a difference in case or trailing spaces does not
    // split a group.
    return upperCase(rightTrimmed(text));
}

} // namespace

// The margin comes last because it needs the new sums. Adding an order with cost 300 and profit 30
// to one with cost 100 and profit 50 gives 80 on 400, a margin of 20, not the 30 that averaging 50
// and 10 would give. The same method adds an order to a group and a group to the grand totals.
void OrderProfit::add(const OrderProfit &order) {
    subTotal = subTotal + order.subTotal;
    cost = cost + order.cost;
    profit = profit + order.profit;
    margin = marginOnCost(profit, cost);
}

// `profit` is written only after all the lines have been read. After a failure it still holds
// whatever the caller had in it, such as the previous order's figures, so the condition must be
// tested before it is used.
Condition CalcOrderProfit(File<ItemsOrd> &lines, const OrdersRecord &ord, bool useDiscount,
                          bool useSurcharge, OrderProfit &profit, QList<ItemsOrdRecord> &scratch) {
    // Lines left from the previous order would otherwise be added to this one's cost.
    scratch.clear();
    {
        // The view lives in its own block, so it is gone before the figures are worked out and on
        // the early return as well.
        ViewOf<ItemsOrd> view(lines, ItemsOrd::byOrdNum);
        view.where(ITE::OrdNum, Filter::Compare::Equal, ord.OrdNum).reads(ITE::QTY, ITE::COST);
        Condition c = view.set();
        // Reading stops at the first condition other than Ok. NoRecord is the normal end, and an
        // order without lines reaches it at once with `scratch` empty.
        while (c == Condition::Ok && (c = view.next()) == Condition::Ok)
            scratch.append(lines.rec());
        // A cost short of lines that could not be read would pass for a true one.
        if (c != Condition::NoRecord)
            return c;
    }
    // This is the net reduction: the surcharge counts as a negative discount. With a SUBTOTAL of
    // 200, a DISCOUNT of 15 and a SURCHARGE of 5, both options on, it is 10 and the sub total
    // becomes 190; with only the surcharge on, it is -5 and the sub total 205.
    Decimal discount = zero();
    if (useDiscount)
        discount = discount + ord.DISCOUNT;
    if (useSurcharge)
        discount = discount - ord.SURCHARGE;
    profit.cost = orderCost(scratch);
    profit.subTotal = ord.SUBTOTAL - discount;
    // The full SUBTOTAL goes in with the net discount as a separate argument; profit.subTotal
    // already has that discount taken off.
    const ProfitFigures figures = profitFigures(profit.cost, ord.SUBTOTAL, discount);
    profit.profit = figures.profit;
    // An order follows the same rule as the sums in marginOnCost(): no margin over a zero cost.
    profit.margin =
        profit.cost.value().isZero() ? std::nullopt : std::optional<Decimal>(figures.markup);
    return Condition::Ok;
}

// Members are initialised in the order the class declares them, and this list depends on it.
// `description` reads settings.procedure before `settings` is moved from, and the columns,
// declared later, must read m_settings instead. The cells capture `this` or refer to the files, so
// they show the values current at the time of printing. The first profit column is always blank
// and keeps room for the labels of the totals.
SalesAnalysis::SalesAnalysis(ThreadContext &ctx, Settings settings)
    : description(ReportDescription::of<Orders>(settings.procedure))
    , m_ctx(ctx)
    , m_settings(std::move(settings))
    , m_orderColumns(
          {{Tr::tr("Date"), 1100, fieldValue(ctx.file<Orders>(), ORD::OrdDate), u"d2"_s},
           m_settings.orderNumber
               ? ReportColumn{Tr::tr("Quote#"), 2100, fieldValue(ctx.file<Orders>(), ORD::OrdNum),
                              u"n_10"_s}
               : ReportColumn{Tr::tr("Invoice#"), 2100,
                              fieldValue(ctx.file<Orders>(), ORD::InvoiceNum), u"n_10"_s},
           {Tr::tr("Customer Name"), 5000, fieldValue(ctx.file<Orders>(), ORD::CustName), u"s35"_s},
           {Tr::tr("Reference"), pageWidth, fieldValue(ctx.file<Orders>(), ORD::REFERENCE),
            u"s30"_s}},
          {.ruleSpace = 20, .columnRules = false})
    , m_profitColumns(
          {{QString(), labelWidth, [] { return CellValue(QString()); }, u"s1"_s},
           {Tr::tr("Sub Total"), 3500, [this] { return CellValue(m_order.subTotal.value()); },
            money},
           {Tr::tr("Order Cost"), 4900, [this] { return CellValue(m_order.cost.value()); }, money},
           {Tr::tr("Profit"), 6300, [this] { return CellValue(m_order.profit.value()); }, money},
           {Tr::tr("Margin"), pageWidth,
            [this] { return m_order.margin ? CellValue(*m_order.margin) : CellValue(QString()); },
            percent}},
          {.ruleSpace = 60, .columnRules = false}) {
    auto &d = description;
    d.recordsPerTick = 25;
    d.printerCheck = false;
    d.companyDefaultsCheck = true;
    d.closingBlankBand = true;
    // The globals are read when the check is called, not when the description is built, so dates
    // entered in between count.
    d.check = [] { return reportDatesInOrder(globals().LowDate1, globals().HiDate1); };
    // Customer and Salesmen are needed for the joins of the view, ItemsOrd for the cost in
    // CalcOrderProfit().
    d.otherFiles = [](FileUse &use) {
        use.use<Customer>();
        use.use<ItemsOrd>();
        use.use<Salesmen>();
    };
    // The sort order has to match groupValue(): orders of one customer or salesperson must follow
    // each other, or the same name would break into several groups.
    switch (m_settings.grouping) {
    case SalesGrouping::ByDate:
        d.order = Orders::byOrdDate;
        break;
    case SalesGrouping::ByCustomer:
        d.order = Orders::byCustNameOrdDate;
        break;
    case SalesGrouping::BySalesperson:
        d.order = Orders::bySalespersonOrdDate;
        break;
    }
    // A field newly used by a column, groupValue(), the pick test or CalcOrderProfit() must be
    // added to reads() here as well.
    d.view = [this](ViewOf<Orders> &view) {
        const Globals &g = globals();
        // Outer joins: an order whose customer or salesperson is gone is still a sale.
        view.where(ORD::OrdDate, Filter::Compare::GreaterEqual, g.LowDate1)
            .where(ORD::OrdDate, Filter::Compare::LessEqual, g.HiDate1)
            .where(ORD::Status, Filter::Compare::Equal, m_settings.status)
            // What the bands, groups, pick test and profit read; the rest stays unread.
            .reads(ORD::OrdNum, ORD::InvoiceNum, ORD::Status, ORD::OrdDate, ORD::CustName,
                   ORD::Salesperson, ORD::REFERENCE, ORD::SUBTOTAL, ORD::DISCOUNT, ORD::SURCHARGE)
            .join(m_ctx.file<Customer>(), Customer::byName, ORD::CustName)
            .join(m_ctx.file<Salesmen>(), Salesmen::byInitials, ORD::Salesperson);
        return true;
    };
    // Taking the options over once keeps every order of a run on the same terms, even if the
    // globals change meanwhile. Clearing all three sums lets the same object run again without
    // carrying old amounts.
    d.start = [this](ReportRun &) {
        const Globals &g = globals();
        m_useDiscount = g.UseDiscount != 0;
        m_useSurcharge = g.UseSurcharge != 0;
        m_customers = PickIndex::of(g.CustQueue, &CustPickEntry::NAME);
        m_salespeople = PickIndex::of(g.SPQueue, &SPPickEntry::INITIALS);
        m_order = m_group = m_grand = OrderProfit();
        return true;
    };
    // An order has to pass both lists; one that fails either never reaches detail() and so stays
    // out of the totals.
    d.pick = [this] {
        const OrdersRecord &ord = m_ctx.file<Orders>().rec();
        return m_customers.picked(ord.CustName.str()) &&
               m_salespeople.picked(ord.Salesperson.str());
    };
    if (m_settings.grouping != SalesGrouping::ByDate) {
        // The footer outlives this block, so it captures the label by value.
        const QString label = m_settings.grouping == SalesGrouping::ByCustomer
                                  ? Tr::tr("Customer Totals:")
                                  : Tr::tr("Salesperson Totals:");
        d.groups.append(ReportGroup{[this] { return groupValue(); },
                                    [this](ReportRun &run) { groupHeader(run); },
                                    [this, label](ReportRun &run) {
                                        // The group reaches the grand totals here, once. Until its
                                        // footer runs, grandTotals() does not include the group in
                                        // progress.
                                        m_grand.add(m_group);
                                        printTotals(run, label, m_group, true);
                                    }});
    }
    d.detail = [this](ReportRun &run) { detail(run); };
    d.totals = [this](ReportRun &run) {
        printTotals(run, Tr::tr("Grand Totals:"), m_grand, false);
    };
    d.pageHeader = [this](Band &band, ReportRun &run) { pageHeader(band, run); };
}

// The report by date has no group, so any grouping other than ByCustomer means the salesperson
// here.
QVariant SalesAnalysis::groupValue() const {
    const OrdersRecord &ord = m_ctx.file<Orders>().rec();
    return linkKey(m_settings.grouping == SalesGrouping::ByCustomer ? ord.CustName.str()
                                                                    : ord.Salesperson.str());
}

void SalesAnalysis::pageHeader(Band &band, const ReportRun &run) const {
    band.font(ReportFont());
    // The height is taken in the default font, and the offsets below are multiples of it, whatever
    // larger font is set later.
    const qreal line = band.lineHeight();
    band.text(0, 0, 400, Tr::tr("Run:"))
        .field(400, 0, 1000, qint64(run.runDate()), u"D1")
        .field(400, line, 1000, qint64(run.runTime()), u"T3");
    band.text(6300, 0, 500, Tr::tr("Page:")).field(6800, 0, 700, qint64(run.pageNumber()), u"N4");
    band.font(font(12, true))
        .text(1500, 0, 4500, m_ctx.file<Defaults>().rec().COMPANYNAME, Qt::AlignHCenter);
    band.font(font(11, true)).text(1500, line * 1.4, 4500, m_settings.title, Qt::AlignHCenter);
    const Globals &g = globals();
    band.font(ReportFont())
        .text(1500, line * 2.8, 4500,
              ReportPicture::shown(qint64(g.LowDate1), u"d2") + u' ' + Tr::tr("to") + u' ' +
                  ReportPicture::shown(qint64(g.HiDate1), u"d2"),
              Qt::AlignHCenter);
    // Each heading returns the height it used, which places the next one beneath it. With a line
    // height of 200 the first starts at 860.
    qreal y = line * 4.3;
    y += m_orderColumns.heading(band, y);
    y += m_profitColumns.heading(band, y);
    band.setHeight(y + 40);
}

void SalesAnalysis::groupHeader(ReportRun &run) {
    // The sum is cleared here and not in the footer, so it must happen before the group's first
    // order is added.
    m_group = OrderProfit();
    Band band = run.band(0);
    band.font(font(9, true));
    const OrdersRecord &ord = m_ctx.file<Orders>().rec();
    if (m_settings.grouping == SalesGrouping::ByCustomer) {
        band.text(0, 0, 1100, Tr::tr("Customer:")).text(1100, 0, 3900, ord.CustName);
    } else {
        band.text(0, 0, 1100, Tr::tr("Salesperson:"))
            .text(1100, 0, 600, ord.Salesperson)
            .text(1700, 0, 3300, m_ctx.file<Salesmen>().rec().Name);
    }
    band.setHeight(band.lineHeight() + 40);
    run.print(band);
}

void SalesAnalysis::detail(ReportRun &run) {
    const Condition read = CalcOrderProfit(m_ctx.file<ItemsOrd>(), m_ctx.file<Orders>().rec(),
                                           m_useDiscount, m_useSurcharge, m_order, m_lines);
    // Leaving here keeps the order out of the sums and prints neither of its lines, since m_order
    // does not hold its figures.
    if (read != Condition::Ok) {
        run.readFailed(m_ctx.file<ItemsOrd>());
        return;
    }
    // Only one sum takes the order. Adding a grouped order to m_grand too would count it twice, as
    // the group's footer adds it again.
    if (m_settings.grouping == SalesGrouping::ByDate)
        m_grand.add(m_order);
    else
        m_group.add(m_order);
    m_orderColumns.printDetail(run);
    m_profitColumns.printDetail(run);
}

void SalesAnalysis::printTotals(ReportRun &run, const QString &label, const OrderProfit &totals,
                                bool ruleBelow) const {
    Band band = run.band(0);
    band.font(font(9, true));
    const qreal line = band.lineHeight();
    band.line(0, 0, pageWidth, 0);
    const qreal y = 40;
    band.text(0, y, labelWidth, label);
    // Positions and widths come from the profit columns, so the totals stay under the figures if
    // those columns change. Column 0 is the label's place, hence the figures start at 1.
    const auto cell = [&](int column, const Decimal &value, QStringView picture) {
        band.field(m_profitColumns.cellX(column), y, m_profitColumns.cellWidth(column), value,
                   picture);
    };
    cell(1, totals.subTotal, money);
    cell(2, totals.cost, money);
    cell(3, totals.profit, money);
    if (totals.margin)
        cell(4, *totals.margin, percent);
    // With a line height of 200 the band is 280 high. A rule below is drawn at 280 and makes it
    // 340, leaving space before the next group.
    qreal height = y + line + 40;
    if (ruleBelow) {
        band.line(0, height, pageWidth, height);
        height += 60;
    }
    band.setHeight(height);
    run.print(band);
}

// The choices travel through globals: the dates in LowDate1 and HiDate1, the options in
// UseDiscount and UseSurcharge, and the picks in the lists that SalesAnalysis indexes at its
// start.
SelectionDescription analysisSelection(const QString &procedure, const QString &title,
                                       QCoro::Task<> (*report)(ThreadContext &),
                                       const QString &beginCalendar, const QString &endCalendar) {
    SelectionDescription d;
    d.procedure = procedure;
    d.title = title;
    d.dates = {
        {Tr::tr("Begin Date:"), &Globals::LowDate1, beginCalendar,
         Tr::tr("Beginning of Date Range")},
        {Tr::tr("End Date:"), &Globals::HiDate1, endCalendar, Tr::tr("End Date Range Selection")}};
    d.presets = true;
    d.picks = {{PickListKind::Customers, Tr::tr("Pick C&ustomers")},
               {PickListKind::Salesmen, Tr::tr("Pick &Salesmen")}};
    d.checks = {
        {Tr::tr("Include Order Discount"), SelectionTarget::global(&Globals::UseDiscount)},
        {Tr::tr("Include Order Surcharge"), SelectionTarget::global(&Globals::UseSurcharge)}};
    d.onOpen = [](SelectionValues &) {
        globals().UseDiscount = 0;
        globals().UseSurcharge = 0;
    };
    d.printText = Tr::tr("P&rint");
    d.closeText = Tr::tr("Cancel");
    // The window's own values are not passed on, because nothing here is stored in them. Only the
    // function pointer is captured, so the description may outlive this call.
    d.print = [report](ThreadContext &ctx, const SelectionValues &) { return report(ctx); };
    return d;
}

} // namespace vtrgl
