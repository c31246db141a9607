// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr2/reports/quotereports.h"

#include "vtrgl/ui/report/reportwindow.h"
#include "vtrgl/ui/report/selectionwindow.h"
#include "vtrr2/quotes/quoteanalysis.h"

namespace vtrr2 {

using namespace vtrgl;

namespace {

// Runs the quote analyses and their selection windows on the given thread context. Each report
// hands its settings to run(), whose coroutine frame keeps the SalesAnalysis alive while runReport
// works on the description inside it. The settings come by value, because the caller's temporary
// is gone once the call returns, which may be before the run ends.
QCoro::Task<> run(ThreadContext &ctx, SalesAnalysis::Settings settings) {
    SalesAnalysis analysis(ctx, std::move(settings));
    co_await runReport(ctx, analysis.description);
}

} // namespace

QCoro::Task<> QuotesByDateReport(ThreadContext &ctx) {
    return run(ctx, quotesByDate());
}

QCoro::Task<> QuotesByCustReport(ThreadContext &ctx) {
    return run(ctx, quotesByCustomer());
}

QCoro::Task<> QuotesBySpReport(ThreadContext &ctx) {
    return run(ctx, quotesBySalesperson());
}

QCoro::Task<> QuotesByDateSelect(ThreadContext &ctx) {
    return runSelection(ctx, quoteSelection(QuoteSelect::ByDate));
}

QCoro::Task<> QuotesByCustSelect(ThreadContext &ctx) {
    return runSelection(ctx, quoteSelection(QuoteSelect::ByCustomer));
}

QCoro::Task<> QuotesBySpSelect(ThreadContext &ctx) {
    return runSelection(ctx, quoteSelection(QuoteSelect::BySalesperson));
}

} // namespace vtrr2
