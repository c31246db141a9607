// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr2/quotes/quoteanalysis.h"

#include "vtrr2/reports/quotereports.h"
#include "vtrr2/tr.h"

namespace vtrr2 {

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace {

SalesAnalysis::Settings quotes(const QString &procedure, const QString &title,
                               SalesGrouping grouping) {
    return {procedure, title, grouping, u"Q"_s, true};
}

SelectionDescription window(const Launcher &launcher, const QString &title,
                            QCoro::Task<> (*report)(ThreadContext &)) {
    SelectionDescription d;
    d.procedure = launcher.procedureName();
    d.title = title;
    d.dates = {{Tr::tr("Begin Date:"), &Globals::LowDate1, Tr::tr("Select Quote Begin Date"),
                Tr::tr("Beginning of Date Range")},
               {Tr::tr("End Date:"), &Globals::HiDate1, Tr::tr("Select Quote End Date"),
                Tr::tr("End Date Range Selection")}};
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
    d.emptyOnOpen = allPickLists;
    d.printText = Tr::tr("P&rint");
    d.closeText = Tr::tr("Cancel");
    // The report checks the order of the dates itself, before it opens a file.
    d.print = [report](ThreadContext &ctx, const SelectionValues &) { return report(ctx); };
    return d;
}

} // namespace

SalesAnalysis::Settings quotesByDate() {
    return quotes(u"QuotesByDateReport"_s, Tr::tr("Quotes by Date"), SalesGrouping::ByDate);
}

SalesAnalysis::Settings quotesByCustomer() {
    return quotes(u"QuotesByCustReport"_s, Tr::tr("Quotes by Customer"), SalesGrouping::ByCustomer);
}

SalesAnalysis::Settings quotesBySalesperson() {
    return quotes(u"QuotesBySpReport"_s, Tr::tr("Quotes by SalesPerson"),
                  SalesGrouping::BySalesperson);
}

const SelectionDescription &quoteSelection(QuoteSelect which) {
    static const QList<SelectionDescription> windows = {
        window(QuotesByDateSelectLauncher, Tr::tr("Quotes Report by Date Selection"),
               QuotesByDateReport),
        window(QuotesByCustSelectLauncher, Tr::tr("Quotes Report by Customer Selection"),
               QuotesByCustReport),
        window(QuotesBySpSelectLauncher, Tr::tr("Quotes Report by Salesperson Selection"),
               QuotesBySpReport),
    };
    return windows.at(int(which));
}

} // namespace vtrr2
