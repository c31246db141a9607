// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr2/stock/stockreports.h"

#include "vtrgl/core/text.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/report/selection.h"
#include "vtrgl/services/globals.h"
#include "vtrr2/tr.h"

#include <memory>

namespace vtrr2 {

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace {

// Builds the descriptions of the stock reports over Products. stockReport lays the common ground,
// which is the order, the picks and the page title; each constructor then adds its columns, page
// header and detail line, and where needed a filter, groups or totals. The hooks run later, during
// the report, and read whichever product then stands in the thread's record buffer. A value worked
// out per product, such as m_price or m_extended, therefore has to be stored before printDetail
// prints the line.
const QSizeF landscapePage{11000, 8500};
const QString money = u"n$-13.2"_s;
const QString price = u"n$-13.4"_s;
const QString quantity = u"n-13.2"_s;

ReportFont font(qreal points, bool bold = false, bool italic = false) {
    ReportFont f;
    f.points = points;
    f.bold = bold;
    f.italic = italic;
    return f;
}

ColumnStyle lineStyle() {
    return {.heading = font(8, true), .detail = font(8), .columnRules = false};
}

// Run date and time, company and page number, the title and the column captions.
void pageHeader(Band &band, ReportRun &run, const QString &title, const ColumnTable &table,
                bool boldTitle = true) {
    // The header is laid out from the table's right edge, so one function serves both the portrait
    // and the landscape reports. With a right edge of 7500, the page label starts at 6100, its
    // number at 6600, and the company name is centred in the 4500 that follow 1500.
    const qreal right = table.right();
    band.font(font(8));
    const qreal line = band.lineHeight();
    band.text(0, 0, 400, Tr::tr("Run:"));
    band.field(400, 0, 1000, qint64(run.runDate()), u"d1");
    band.field(400, line, 1000, qint64(run.runTime()), u"t3");
    band.text(right - 1400, 0, 500, Tr::tr("Page:"));
    band.field(right - 900, 0, 900, qint64(run.pageNumber()), u"N4");
    band.font(font(8, true));
    band.text(1500, 0, right - 3000,
              ReportPicture::shown(run.context().file<Defaults>().rec().COMPANYNAME.str(), u"s35"),
              Qt::AlignHCenter);
    // The title starts 50 below two lines of the small font, whose height was taken before the
    // font changed. The captions start 100 below the title, and the height that heading() returns
    // completes the band.
    qreal y = 2 * line + 50;
    band.font(font(18, boldTitle)).text(0, y, right, title, Qt::AlignHCenter);
    y += band.lineHeight() + 100;
    band.setHeight(y + table.heading(band, y));
}

// The height is set after the font, since it depends on the line height: the text starts 50 down,
// and adding 100 leaves another 50 beneath it.
void groupHeader(ReportRun &run, const QString &group) {
    Band band = run.band(0);
    band.font(font(10, true));
    band.text(0, 50, 700, Tr::tr("Group:"));
    band.field(700, 50, 2500, group, u"s15");
    band.setHeight(band.lineHeight() + 100);
    run.print(band);
}

// Leaves a gap of 100 after a group. The group name is not needed, but the parameter has to be
// there for the function to serve as a GroupBand.
void emptyFooter(ReportRun &run, const QString &) {
    run.print(run.band(100));
}

// The view over the products in part-number or group order, with the report's title, the group
// pick and then the product pick as they stand when the run starts.
ReportDescriptionOf<Products> stockReport(const QString &procedure, const QString &title,
                                          File<Products> &prd, bool byGroup) {
    auto d = ReportDescription::of<Products>(procedure);
    d.recordsPerTick = 25;
    d.order = byGroup ? Products::byGroup : Products::byPartNum;
    // The start and pick hooks are separate functions that must see the same picks, so both hold
    // this shared pair. It is still unfilled when the description is built; start fills it before
    // any product is tested.
    auto picks = std::make_shared<std::pair<PickIndex, PickIndex>>();
    d.start = [picks, title](ReportRun &run) {
        const Globals &g = globals();
        *picks = {PickIndex::of(g.GroupsQueue, &GroupsPickEntry::GROUP),
                  PickIndex::of(g.PrdQueue, &PrdPickEntry::PARTNUM)};
        run.pages().setTitle(title);
        return true;
    };
    // prd is captured by reference, so each call tests the record then in the buffer. A product
    // has to pass both picks, and the part number is not looked up when the group already fails.
    d.pick = [picks, &prd] {
        const ProductsRecord &rec = prd.rec();
        return picks->first.picked(rec.Group.str()) && picks->second.picked(rec.PartNum.str());
    };
    return d;
}

} // namespace

// The kind decides the order, whether only short products are listed, and the caption of the last
// column. That column has no value function and no picture, which leaves its cells blank for
// writing in.
CountSheets::CountSheets(ThreadContext &ctx, Kind kind)
    : m_ctx(ctx)
    , m_lines({{Tr::tr("Part#"), 1700, fieldValue(ctx.file<Products>(), PRD::PartNum), u"s20"_s},
               {Tr::tr("Group"), 2900, fieldValue(ctx.file<Products>(), PRD::Group), u"s15"_s},
               {Tr::tr("Description"), 5400, fieldValue(ctx.file<Products>(), PRD::Description),
                u"s35"_s},
               {Tr::tr("MSRP"), 6500, fieldValue(ctx.file<Products>(), PRD::MSRP), price},
               {Tr::tr("On Hand"), 7400, fieldValue(ctx.file<Products>(), PRD::OnHand), quantity},
               {Tr::tr("On Order"), 8300, fieldValue(ctx.file<Products>(), PRD::OnOrder), quantity},
               {Tr::tr("Min Qty"), 9100, fieldValue(ctx.file<Products>(), PRD::MinQty), quantity},
               {kind == Kind::InvBelowMin || kind == Kind::InvBelowMinByGrp ? Tr::tr("Order")
                                                                            : Tr::tr("Count"),
                10000,
                nullptr,
                {},
                false,
                true}},
              lineStyle()) {
    const bool byGroup = kind == Kind::CountSheetsByGrp || kind == Kind::InvBelowMinByGrp;
    const bool belowMin = kind == Kind::InvBelowMin || kind == Kind::InvBelowMinByGrp;
    // Each case sets m_title before it calls stockReport, because the start hook keeps its own
    // copy of the title for the pages. The page header reads the member itself.
    switch (kind) {
    case Kind::CountSheets:
        m_title = Tr::tr("Product Count Sheets by Part#");
        description = stockReport(u"CountSheetsReport"_s, m_title, ctx.file<Products>(), byGroup);
        break;
    case Kind::CountSheetsByGrp:
        m_title = Tr::tr("Product Count Sheets by Group");
        description =
            stockReport(u"CountSheetsByGrpReport"_s, m_title, ctx.file<Products>(), byGroup);
        break;
    case Kind::InvBelowMin:
        m_title = Tr::tr("Inventory Below Minimum Qty");
        description = stockReport(u"InvBelowMinReport"_s, m_title, ctx.file<Products>(), byGroup);
        break;
    case Kind::InvBelowMinByGrp:
        m_title = Tr::tr("Inventory Below Minimum Qty by Group");
        description =
            stockReport(u"InvBelowMinByGrpReport"_s, m_title, ctx.file<Products>(), byGroup);
        break;
    }
    auto &d = description;
    d.pageSize = landscapePage;
    if (belowMin) {
        // The rule compares three fields of the same record, so it is given as a function over the
        // record buffer and not as one field against a constant, as InventoryCost does.
        d.view = [this](ViewOf<Products> &view) {
            view.setPredicate([&prd = m_ctx.file<Products>()] { return belowMinimum(prd.rec()); });
            return true;
        };
    }
    // The break belongs with group order only. In part-number order the same group would come up
    // again and again, with a new header each time.
    if (byGroup)
        d.groups.append(productGroupBreak(ctx.file<Products>(), groupHeader, emptyFooter));
    d.detail = [this](ReportRun &run) { m_lines.printDetail(run); };
    d.pageHeader = [this](Band &band, ReportRun &run) { pageHeader(band, run, m_title, m_lines); };
}

// Only the first character of the class code is kept, and an empty code stays empty. The sale
// price column reads m_price through this when a line is printed, so it shows whatever the detail
// hook stored last.
ProductCatalog::ProductCatalog(ThreadContext &ctx, const QString &classCode, bool byGroup)
    : m_ctx(ctx)
    , m_code(classCode.left(1))
    , m_lines({{Tr::tr("Part#"), 1700, fieldValue(ctx.file<Products>(), PRD::PartNum), u"s20"_s},
               {Tr::tr("Group"), 2800, fieldValue(ctx.file<Products>(), PRD::Group), u"s15"_s},
               {Tr::tr("Description"), 5300, fieldValue(ctx.file<Products>(), PRD::Description),
                u"s35"_s},
               {Tr::tr("MSRP"), 6400, fieldValue(ctx.file<Products>(), PRD::MSRP), price},
               {Tr::tr("Sale Price"), 7500, [this] { return CellValue(m_price); }, money}},
              lineStyle())
    , m_title(byGroup ? Tr::tr("Product Catalog by Group") : Tr::tr("Product Catalog")) {
    description = stockReport(byGroup ? u"PRDCATBYGRPREPORT"_s : u"PrdCatReport"_s, m_title,
                              ctx.file<Products>(), byGroup);
    auto &d = description;
    if (byGroup)
        d.groups.append(productGroupBreak(ctx.file<Products>(), groupHeader, emptyFooter));
    d.detail = [this](ReportRun &run) {
        // The price has to be stored before printDetail, or the line would show that of the
        // product before. The comments follow as a band of their own, below their product.
        m_price = salePrice(m_ctx.file<Products>().rec(), m_code);
        m_lines.printDetail(run);
        if (globals().PrintComments == 1)
            comments(run);
    };
    d.pageHeader = [this](Band &band, ReportRun &run) { pageHeader(band, run, m_title, m_lines); };
}

// A text of nothing but white space prints no band. Otherwise only the right end is trimmed, so
// leading spaces stay. Columns count from 0, so cellX(2) is the start of Description; the text
// wraps from there to the table's right edge, and 50 is left beneath it.
void ProductCatalog::comments(ReportRun &run) const {
    const QString text = m_ctx.file<Products>().rec().Comments;
    if (text.trimmed().isEmpty())
        return;
    Band band = run.band(0);
    band.font(font(8));
    const qreal x = m_lines.cellX(2);
    band.setHeight(band.wrapped(x, 0, m_lines.right() - x, rightTrimmed(text)) + 50);
    run.print(band);
}

// m_code has to stay declared ahead of m_lines in the class: members are initialised in
// declaration order, and the last column's caption is worked out from m_code. The same code gives
// caption and price, so "3" heads the column "Price Class 3", "C" heads it "Cost", and an empty
// code heads it "MSRP".
PriceList::PriceList(ThreadContext &ctx, const QString &classCode)
    : description(
          stockReport(u"PriceListReport"_s, Tr::tr("Price List"), ctx.file<Products>(), false))
    , m_ctx(ctx)
    , m_code(classCode.left(1))
    , m_lines({{Tr::tr("Part#"), 1700, fieldValue(ctx.file<Products>(), PRD::PartNum), u"s20"_s},
               {Tr::tr("Group"), 2800, fieldValue(ctx.file<Products>(), PRD::Group), u"s15"_s},
               {Tr::tr("Description"), 5300, fieldValue(ctx.file<Products>(), PRD::Description),
                u"s35"_s},
               {Tr::tr("MSRP"), 6400, fieldValue(ctx.file<Products>(), PRD::MSRP), price},
               {priceCaption(m_code), 7500, [this] { return CellValue(m_price); }, money}},
              lineStyle()) {
    auto &d = description;
    d.detail = [this](ReportRun &run) {
        m_price = salePrice(m_ctx.file<Products>().rec(), m_code);
        m_lines.printDetail(run);
    };
    d.pageHeader = [this](Band &band, ReportRun &run) {
        pageHeader(band, run, Tr::tr("Price List"), m_lines);
    };
}

// The columns all read stored fields, so nothing has to be worked out before a line is printed.
// The class prices are shown with the price picture, unlike the single class price of PriceList,
// which salePrice rounds to two places. The final false given to pageHeader sets the title in
// normal weight.
PriceListAll::PriceListAll(ThreadContext &ctx)
    : description(stockReport(u"PriceListAllReport"_s,
                              Tr::tr("Price List - All Classes (Confidential)"),
                              ctx.file<Products>(), false))
    , m_lines(
          {{Tr::tr("Part#"), 1500, fieldValue(ctx.file<Products>(), PRD::PartNum), u"s20"_s},
           {Tr::tr("Description"), 3600, fieldValue(ctx.file<Products>(), PRD::Description),
            u"s35"_s},
           {Tr::tr("Cost"), 4400, fieldValue(ctx.file<Products>(), PRD::COST), price},
           {Tr::tr("MSRP"), 5200, fieldValue(ctx.file<Products>(), PRD::MSRP), price},
           {Tr::tr("Class 1"), 6000, fieldValue(ctx.file<Products>(), PRD::PRICECLASS1), price},
           {Tr::tr("Class 2"), 6800, fieldValue(ctx.file<Products>(), PRD::PRICECLASS2), price},
           {Tr::tr("Class 3"), 7600, fieldValue(ctx.file<Products>(), PRD::PRICECLASS3), price},
           {Tr::tr("Class 4"), 8400, fieldValue(ctx.file<Products>(), PRD::PRICECLASS4), price},
           {Tr::tr("Class 5"), 9200, fieldValue(ctx.file<Products>(), PRD::PRICECLASS5), price},
           {Tr::tr("Class 6"), 10000, fieldValue(ctx.file<Products>(), PRD::PRICECLASS6), price}},
          lineStyle()) {
    auto &d = description;
    d.pageSize = landscapePage;
    d.detail = [this](ReportRun &run) { m_lines.printDetail(run); };
    d.pageHeader = [this](Band &band, ReportRun &run) {
        pageHeader(band, run, Tr::tr("Price List - All Classes (Confidential)"), m_lines, false);
    };
}

InventoryCost::InventoryCost(ThreadContext &ctx)
    : description(stockReport(u"InvCostReport"_s, Tr::tr("Inventory Cost by Group"),
                              ctx.file<Products>(), true))
    , m_ctx(ctx)
    , m_lines(
          {{Tr::tr("Part#"), 1600, fieldValue(ctx.file<Products>(), PRD::PartNum), u"s20"_s},
           {Tr::tr("Group"), 2700, fieldValue(ctx.file<Products>(), PRD::Group), u"s15"_s},
           {Tr::tr("Description"), 4900, fieldValue(ctx.file<Products>(), PRD::Description),
            u"s35"_s},
           {Tr::tr("Qty On Hand"), 5800, fieldValue(ctx.file<Products>(), PRD::OnHand), quantity},
           {Tr::tr("Cost Each"), 6650, fieldValue(ctx.file<Products>(), PRD::COST), price},
           {Tr::tr("Cost"), 7500, [this] { return CellValue(m_extended); }, money}},
          lineStyle()) {
    auto &d = description;
    // The comparison is strict, so a quantity of 0 is left out along with the negative ones, which
    // would otherwise lower the totals.
    d.view = [](ViewOf<Products> &view) {
        view.where(PRD::OnHand, Filter::Compare::Greater, 0);
        return true;
    };
    // Wraps the start hook that stockReport made, for without it the picks would stay unfilled and
    // the page title unset. The capture copies the old hook before the assignment replaces it. The
    // reset keeps the sums of an earlier run of the same object out of this one.
    d.start = [this, start = d.start](ReportRun &run) {
        m_totals.reset();
        return start(run);
    };
    // The totals depend on the order of calls: startGroup() before the group's first product is
    // added, and closeGroup() before its sum is printed.
    d.groups.append(productGroupBreak(
        ctx.file<Products>(),
        [this](ReportRun &run, const QString &group) {
            m_totals.startGroup();
            groupHeader(run, group);
        },
        [this](ReportRun &run, const QString &) {
            m_totals.closeGroup();
            total(run, Tr::tr("Group Total:"), m_totals.group(), false);
        }));
    d.detail = [this](ReportRun &run) {
        // add() changes the group sum as well as returning the line's amount, so it must be called
        // exactly once for each product; a second call would count the product twice.
        m_extended = m_totals.add(m_ctx.file<Products>().rec());
        m_lines.printDetail(run);
    };
    d.totals = [this](ReportRun &run) {
        total(run, Tr::tr("Grand Total:"), m_totals.grand(), true);
    };
    d.pageHeader = [this](Band &band, ReportRun &run) {
        pageHeader(band, run, Tr::tr("Inventory Cost by Group"), m_lines);
    };
}

// A group total stands between two rules; the grand total under one, in bold italic.
void InventoryCost::total(ReportRun &run, const QString &label, const Decimal &amount,
                          bool grand) const {
    constexpr qreal space = 30;
    const qreal right = m_lines.right();
    Band band = run.band(0);
    band.line(0, space, right, space);
    band.font(font(8, true, grand));
    const qreal y = 2 * space;
    // Columns count from 0, so 4 is "Cost Each" and 5 is "Cost". The label ends one pad short of
    // the Cost column and the amount fills that column's cell, in line with the amounts above. A
    // change to the columns has to be followed here.
    const int costEach = 4;
    band.text(0, y, m_lines.edge(costEach + 1) - m_lines.style().pad, label, Qt::AlignRight);
    band.field(m_lines.cellX(costEach + 1), y, m_lines.cellWidth(costEach + 1), amount, money);
    // With a line height of 120 the text starts at 60 and bottom is 210. A group total draws its
    // second rule there and makes the band 240 high; the grand total stops at 210.
    qreal bottom = y + band.lineHeight() + space;
    if (!grand) {
        band.line(0, bottom, right, bottom);
        bottom += space;
    }
    band.setHeight(bottom);
    run.print(band);
}

} // namespace vtrr2
