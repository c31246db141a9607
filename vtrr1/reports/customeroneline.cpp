// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr1/reports/customeroneline.h"

#include "vtrgl/records/defaults.h"
#include "vtrgl/report/listheading.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrgl/ui/report/selectionwindow.h"
#include "vtrr1/reports/customerlist.h"
#include "vtrr1/tr.h"

namespace vtrr1 {

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace {

// Prints a directory with one line per customer and a closing count, on a portrait or landscape
// page, and describes the window that chooses between them. This function pairs each heading with
// its position and the code that fetches its value; the page header and the detail hook both call
// it with the same flag, which keeps headings and values aligned. The customer type travels
// through the shared globals, while the landscape choice stays in the window's own values and
// reaches the report as a constructor argument. The hooks work on the thread's current customer
// record.
QList<ListColumn<CustomerRecord>> columns(bool landscape) {
    const auto name = [](const CustomerRecord &c) { return c.Name.str(); };
    const auto address = [](const CustomerRecord &c) { return c.ADDRESS1.str(); };
    const auto city = [](const CustomerRecord &c) { return c.CITY.str(); };
    const auto phone = [](const CustomerRecord &c) { return c.PHONE1.str(); };
    // Portrait has less room, so it cuts the state to two characters and the zip to five:
    // "12345-6789" prints as "12345". Landscape passes both on whole.
    if (!landscape)
        return {
            {Tr::tr("Name"), 0, name},
            {Tr::tr("Address"), 2150, address},
            {Tr::tr("City"), 4250, city},
            {Tr::tr("ST"), 5550, [](const CustomerRecord &c) { return c.STATE.str().left(2); }},
            {Tr::tr("Zip"), 5850, [](const CustomerRecord &c) { return c.ZipCode.str().left(5); }},
            {Tr::tr("Phone"), 6450, phone}};
    return {{Tr::tr("Name"), 0, name},
            {Tr::tr("Address"), 2350, address},
            {Tr::tr("City"), 4650, city},
            {Tr::tr("ST"), 5900, [](const CustomerRecord &c) { return c.STATE.str(); }},
            {Tr::tr("Zip"), 6250, [](const CustomerRecord &c) { return c.ZipCode.str(); }},
            {Tr::tr("Phone"), 7050, phone},
            {Tr::tr("Ext"), 8000, [](const CustomerRecord &c) { return c.EXTENSION.str(); }},
            {Tr::tr("Phone 2"), 8450, [](const CustomerRecord &c) { return c.PHONE2.str(); }},
            {Tr::tr("Fax"), 9250, [](const CustomerRecord &c) { return c.FAX.str(); }}};
}

} // namespace

CustomerOneLine::CustomerOneLine(ThreadContext &ctx, bool landscape)
    : description(ReportDescription::of<Customer>(landscape ? u"Cust1LineReportLandscape"_s
                                                            : u"Cust1LineReport"_s))
    , m_ctx(ctx)
    , m_landscape(landscape) {
    auto &d = description;
    d.recordsPerTick = 25;
    d.printerCheck = false;
    d.companyDefaultsCheck = true;
    d.closingBlankBand = true;
    // The page size has to be settled before width is derived from it, because the hooks below
    // capture a copy of width that later changes would not reach.
    if (landscape)
        d.pageSize = {11000, 8500};
    const qreal width = d.pageSize.width() - d.margins.left() - d.margins.right();
    d.order = Customer::byName;
    // Shares the customer type filter with the customer list but applies no price class.
    d.view = [](ViewOf<Customer> &view) {
        restrictByCustomerType(view);
        return true;
    };
    d.start = [this](ReportRun &run) {
        m_picked = PickIndex::of(PickListKind::Customers);
        m_company = m_ctx.file<Defaults>().rec().COMPANYNAME;
        // Counting starts from zero with each run, even if the same object is run again.
        m_count = 0;
        run.pages().setTitle(Tr::tr("Customer 1-Line List"));
        return true;
    };
    d.pick = [this] { return m_picked.picked(m_ctx.file<Customer>().rec().Name); };
    d.detail = [this, width](ReportRun &run) {
        // Counted here rather than in the view or pick hook, so the total matches the lines
        // printed.
        ++m_count;
        const CustomerRecord &cus = m_ctx.file<Customer>().rec();
        printListLine(run, width, columns(m_landscape), cus);
    };
    // Rule at 30, text at 90. The height is computed after the bold 9-point font is set, so it
    // fits that font's line, and the number starts at 2000, where the label's space ends.
    d.totals = [this, width](ReportRun &run) {
        Band band = run.band(0);
        band.font(ReportFont{.points = 9, .bold = true});
        band.line(0, 30, width, 30);
        band.text(0, 90, 2000, Tr::tr("Total Customers:"));
        band.field(2000, 90, 1300, qint64(m_count), u"n13");
        band.setHeight(90 + band.lineHeight());
        run.print(band);
    };
    d.pageHeader = [this, width](Band &band, ReportRun &run) {
        listHeading(band, run, width, m_company, Tr::tr("Customer 1-Line List"),
                    listHeadings(columns(m_landscape)));
    };
}

QCoro::Task<> Cust1LineReport(ThreadContext &ctx) {
    CustomerOneLine report(ctx, false);
    co_await runReport(ctx, report.description);
}

QCoro::Task<> Cust1LineReportLandscape(ThreadContext &ctx) {
    // The flag selects the 11000 by 8500 page, the nine columns instead of six, and the landscape
    // report name.
    CustomerOneLine report(ctx, true);
    co_await runReport(ctx, report.description);
}

const SelectionDescription &cust1LineSelection() {
    // Built once, on the first call; the lambdas capture nothing and work on the values handed to
    // them and on the globals.
    static const SelectionDescription selection = [] {
        SelectionDescription d;
        d.procedure = Cust1LineSelectLauncher.procedureName();
        d.title = Tr::tr("Customer 1-Line List Selection");
        d.picks = {{PickListKind::Customers, Tr::tr("Pick C&ustomers")}};
        d.choices = {customerTypeChoice(Tr::tr("Cu&stomer Type"))};
        d.checks = {
            {Tr::tr("Landscape"), SelectionTarget::own(u"Landscape"_s), Tr::tr("Print Landscape")}};
        // Each opening starts with active customers and the box unticked. The key "Landscape" must
        // be spelled alike in the check, here and in the print hook, since it is what links the
        // three.
        d.onOpen = [](SelectionValues &own) {
            globals().CustType = u"ACTIV"_s;
            own.insert(u"Landscape"_s, u"0"_s);
        };
        d.emptyOnClose = {PickListKind::Customers};
        d.print = [](ThreadContext &ctx, const SelectionValues &own) {
            // Just the exact text "1" gives landscape; any other value falls back to portrait.
            return own.value(u"Landscape"_s) == u"1" ? Cust1LineReportLandscape(ctx)
                                                     : Cust1LineReport(ctx);
        };
        return d;
    }();
    return selection;
}

QCoro::Task<> Cust1LineSelect(ThreadContext &ctx) {
    co_await runSelection(ctx, cust1LineSelection());
}

} // namespace vtrr1
