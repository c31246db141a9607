// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/powindows/poreport.h"

#include "vtrgl/records/records.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtru1/powindows/powindows.h"
#include "vtru1/purchasing/poprint.h"
#include "vtru1/tr.h"

using namespace Qt::StringLiterals;
using namespace vtrgl;

namespace vtru1 {

namespace {

// Prints one purchase order with its letterhead, addresses, item lines and totals. The constructor
// hooks the methods into a report description, and PurchaseOrderReport runs it. The start step
// loads the order and the letterhead that the headers and the footer read later, so it has to
// succeed first. The subtotal grows with each item printed and is shown by the order footer. The
// handlers keep a pointer to the object, so it must stay alive and in place for the whole run.
constexpr qreal rightX = 7500;
constexpr qreal ruleSpace = 30;
const QString money = u"n$-13.2"_s;

ReportFont font(qreal points, bool bold = false) {
    ReportFont f;
    f.points = points;
    f.bold = bold;
    return f;
}

} // namespace

PurchaseOrderPrint::PurchaseOrderPrint(ThreadContext &ctx, Long poNum)
    : description(ReportDescription::of<POItems>(u"PurchaseOrderReport"_s))
    , m_ctx(ctx)
    , m_poNum(poNum)
    , m_lines({{Tr::tr("Qty."), 1000, fieldValue(ctx.file<POItems>(), POI::QTY), u"n-13.2"_s},
               {Tr::tr("Part#"), 2700, fieldValue(ctx.file<POItems>(), POI::VenPartNum), u"s20"_s},
               {Tr::tr("Description"), 5500, fieldValue(ctx.file<Products>(), PRD::Description),
                u"s35"_s},
               {Tr::tr("Unit Price"), 6500, fieldValue(ctx.file<POItems>(), POI::Cost), money},
               {Tr::tr("Ext."), rightX, fieldValue(ctx.file<POItems>(), POI::LINECOST), money}},
              {.ruleSpace = ruleSpace})
    , m_subtotal(Decimal::fromScaled(0, 2)) {
    auto &d = description;
    d.recordsPerTick = 10;
    d.printerCheck = true;
    d.companyDefaultsCheck = true;
    d.closingBlankBand = true;
    d.progress = ReportDescription::Progress::Spinner;
    d.otherFiles = [](FileUse &use) {
        use.use<PO>();
        use.use<Products>();
        use.use<Vendors>();
    };
    d.order = POItems::byPoNum;
    // Every item the order totals prints, one whose product is gone with a blank description.
    d.view = [this](ViewOf<POItems> &view) {
        view.where(POI::PoNum, Filter::Compare::Equal, m_poNum)
            .join(m_ctx.file<Products>(), Products::byPartNum, POI::PartNum);
        return true;
    };
    d.start = [this](ReportRun &run) { return start(run); };
    // The view holds the items of a single order, so this group does not change between items: the
    // addresses come before the lines and the totals after them.
    d.groups.append(ReportGroup{[this] { return QVariant(m_ctx.file<POItems>().rec().PoNum); },
                                [this](ReportRun &run) { orderHeader(run); },
                                [this](ReportRun &run) { orderFooter(run); }});
    d.detail = [this](ReportRun &run) { item(run); };
    d.pageHeader = [this](Band &band, ReportRun &) { pageHeader(band); };
    d.pageFooter = [](Band &band, ReportRun &run) {
        band.font(ReportFont());
        band.text(6000, 50, 600, Tr::tr("Page:"));
        band.field(6600, 50, 900, run.pageNumber(), u"N4");
        // The height leaves 50 above and 50 below the line: a line height of 150 gives a band of
        // 250.
        band.setHeight(50 + band.lineHeight() + 50);
    };
}

bool PurchaseOrderPrint::start(ReportRun &run) {
    m_letterhead = poLetterhead(m_ctx.file<Defaults>().rec());
    auto &orders = m_ctx.file<PO>();
    // Cleared before the key is set, so that no field of an order read earlier stays in the
    // buffer.
    orders.clear();
    orders.rec().PoNum = m_poNum;
    if (orders.get(PO::byPoNum) != Condition::Ok) {
        message(Tr::tr("Error"), Tr::tr("Error getting PO# %1").arg(m_poNum),
                Message::Icon::Exclamation);
        return false;
    }
    // Reset here as well as in the constructor, so that a second run of the same object starts
    // from 0.00 again.
    m_subtotal = Decimal::fromScaled(0, 2);
    run.pages().setTitle(Tr::tr("Purchase Order %1").arg(m_poNum));
    return true;
}

void PurchaseOrderPrint::pageHeader(Band &band) const {
    constexpr qreal titleX = 4600;
    constexpr qreal titleWidth = rightX - titleX;
    qreal y = 0;
    for (int i = 0; i < m_letterhead.size(); ++i) {
        // Only the first letterhead line is large. The font is set before the line height is read,
        // because each line advances by the height of its own font.
        band.font(i == 0 ? font(14, true) : ReportFont());
        band.text(0, y, 4400, m_letterhead.at(i));
        y += band.lineHeight();
    }
    band.font(font(20, true)).text(titleX, 0, titleWidth, Tr::tr("Purchase Order"), Qt::AlignRight);
    qreal titleY = band.lineHeight();
    band.font(font(11, true))
        .field(titleX, titleY, titleWidth, Tr::tr("PO# ") + QString::number(m_poNum), u"s25");
    titleY += band.lineHeight();
    band.font(ReportFont())
        .text(titleX, titleY, titleWidth,
              ReportPicture::format(qint64(m_ctx.file<PO>().rec().PODATE), u"d4"), Qt::AlignRight);
    titleY += band.lineHeight();
    // Letterhead and title run down side by side, and the longer one sets the height: 900 on the
    // left and 700 on the right give 1100 with the gap of 200.
    band.setHeight(qMax(y, titleY) + 200);
}

void PurchaseOrderPrint::orderHeader(ReportRun &run) {
    auto &vendors = m_ctx.file<Vendors>();
    const PORecord &order = m_ctx.file<PO>().rec();
    vendors.clear();
    vendors.rec().Name = order.Vendor;
    // Without the vendor there is no address to print, so the run is aborted before any band of
    // this header is printed.
    if (vendors.get(Vendors::byName) != Condition::Ok) {
        message(Tr::tr("Error"), Tr::tr("Referential Integrity error finding Vendor Information"),
                Message::Icon::Exclamation);
        run.abort();
        return;
    }
    const POAddressBlock block = BuildVendorAddressBlock(order, vendors.rec());
    m_vendor = block.vendor;
    m_shipTo = block.shipTo;

    Band address = run.band(0);
    constexpr qreal shipToX = 3800;
    constexpr qreal blockWidth = 3500;
    address.font(font(9, true));
    address.text(0, 0, blockWidth, Tr::tr("Vendor:"));
    address.text(shipToX, 0, blockWidth, Tr::tr("Ship To:"));
    // Measured while the bold heading font is set and used for the address lines too, so both
    // columns keep the same spacing.
    const qreal lineHeight = address.lineHeight();
    address.font(ReportFont());
    for (int i = 0; i < m_vendor.size(); ++i)
        address.text(0, lineHeight * (i + 1), blockWidth, m_vendor.at(i));
    for (int i = 0; i < m_shipTo.size(); ++i)
        address.text(shipToX, lineHeight * (i + 1), blockWidth, m_shipTo.at(i));
    const qreal ruleY = lineHeight * (m_vendor.size() + 1) + 100;
    address.line(0, ruleY, rightX, ruleY);
    address.setHeight(ruleY + 100);
    run.print(address);
    // Printed after the address band, so that the column titles stand directly above the first
    // item.
    m_lines.printHeading(run);
}

void PurchaseOrderPrint::item(ReportRun &run) {
    m_lines.printDetail(run);
    // Runs once for each printed item, so the footer gets the sum of the lines on paper: 12.50 and
    // then 7.25 make 19.75.
    m_subtotal = (m_subtotal + m_ctx.file<POItems>().rec().LINECOST.value()).rounded(2);
    Band rule = run.band(ruleSpace);
    rule.line(0, 0, rightX, 0);
    run.print(rule);
}

void PurchaseOrderPrint::orderFooter(ReportRun &run) const {
    const PORecord &order = m_ctx.file<PO>().rec();
    Band band = run.band(0);
    band.font(ReportFont());
    constexpr qreal top = 100;
    // Comments and amounts share one band and start at the same height, each stack keeping its own
    // position downwards.
    ValueStack info(band, {.labelWidth = 1500, .valueX = 1550, .valueWidth = 2300}, top);
    info.text(Tr::tr("Expected Ship Date:"), ReportPicture::format(qint64(order.SHIPDATE), u"d2"))
        .text(Tr::tr("Purchase Order#:"), ReportPicture::format(qint64(order.PoNum), u"n_10"))
        .wrapped(Tr::tr("Comments:"), order.Comments);
    ValueStack amounts(
        band, {.labelX = 4500, .labelWidth = 1500, .valueX = 6100, .valueWidth = rightX - 6100},
        top);
    // The subtotal is the sum gathered while printing, whereas shipping and the order total are
    // taken from the stored order.
    amounts.value(Tr::tr("SubTotal:"), m_subtotal, money)
        .value(Tr::tr("Shipping:"), order.SHIPAMT.value(), money)
        .rule(rightX, ruleSpace);
    // Switched only now, so that the order total stands out in bold and the rows above it keep the
    // normal font.
    band.font(font(9, true));
    amounts.value(Tr::tr("Order Total:"), order.ORDERTOTAL.value(), money);
    // The comments may wrap over many lines, so the lower end of the two stacks decides: 900 and
    // 700 give a band of 1000.
    band.setHeight(qMax(info.bottom(), amounts.bottom()) + 100);
    run.print(band);

    const QString standing = m_ctx.file<Defaults>().rec().POComment;
    // A comment of nothing but spaces counts as none, and then neither the rule nor the band is
    // printed.
    if (!standing.trimmed().isEmpty()) {
        Band text = run.band(0);
        text.font(ReportFont());
        text.line(0, 100, rightX, 100);
        // The text starts at 150, below the rule, and its wrapped height is added: a text 300 high
        // makes a band of 450.
        text.setHeight(150 + text.wrapped(0, 150, rightX, standing));
        run.print(text);
    }
}

QCoro::Task<> PurchaseOrderReport(ThreadContext &ctx, Long poNum) {
    // Kept as a local of the coroutine, so the object the description's handlers point to lives
    // until the awaited report has ended.
    PurchaseOrderPrint print(ctx, poNum);
    co_await runReport(ctx, print.description);
}

} // namespace vtru1
