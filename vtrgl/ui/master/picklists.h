// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/picklists.h"
#include "vtrgl/services/threadcontext.h"

#include <qcoro/qcorotask.h>

// The pick lists of the report selections, on the caller's thread. Each fills its shared queue
// (Cust::Queue, Prd::Queue, Groups::Queue, SP::Queue, Ven::Queue) with every record and leaves
// the user's marks there: after OK the queue's count is the number of marked rows (0: no
// choice, a report takes every record), after Cancel the queue is empty. GlobalResponse is 1
// after OK, 2 otherwise.
namespace vtrgl {

VTRGL_EXPORT QCoro::Task<> PickCustomers(ThreadContext &ctx);
VTRGL_EXPORT QCoro::Task<> PickProducts(ThreadContext &ctx);
VTRGL_EXPORT QCoro::Task<> PickVendors(ThreadContext &ctx);
VTRGL_EXPORT QCoro::Task<> PickSalesmen(ThreadContext &ctx);
VTRGL_EXPORT QCoro::Task<> PickGroups(ThreadContext &ctx);

} // namespace vtrgl
