// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/master/picklists.h"

#include "vtrgl/ui/list/pickwindow.h"

namespace vtrgl {

// Runs one pick window for each kind of record a report can be limited to: each function just
// hands its own list description to runPickList and waits until that has finished.
QCoro::Task<> PickCustomers(ThreadContext &ctx) {
    co_await runPickList(ctx, customerPickList());
}

QCoro::Task<> PickProducts(ThreadContext &ctx) {
    co_await runPickList(ctx, productPickList());
}

QCoro::Task<> PickVendors(ThreadContext &ctx) {
    co_await runPickList(ctx, vendorPickList());
}

QCoro::Task<> PickSalesmen(ThreadContext &ctx) {
    co_await runPickList(ctx, salespersonPickList());
}

QCoro::Task<> PickGroups(ThreadContext &ctx) {
    co_await runPickList(ctx, groupPickList());
}

} // namespace vtrgl
