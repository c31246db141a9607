// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr2/quotes/quoteanalysis.h"

#include "vtrr2/reports/quotereports.h"
#include "vtrr2/tr.h"

namespace vtrr2 {

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace {

// Supplies what sets the three quote analyses apart: the settings a SalesAnalysis is built from,
// and the descriptions of their selection windows. The report coroutines take the settings
// functions' results, and the selection coroutines take quoteSelection's. Each settings value
// passes through quotes(), which gives all three the same last two fields and leaves procedure,
// title and grouping to differ.
SalesAnalysis::Settings quotes(const QString &procedure, const QString &title,
                               SalesGrouping grouping) {
    return {procedure, title, grouping, u"Q"_s, true};
}

// The window of one quote analysis; every pick list starts empty.
SelectionDescription window(const Launcher &launcher, const QString &title,
                            QCoro::Task<> (*report)(ThreadContext &)) {
    SelectionDescription d =
        analysisSelection(launcher.procedureName(), title, report,
                          Tr::tr("Select Quote Begin Date"), Tr::tr("Select Quote End Date"));
    d.emptyOnOpen = allPickLists;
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
    // Built once, on the first call, so the returned reference stays valid afterwards and the
    // titles keep the wording they had then. The enum value is the index, so the entries must
    // follow the order of QuoteSelect: BySalesperson is 2, the third window.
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
