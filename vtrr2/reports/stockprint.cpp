// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr2/reports/stockprint.h"

#include "vtrgl/ui/report/reportwindow.h"
#include "vtrr2/stock/stockreports.h"

namespace vtrr2 {

using namespace vtrgl;

namespace {

// Runs each stock report in the same way: the report object is built as a local of the coroutine,
// then runReport is awaited on its description. The object has to live in the coroutine frame
// until the run ends, because the description's hooks refer back to it. The four count-sheet and
// below-minimum procedures share one coroutine and differ only in the Kind they pass.
QCoro::Task<> countSheets(ThreadContext &ctx, CountSheets::Kind kind) {
    CountSheets report(ctx, kind);
    co_await runReport(ctx, report.description);
}

} // namespace

QCoro::Task<> CountSheetsReport(ThreadContext &ctx) {
    return countSheets(ctx, CountSheets::Kind::CountSheets);
}

QCoro::Task<> CountSheetsByGrpReport(ThreadContext &ctx) {
    return countSheets(ctx, CountSheets::Kind::CountSheetsByGrp);
}

QCoro::Task<> InvBelowMinReport(ThreadContext &ctx) {
    return countSheets(ctx, CountSheets::Kind::InvBelowMin);
}

QCoro::Task<> InvBelowMinByGrpReport(ThreadContext &ctx) {
    return countSheets(ctx, CountSheets::Kind::InvBelowMinByGrp);
}

// The class code comes by value so that the coroutine owns its copy. The last constructor argument
// chooses part-number order here and group order in PRDCATBYGRPREPORT.
QCoro::Task<> PrdCatReport(ThreadContext &ctx, QString classCode) {
    ProductCatalog report(ctx, classCode, false);
    co_await runReport(ctx, report.description);
}

QCoro::Task<> PRDCATBYGRPREPORT(ThreadContext &ctx, QString classCode) {
    ProductCatalog report(ctx, classCode, true);
    co_await runReport(ctx, report.description);
}

QCoro::Task<> PriceListReport(ThreadContext &ctx, QString classCode) {
    PriceList report(ctx, classCode);
    co_await runReport(ctx, report.description);
}

QCoro::Task<> PriceListAllReport(ThreadContext &ctx) {
    PriceListAll report(ctx);
    co_await runReport(ctx, report.description);
}

QCoro::Task<> InvCostReport(ThreadContext &ctx) {
    InventoryCost report(ctx);
    co_await runReport(ctx, report.description);
}

} // namespace vtrr2
