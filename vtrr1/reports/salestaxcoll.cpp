// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr1/reports/salestaxcoll.h"

#include "vtrgl/records/defaults.h"
#include "vtrgl/report/reportrun.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrr1/tr.h"

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace vtrr1 {

namespace {

// Right edge of the last column in both tables and of the rule above the totals, so order lines,
// amounts and totals end at the same place.
constexpr qreal pageWidth = 7500;
// The exempt text's column; totals() puts its "Totals" label in the same width.
constexpr qreal exemptWidth = 1700;
const QString money = QStringLiteral("n$-13.2");

// Zero at two decimals, the scale to which detail() rounds its sums.
Decimal zero() {
    return Decimal::fromScaled(0, 2);
}

ReportFont font(qreal points, bool bold) {
    ReportFont f;
    f.points = points;
    f.bold = bold;
    return f;
}

} // namespace

// Any value of tax other than 2 reads the first tax's fields.
OrderTax orderTax(const OrdersRecord &ord, int tax) {
    const bool second = tax == 2;
    OrderTax t;
    t.tax = second ? ord.SALESTAX2 : ord.SALESTAX1;
    t.taxable = second ? ord.SLSTAXABLE2 : ord.SLSTAXABLE1;
    t.nonTaxable = second ? ord.NONTAXABLE2 : ord.NONTAXABLE1;
    t.exempt = second ? ord.EXEMPT2 : ord.EXEMPT1;
    t.rate = second ? ord.SLSTAXRATE2 : ord.SLSTAXRATE1;
    // The exempt amount is not part of the sum: tax 8.25, taxable 100.00 and non-taxable 20.00
    // give 128.25, whatever is exempt.
    t.orderTotal = (t.tax + t.taxable + t.nonTaxable).rounded(2);
    // With the flag at 0 the text stays empty, even if the order holds a licence.
    if ((second ? ord.TAX2EXEMPT : ord.TAX1EXEMPT) != 0) {
        const QString licence = (second ? ord.TAXLIC2 : ord.TAXLIC1).str();
        t.exemptText =
            rightTrimmed(licence).isEmpty() ? Tr::tr("Exempt") : Tr::tr("Exempt: ") + licence;
        // Matches the column's s25 picture. The untranslated prefix "Exempt: " takes 8 characters,
        // which leaves 17 for the licence.
        t.exemptText.truncate(25);
    }
    return t;
}

// Trailing blanks in taxChoice are ignored, and anything but "Tax 2" selects tax 1. The tax
// columns capture this and read m_order when a line is printed, so m_order has to be filled before
// they print.
SalesTaxColl::SalesTaxColl(ThreadContext &ctx, const QString &taxChoice,
                           const QString &documentType)
    : description(ReportDescription::of<Orders>(u"SalesTaxCollReport"_s))
    , m_ctx(ctx)
    , m_taxChoice(taxChoice)
    , m_tax(rightTrimmed(taxChoice) == u"Tax 2" ? 2 : 1)
    , m_orderColumns(
          {{Tr::tr("Order Date"), 1100, fieldValue(ctx.file<Orders>(), ORD::OrdDate), u"d2"_s},
           {Tr::tr("Order/Inv#"), 2100, fieldValue(ctx.file<Orders>(), ORD::InvoiceNum), u"n_10"_s},
           {Tr::tr("Customer Name"), 5000, fieldValue(ctx.file<Orders>(), ORD::CustName), u"s35"_s},
           {Tr::tr("Reference"), pageWidth, fieldValue(ctx.file<Orders>(), ORD::REFERENCE),
            u"s30"_s}},
          {.ruleSpace = 20, .columnRules = false})
    , m_taxColumns(
          {{QString(), exemptWidth, [this] { return CellValue(m_order.exemptText); }, u"s25"_s},
           {Tr::tr("Taxable"), 2700, [this] { return CellValue(m_order.taxable); }, money},
           {Tr::tr("Exempt"), 3700, [this] { return CellValue(m_order.exempt); }, money},
           {Tr::tr("Non-Taxable"), 4700, [this] { return CellValue(m_order.nonTaxable); }, money},
           {Tr::tr("Rate"), 5500, [this] { return CellValue(m_order.rate); }, u"n-10.4~%~"_s},
           {Tr::tr("Tax"), 6500, [this] { return CellValue(m_order.tax); }, money},
           {Tr::tr("Order Total"), pageWidth, [this] { return CellValue(m_order.orderTotal); },
            money}},
          {.detail = font(8, false), .ruleSpace = 60, .columnRules = false}) {
    Q_UNUSED(documentType) // the selection window asks for invoices, which are all there is
    auto &d = description;
    d.recordsPerTick = 25;
    d.printerCheck = false;
    d.companyDefaultsCheck = true;
    d.closingBlankBand = true;
    d.order = Orders::byOrdDate;
    // Both dates are inclusive, so equal dates select one day. The globals are read when the hook
    // runs, not when the report is constructed.
    d.view = [](ViewOf<Orders> &view) {
        const Globals &g = globals();
        view.where(ORD::InvoiceNum, Filter::Compare::Greater, 0)
            .where(ORD::OrdDate, Filter::Compare::GreaterEqual, g.LowDate1)
            .where(ORD::OrdDate, Filter::Compare::LessEqual, g.HiDate1);
        return true;
    };
    d.start = [this](ReportRun &) {
        // Every marked customer takes part, however many are marked.
        m_customers = PickIndex::of(globals().CustQueue, &CustPickEntry::NAME);
        // The zeros follow OrderTax's member order. Clearing them at the start keeps a second run
        // of the same object from adding to the first; the rate is set too but is not summed.
        m_totals = OrderTax{zero(), zero(), zero(), zero(), zero(), zero(), {}};
        return true;
    };
    d.pick = [this] { return m_customers.picked(m_ctx.file<Orders>().rec().CustName.str()); };
    d.detail = [this](ReportRun &run) { detail(run); };
    d.totals = [this](ReportRun &run) { totals(run); };
    d.pageHeader = [this](Band &band, ReportRun &run) { pageHeader(band, run); };
}

void SalesTaxColl::pageHeader(Band &band, const ReportRun &run) const {
    band.font(ReportFont());
    // Measured in the default font before the larger ones are set; the offsets below are multiples
    // of it.
    const qreal line = band.lineHeight();
    band.text(0, 0, 400, Tr::tr("Run:"))
        .field(400, 0, 1000, qint64(run.runDate()), u"d1")
        .field(400, line, 1000, qint64(run.runTime()), u"t3");
    band.text(6300, 0, 500, Tr::tr("Page:")).field(6800, 0, 700, qint64(run.pageNumber()), u"N4");
    band.font(font(12, true))
        .text(1500, 0, 4500, m_ctx.file<Defaults>().rec().COMPANYNAME, Qt::AlignHCenter);
    band.font(font(11, true))
        .text(1500, line * 1.4, 4500, Tr::tr("Sales Tax Report"), Qt::AlignHCenter);
    const Globals &g = globals();
    band.font(ReportFont())
        .text(1500, line * 2.8, 4500,
              ReportPicture::shown(qint64(g.LowDate1), u"d2") + u' ' + Tr::tr("to") + u' ' +
                  ReportPicture::shown(qint64(g.HiDate1), u"d2"),
              Qt::AlignHCenter)
        .text(6300, line * 2.8, 500, Tr::tr("Type:"))
        .text(6800, line * 2.8, 700, m_taxChoice);
    // heading() returns the height it used, so adding it to y puts the tax headings directly under
    // the order headings.
    qreal y = line * 4.3;
    y += m_orderColumns.heading(band, y);
    y += m_taxColumns.heading(band, y);
    band.setHeight(y + 40);
}

// m_order is replaced first because both the sums and the tax columns' getters read it. An order
// then prints as two lines, its own fields above its tax amounts.
void SalesTaxColl::detail(ReportRun &run) {
    m_order = orderTax(m_ctx.file<Orders>().rec(), m_tax);
    m_totals.orderTotal = (m_totals.orderTotal + m_order.orderTotal).rounded(2);
    m_totals.nonTaxable = (m_totals.nonTaxable + m_order.nonTaxable).rounded(2);
    m_totals.taxable = (m_totals.taxable + m_order.taxable).rounded(2);
    m_totals.tax = (m_totals.tax + m_order.tax).rounded(2);
    m_totals.exempt = (m_totals.exempt + m_order.exempt).rounded(2);
    m_orderColumns.printDetail(run);
    m_taxColumns.printDetail(run);
}

void SalesTaxColl::totals(ReportRun &run) const {
    Band band = run.band(0);
    band.font(font(8, true));
    band.line(0, 0, pageWidth, 0);
    const qreal y = 40;
    band.text(0, y, exemptWidth, Tr::tr("Totals"));
    // Takes position and width from the tax table, so a total stays under its column when the
    // widths change.
    const auto cell = [&](int column, const Decimal &value) {
        band.field(m_taxColumns.cellX(column), y, m_taxColumns.cellWidth(column), value, money);
    };
    // The numbers are zero-based indexes into m_taxColumns. Column 0 holds the label, and column
    // 4, the rate, has no total.
    cell(1, m_totals.taxable);
    cell(2, m_totals.exempt);
    cell(3, m_totals.nonTaxable);
    cell(5, m_totals.tax);
    cell(6, m_totals.orderTotal);
    band.setHeight(y + band.lineHeight() + 40);
    run.print(band);
}

QCoro::Task<> SalesTaxCollReport(ThreadContext &ctx, const QString &taxChoice,
                                 const QString &documentType) {
    // A local of the coroutine lives in its frame across the co_await, so the object that the
    // hooks point to exists until the run is over.
    SalesTaxColl report(ctx, taxChoice, documentType);
    co_await runReport(ctx, report.description);
}

} // namespace vtrr1
