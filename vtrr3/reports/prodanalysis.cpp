// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr3/reports/prodanalysis.h"

#include "vtrgl/records/defaults.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/services/keywalk.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrr3/tr.h"

namespace vtrr3 {

using namespace vtrgl;

namespace {

// Prints a row of monthly sales figures for each picked product, with a grand row at the end. The
// start hook settles the period and creates the ProductAnalysis that the later hooks share, so
// they depend on it having run. For each product, product() starts a fresh row, addLines walks its
// order lines and adds those whose order qualifies, and values() prints the result. Products are
// the records of the run; ItemsOrd and Orders are read from within the detail hook.
constexpr qreal rightX = 10000; // landscape, between the margins
// One column for each month and one for the total: 10000 / 13 is about 769. rightX is a qreal, so
// the division keeps its fraction.
constexpr qreal columnWidth = rightX / (ProductAnalysis::months + 1);
// Values keep every digit, however large a run's sums grow.
const QString value = QStringLiteral("n-19.2");

ReportFont font(qreal points, bool bold = false) {
    ReportFont f;
    f.points = points;
    f.bold = bold;
    return f;
}

} // namespace

ProductSalesAnalysis::ProductSalesAnalysis(ThreadContext &ctx)
    : description(ReportDescription::of<Products>(QStringLiteral("ProdAnalysisReport")))
    , m_ctx(ctx) {
    auto &d = description;
    d.recordsPerTick = 10;
    d.companyDefaultsCheck = true;
    d.closingBlankBand = true;
    d.pageSize = QSizeF(11000, 8500);
    d.otherFiles = [](FileUse &use) {
        use.use<ItemsOrd>();
        use.use<Orders>();
    };
    d.order = Products::byPartNum;
    // Both tests must pass: a product whose group is picked but whose part number is not is left
    // out.
    d.pick = [this] {
        const Globals &glo = globals();
        const ProductsRecord &prd = m_ctx.file<Products>().rec();
        return picked(glo.GroupsQueue, &GroupsPickEntry::GROUP, prd.Group) &&
               picked(glo.PrdQueue, &PrdPickEntry::PARTNUM, prd.PartNum);
    };
    d.start = [this](ReportRun &run) {
        Globals &glo = globals();
        // Returning false keeps the run from starting. The test stands before the period is
        // normalised, which needs a begin date.
        if (glo.LowDate1 == 0)
            return false;
        // Changes the dates in the globals themselves. It must come before they are read below, so
        // that the columns, the subtitle and the order filter in addLines all use the same period.
        NormalizeAnalysisPeriod();
        m_analysis.emplace(glo.LowDate1);
        // Any value other than "Q" means money.
        m_quantity = glo.Dollars.str() == u"Q";
        m_subtitle =
            analysisSubtitle({glo.LowDate1, glo.HiDate1, !m_quantity, glo.PrdQueue.Used != 0,
                              glo.GroupsQueue.Used != 0, glo.CustQueue.Used != 0});
        run.pages().setTitle(Tr::tr("Product Sales Analysis Report"));
        return true;
    };
    d.detail = [this](ReportRun &run) { product(run); };
    // The analysis can be dereferenced here and in the page header because start has filled it
    // before returning true.
    d.totals = [this](ReportRun &run) {
        Band band = run.band(0);
        band.line(0, 30, rightX, 30);
        band.font(font(7, true));
        values(band, 80, m_analysis->grand());
        band.setHeight(130 + band.lineHeight());
        run.print(band);
    };
    d.pageHeader = [this](Band &band, ReportRun &run) {
        const qreal line = band.lineHeight();
        band.text(0, 0, 3000,
                  ReportPicture::shown(qint64(run.runDate()), u"D1") + u' ' + Tr::tr("Run:") +
                      u' ' + ReportPicture::shown(qint64(run.runTime()), u"T3"));
        band.text(rightX - 1500, 0, 1500,
                  Tr::tr("Page:") + u' ' + ReportPicture::shown(qint64(run.pageNumber()), u"N4"),
                  Qt::AlignRight);
        band.font(font(14, true))
            .text(0, line, rightX, Tr::tr("Product Sales Analysis Report"), Qt::AlignHCenter);
        band.font(ReportFont());
        band.text(0, line * 3, rightX, m_subtitle, Qt::AlignHCenter);
        band.text(0, line * 4, rightX, m_ctx.file<Defaults>().rec().COMPANYNAME, Qt::AlignHCenter);
        qreal y = line * 5.5;
        band.font(font(8, true));
        band.text(0, y, 2000, Tr::tr("Part#"));
        band.text(2000, y, 1800, Tr::tr("Group"));
        band.text(3800, y, 4000, Tr::tr("Description"));
        y += band.lineHeight();
        // The month headings with Total appended use the same k * columnWidth positions as
        // values(), so their order must match that of the figures. The 50 taken off the width
        // keeps a gap between columns.
        QStringList heads = m_analysis->headings();
        heads.append(Tr::tr("Total"));
        for (int k = 0; k < heads.size(); ++k)
            band.text(k * columnWidth, y, columnWidth - 50, heads.at(k), Qt::AlignRight);
        y += band.lineHeight();
        band.line(0, y + 20, rightX, y + 20);
        band.setHeight(y + 80);
    };
}

void ProductSalesAnalysis::values(Band &band, qreal y,
                                  const ProductAnalysis::Columns &columns) const {
    for (int k = 0; k < int(columns.size()); ++k)
        band.field(k * columnWidth, y, columnWidth - 50, columns.at(k), value);
}

bool ProductSalesAnalysis::addLines(ReportRun &run) {
    const Globals &glo = globals();
    File<ItemsOrd> &items = m_ctx.file<ItemsOrd>();
    File<Orders> &orders = m_ctx.file<Orders>();
    // A false from the callback only stops the walk. This flag records that the stop came from a
    // failed order read, so the right file is reported afterwards.
    bool ordersFailed = false;
    const Status walked =
        walkTogether(items, ItemsOrd::byPartNum, {m_ctx.file<Products>().rec().PartNum.str()},
                     [&](File<ItemsOrd> &ite) {
                         // Clears what the previous line's order left in the buffer before the key
                         // field is set for the lookup.
                         orders.clear();
                         orders.rec().OrdNum = ite.rec().OrdNum;
                         const Condition read = orders.get(Orders::byOrdNum);
                         // A line whose order is gone counts for nothing; an order that cannot be
                         // read would leave the figures short.
                         if (read == Condition::NotFound)
                             return true;
                         if (read != Condition::Ok) {
                             ordersFailed = true;
                             return false;
                         }
                         const OrdersRecord &ord = orders.rec();
                         // Only orders with status "I", dated within the period with both ends
                         // included, and of a picked customer count. Others return true, so the
                         // walk goes on to the next line.
                         if (ord.Status.str() != u"I" || ord.OrdDate < glo.LowDate1 ||
                             ord.OrdDate > glo.HiDate1 ||
                             !picked(glo.CustQueue, &CustPickEntry::NAME, ord.CustName))
                             return true;
                         // The order's date chooses the month, while the line gives the value: a
                         // line with QTY 3 and TOTAL 45.00 adds 3 in a quantity run and 45.00 in a
                         // money run.
                         m_analysis->add(ord.OrdDate, m_quantity ? ite.rec().QTY.value()
                                                                 : ite.rec().TOTAL.value());
                         return true;
                     });
    // Tested ahead of the walk's own status, so that a failed order read is reported against
    // Orders and not against ItemsOrd.
    if (ordersFailed) {
        run.readFailed(orders);
        return false;
    }
    if (!walked.ok()) {
        run.readFailed(items);
        return false;
    }
    return true;
}

void ProductSalesAnalysis::product(ReportRun &run) {
    // Has to precede addLines, or this product's figures would be added to those of the one
    // before.
    m_analysis->startProduct();
    // After a failed read the figures are incomplete, so no row is printed for the product.
    if (!addLines(run))
        return;
    // The figures are not tested for zero, so a product without a single counted line still gets
    // its row.
    const ProductsRecord &prd = m_ctx.file<Products>().rec();
    Band band = run.band(0);
    band.field(0, 0, 2000, prd.PartNum.str(), u"s20");
    band.field(2000, 0, 1800, prd.Group.str(), u"s15");
    band.field(3800, 0, 4000, prd.Description.str(), u"s35");
    // Taken before the font shrinks to 7 points, so the figures begin a full normal line below the
    // part number. The band's height then adds the small font's line.
    const qreal line = band.lineHeight();
    band.font(font(7));
    values(band, line, m_analysis->product());
    band.setHeight(line + band.lineHeight() + 60);
    run.print(band);
}

QCoro::Task<> ProdAnalysisReport(ThreadContext &ctx) {
    ProductSalesAnalysis analysis(ctx);
    co_await runReport(ctx, analysis.description);
}

} // namespace vtrr3
