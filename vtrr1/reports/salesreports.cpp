// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr1/reports/salesreports.h"

#include "vtrgl/ui/report/reportwindow.h"
#include "vtrr1/tr.h"

using namespace vtrgl;

namespace vtrr1 {

namespace {

// Supplies the settings of three sales reports, which differ in procedure name, title and
// grouping, and runs them through one shared coroutine. A report procedure passes its settings by
// value to that coroutine, which builds the analysis from them and awaits the run.
QCoro::Task<> run(ThreadContext &ctx, SalesAnalysis::Settings settings) {
    // Held in the coroutine's frame, so the description stays alive until the run ends.
    SalesAnalysis analysis(ctx, std::move(settings));
    co_await runReport(ctx, analysis.description);
}

} // namespace

SalesAnalysis::Settings salesByDate() {
    return {QStringLiteral("SalesByDateReport"), Tr::tr("Sales by Date"), SalesGrouping::ByDate};
}

SalesAnalysis::Settings salesByCustomer() {
    return {QStringLiteral("SalesByCustReport"), Tr::tr("Sales by Customer"),
            SalesGrouping::ByCustomer};
}

SalesAnalysis::Settings salesBySalesperson() {
    return {QStringLiteral("SALESBYSPREPORT"), Tr::tr("Sales by SalesPerson"),
            SalesGrouping::BySalesperson};
}

QCoro::Task<> SalesByDateReport(ThreadContext &ctx) {
    co_await run(ctx, salesByDate());
}

QCoro::Task<> SalesByCustReport(ThreadContext &ctx) {
    co_await run(ctx, salesByCustomer());
}

QCoro::Task<> SALESBYSPREPORT(ThreadContext &ctx) {
    co_await run(ctx, salesBySalesperson());
}

} // namespace vtrr1
