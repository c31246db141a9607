// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr1/reports/vendorlist.h"

#include "vtrgl/records/defaults.h"
#include "vtrgl/report/listheading.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrgl/ui/report/selectionwindow.h"
#include "vtrr1/tr.h"

namespace vtrr1 {

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace {

// Each entry is a heading, its left offset and a getter. The page header and the vendor lines both
// take their columns from here, which keeps headings and values aligned.
QList<ListColumn<VendorsRecord>> columns(bool landscape) {
    const auto name = [](const VendorsRecord &v) { return v.Name.str(); };
    const auto address = [](const VendorsRecord &v) { return v.ADD1.str(); };
    const auto city = [](const VendorsRecord &v) { return v.CITY.str(); };
    const auto zip = [](const VendorsRecord &v) { return v.ZIPCODE.str(); };
    const auto phone = [](const VendorsRecord &v) { return v.PHONE1.str(); };
    // Portrait has less room: the state is cut to two letters, so "IND" prints as "IN", and the
    // extension, second phone and fax are left out.
    if (!landscape)
        return {{Tr::tr("Name"), 0, name},
                {Tr::tr("Address"), 2050, address},
                {Tr::tr("City"), 4100, city},
                {Tr::tr("ST"), 5350, [](const VendorsRecord &v) { return v.STATE.str().left(2); }},
                {Tr::tr("Zip"), 5650, zip},
                {Tr::tr("Phone"), 6400, phone}};
    return {{Tr::tr("Name"), 0, name},
            {Tr::tr("Address"), 2350, address},
            {Tr::tr("City"), 4650, city},
            {Tr::tr("ST"), 5900, [](const VendorsRecord &v) { return v.STATE.str(); }},
            {Tr::tr("Zip"), 6250, zip},
            {Tr::tr("Phone"), 7050, phone},
            {Tr::tr("Ext"), 8000, [](const VendorsRecord &v) { return v.EXTENSION.str(); }},
            {Tr::tr("Phone 2"), 8450, [](const VendorsRecord &v) { return v.PHONE2.str(); }},
            {Tr::tr("Fax"), 9250, [](const VendorsRecord &v) { return v.FAX.str(); }}};
}

constexpr qreal addressX = 2050; // the terms stand under the address column

} // namespace

VendorList::VendorList(ThreadContext &ctx, bool landscape)
    : description(ReportDescription::of<Vendors>(landscape ? u"VendorListReportLandscape"_s
                                                           : u"VendorListReport"_s))
    , m_ctx(ctx)
    , m_landscape(landscape) {
    auto &d = description;
    d.recordsPerTick = 25;
    d.printerCheck = false;
    d.companyDefaultsCheck = true;
    d.closingBlankBand = true;
    if (landscape)
        d.pageSize = {11000, 8500};
    // Has to follow the landscape page size above, or the landscape list would be laid out to the
    // portrait width. The hooks below capture the result by value.
    const qreal width = d.pageSize.width() - d.margins.left() - d.margins.right();
    d.order = Vendors::byName;
    // The stored value is the five-letter "ACTIV", not the caption "ACTIVE". Anything other than
    // the two values tested, such as "ALL", leaves the view unrestricted.
    d.view = [](ViewOf<Vendors> &view) {
        const QString type = rightTrimmed(globals().CustType);
        if (type == u"ACTIV")
            view.where(VEN::Active, Filter::Compare::NotEqual, 0);
        else if (type == u"DEAD")
            view.where(VEN::Active, Filter::Compare::Equal, 0);
        return true;
    };
    // The company name is copied once here for the headings of all pages, and the count is reset
    // so that another run starts from zero.
    d.start = [this](ReportRun &run) {
        m_picked = PickIndex::of(PickListKind::Vendors);
        m_company = m_ctx.file<Defaults>().rec().COMPANYNAME;
        m_count = 0;
        run.pages().setTitle(Tr::tr("Vendor List"));
        return true;
    };
    d.pick = [this] { return m_picked.picked(m_ctx.file<Vendors>().rec().Name); };
    d.detail = [this, width](ReportRun &run) { vendor(run, width); };
    d.totals = [this](ReportRun &run) {
        Band band = run.band(0);
        band.font(ReportFont{.points = 9, .bold = true});
        band.text(0, 60, 1500, Tr::tr("Vendor Count:"));
        band.field(1500, 60, 1300, qint64(m_count), u"n-13");
        band.setHeight(60 + band.lineHeight());
        run.print(band);
    };
    d.pageHeader = [this, width](Band &band, ReportRun &run) {
        listHeading(band, run, width, m_company, Tr::tr("Vendor List"),
                    listHeadings(columns(m_landscape)));
    };
}

void VendorList::vendor(ReportRun &run, qreal width) {
    // Counted before the early return below, so the closing count is right for one-line lists too.
    ++m_count;
    const VendorsRecord &ven = m_ctx.file<Vendors>().rec();
    printListLine(run, width, columns(m_landscape), ven);
    // Also skips the separator, so one-line vendors follow each other without rules.
    if (globals().OneLiner == 1)
        return;

    if (!ven.TERMS.isBlank()) {
        Band terms = run.band(0);
        terms.font(ReportFont{.points = 8});
        // The limit of 60 includes the label: the untranslated "Terms:  " takes 8 characters and
        // leaves 52 for the terms.
        terms.text(addressX, 0, width - addressX, (Tr::tr("Terms:  ") + ven.TERMS.str()).left(60));
        terms.setHeight(terms.lineHeight());
        run.print(terms);
    }
    if (globals().PrintComments == 1 && !ven.Comments.isBlank()) {
        Band comments = run.band(0);
        comments.font(ReportFont{.points = 8});
        comments.text(addressX - 1000, 20, 950, Tr::tr("Comments:"));
        // wrapped() returns the height the text needed, so the box can only be drawn after it. For
        // a height of 300 the box is 340 high and the band 360, which leaves 20 below the box; the
        // box's right edge falls exactly on width.
        const qreal height = comments.wrapped(addressX, 20, width - addressX - 50, ven.Comments);
        comments.box(QRectF(addressX - 50, 0, width - addressX + 50, height + 40));
        comments.setHeight(height + 60);
        run.print(comments);
    }
    // The rule stands 30 down in a band of 90, leaving 60 before the next vendor.
    Band separator = run.band(90);
    separator.line(0, 30, width, 30);
    run.print(separator);
}

QCoro::Task<> VendorListReport(ThreadContext &ctx) {
    // The hooks refer to this local, which the coroutine frame keeps alive until runReport() has
    // finished.
    VendorList report(ctx, false);
    co_await runReport(ctx, report.description);
}

QCoro::Task<> VendorListReportLandscape(ThreadContext &ctx) {
    VendorList report(ctx, true);
    co_await runReport(ctx, report.description);
}

const SelectionDescription &vendorListSelection() {
    // Built on the first call and kept until the program ends, so returned references stay valid.
    // The texts are translated at that moment and are not translated again later.
    static const SelectionDescription selection = [] {
        SelectionDescription d;
        d.procedure = VendorListSelectLauncher.procedureName();
        d.title = Tr::tr("Vendor List Selection");
        d.picks = {{PickListKind::Vendors, Tr::tr("Pick &Vendors")}};
        d.choices = {customerTypeChoice(Tr::tr("Vendor Type"),
                                        {Tr::tr("ACTIVE"), Tr::tr("DEAD"), Tr::tr("ALL")})};
        // The number lists name other boxes by index: box 0, the one-line report, and box 1, the
        // comments, hide each other while marked. Reordering the boxes means changing these
        // numbers.
        d.checks = {
            {Tr::tr("1-Line Report"), SelectionTarget::global(&Globals::OneLiner), {}, {1}},
            {Tr::tr("Print Comments"), SelectionTarget::global(&Globals::PrintComments), {}, {0}},
            {Tr::tr("Landscape"), SelectionTarget::global(&Globals::Landscape),
             Tr::tr("Print Landscape")}};
        d.onOpen = [](SelectionValues &) {
            Globals &g = globals();
            g.CustType = u"ACTIV"_s;
            g.OneLiner = 0;
            g.PrintComments = 0;
            g.Landscape = 0;
        };
        d.emptyOnClose = {PickListKind::Vendors};
        // The orientation is read from the global when printing starts, so it follows the box as
        // it stands then.
        d.print = [](ThreadContext &ctx, const SelectionValues &) {
            return globals().Landscape == 1 ? VendorListReportLandscape(ctx)
                                            : VendorListReport(ctx);
        };
        return d;
    }();
    return selection;
}

QCoro::Task<> VendorListSelect(ThreadContext &ctx) {
    // The description is a static object, so the reference passed here outlasts the wait.
    co_await runSelection(ctx, vendorListSelection());
}

} // namespace vtrr1
