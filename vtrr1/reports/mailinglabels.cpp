// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr1/reports/mailinglabels.h"

#include "vtrgl/ui/report/reportwindow.h"
#include "vtrgl/ui/report/selectionwindow.h"
#include "vtrr1/reports/customerlist.h"
#include "vtrr1/tr.h"

#include <algorithm>

namespace vtrr1 {

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace {

// A label sheet: 2.698 by 0.990 inches a label, three across a letter page.
constexpr qreal labelWidth = 2698;
constexpr qreal labelHeight = 990;
constexpr int lineLength = 35;

} // namespace

// The cut falls on the joined text, so a long city costs the zip code its end: 25 characters of
// city with a two-letter state put 31 characters before the zip code and leave room for four of
// its digits.
QString MailingLabels::cityLine(const QString &city, const QString &state, const QString &zip) {
    return (rightTrimmed(city) + u", "_s + rightTrimmed(state) + u"  "_s + zip).left(lineLength);
}

// The hooks capture this, so the object has to stay in place until the run has ended. A run
// empties m_labels in start, fills it in detail and prints from it in totals.
MailingLabels::MailingLabels(ThreadContext &ctx)
    : description(ReportDescription::of<Customer>(u"CustMailLblReport"_s))
    , m_ctx(ctx) {
    auto &d = description;
    d.recordsPerTick = 25;
    d.printerCheck = false;
    d.companyDefaultsCheck = false;
    d.closingBlankBand = true;
    d.askPreview = true;
    d.margins = {200, 500, 200, 500};
    d.order = Customer::byName;
    d.view = [](ViewOf<Customer> &view) {
        restrictByCustomerType(view);
        // Class A means no restriction here, and the selection window sets it on opening. Any
        // other value, blank included, must equal the customer's class.
        const QString priceClass = rightTrimmed(globals().PriceClass);
        if (priceClass != u"A")
            view.where(CUS::PRICECLASS, Filter::Compare::Equal, priceClass);
        return true;
    };
    d.start = [this](ReportRun &run) {
        m_picked = PickIndex::of(PickListKind::Customers);
        m_labels.clear();
        run.pages().setTitle(Tr::tr("Customer Mailing Labels"));
        return true;
    };
    d.pick = [this] { return m_picked.picked(m_ctx.file<Customer>().rec().Name); };
    d.detail = [this](ReportRun &) {
        const CustomerRecord &cus = m_ctx.file<Customer>().rec();
        // Nothing prints here; the values are kept as strings because the record buffer moves on.
        // A blank second address line keeps its place, so a label has four lines whatever the
        // address holds.
        m_labels.append({cus.ZipCode.str(),
                         {cus.Name.str(), cus.ADDRESS1.str(), cus.ADDRESS2.str(),
                          cityLine(cus.CITY, cus.STATE, cus.ZipCode)}});
    };
    d.totals = [this](ReportRun &run) { printLabels(run); };
}

void MailingLabels::printLabels(ReportRun &run) {
    // Zip codes in the key's text order; a stable sort keeps one zip code's customers in name
    // order, and a blank zip code comes before every other.
    std::stable_sort(m_labels.begin(), m_labels.end(), [](const Label &a, const Label &b) {
        return compareIgnoringCase(a.zip, b.zip) < 0;
    });
    for (const Label &label : std::as_const(m_labels)) {
        Band band = run.band(labelHeight);
        band.setWidth(labelWidth);
        band.font(ReportFont{.points = 8});
        const qreal line = band.lineHeight();
        // Text starts 100 units in and may run to 50 short of the right edge: 2698 - 150 leaves
        // 2548. With a line height of 120 the four lines would start at 100, 220, 340 and 460.
        for (int i = 0; i < label.lines.size(); ++i)
            band.text(100, 100 + i * line, labelWidth - 150, label.lines.at(i).left(lineLength));
        run.print(band);
    }
    m_labels.clear();
}

QCoro::Task<> CustMailLblReport(ThreadContext &ctx) {
    // The report lives in this coroutine's frame across the await, which keeps the hooks' this
    // valid for the whole run.
    MailingLabels report(ctx);
    co_await runReport(ctx, report.description);
}

const SelectionDescription &custMailLblSelection() {
    static const SelectionDescription selection = [] {
        SelectionDescription d;
        d.procedure = CustMailLblRptSelectLauncher.procedureName();
        d.title = Tr::tr("Customer Mailling Labels");
        d.picks = {{PickListKind::Customers, Tr::tr("Pick C&ustomers")}};
        d.choices = {customerTypeChoice(Tr::tr("Cu&stomer Type")),
                     priceClassChoice(Tr::tr("Pr&ice Class"))};
        d.onOpen = [](SelectionValues &) {
            globals().CustType = u"ACTIV"_s;
            globals().PriceClass = u"A"_s;
        };
        d.emptyOnClose = {PickListKind::Customers};
        d.print = [](ThreadContext &ctx, const SelectionValues &) {
            return CustMailLblReport(ctx);
        };
        return d;
    }();
    return selection;
}

QCoro::Task<> CustMailLblRptSelect(ThreadContext &ctx) {
    co_await runSelection(ctx, custMailLblSelection());
}

} // namespace vtrr1
