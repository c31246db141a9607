// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr2/reports/stockselect.h"

#include "vtrgl/ui/report/selectionwindow.h"
#include "vtrr2/stock/stockselections.h"

namespace vtrr2 {

using namespace vtrgl;

// Opens the stock selection windows: each function looks up the description for its StockSelect
// value and passes it to runSelection. None is a coroutine itself; it returns the task of
// runSelection, so ctx has to outlive that task and not just the call. The launchers in the header
// pair these same functions with their procedure names.
QCoro::Task<> CountSheetsSelect(ThreadContext &ctx) {
    return runSelection(ctx, stockSelection(StockSelect::CountSheets));
}

QCoro::Task<> CountSheetsByGrpSelect(ThreadContext &ctx) {
    return runSelection(ctx, stockSelection(StockSelect::CountSheetsByGrp));
}

QCoro::Task<> InvBelowMinSelect(ThreadContext &ctx) {
    return runSelection(ctx, stockSelection(StockSelect::InvBelowMin));
}

QCoro::Task<> InvBelowMinByGrpSelect(ThreadContext &ctx) {
    return runSelection(ctx, stockSelection(StockSelect::InvBelowMinByGrp));
}

QCoro::Task<> PrdCatSelect(ThreadContext &ctx) {
    return runSelection(ctx, stockSelection(StockSelect::PrdCat));
}

QCoro::Task<> PrdCatByGrpSelect(ThreadContext &ctx) {
    return runSelection(ctx, stockSelection(StockSelect::PrdCatByGrp));
}

QCoro::Task<> PriceListSelect(ThreadContext &ctx) {
    return runSelection(ctx, stockSelection(StockSelect::PriceList));
}

QCoro::Task<> InvCostSelect(ThreadContext &ctx) {
    return runSelection(ctx, stockSelection(StockSelect::InvCost));
}

} // namespace vtrr2
