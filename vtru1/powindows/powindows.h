// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/launcher.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/store/schema.h"
#include "vtru1/vtru1_export.h"

#include <qcoro/qcorotask.h>

// The purchase-order windows: the order form with its items, the list of open orders, the
// receiving list and its items, and the printed order. Each runs on the thread of its caller;
// the frame starts the three with launchers on threads of their own.

namespace vtru1 {

// A new purchase order, numbered and added as the form opens; saved, it is printed.
VTRU1_EXPORT QCoro::Task<> NewPOForm(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher NewPOFormLauncher{.procedure = "NewPOForm", .start = NewPOForm};
// The same form as the list of open orders calls it, with requests 1, 2 and 3; for 2 and 3 the
// order is in the PO buffer.
VTRU1_EXPORT QCoro::Task<> POForm(vtrgl::ThreadContext &ctx);

// "Purchase Order List": the orders still open, to add, change or delete one.
VTRU1_EXPORT QCoro::Task<> BrowseNewPOs(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher BrowseNewPOsLauncher{.procedure = "BrowseNewPOs",
                                                      .start = BrowseNewPOs};

// "Receive Purchase Order": every order, to receive whole or item by item, or to print.
VTRU1_EXPORT QCoro::Task<> BrowsePOs(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher BrowsePOsLauncher{.procedure = "BrowsePOs", .start = BrowsePOs};

// One item of the order in the PO buffer, with requests 1, 2 and 3 (for 2 and 3 the item in
// the POItems buffer); a completed one keeps its product's quantity on order in step.
VTRU1_EXPORT QCoro::Task<> UpdatePOItems(vtrgl::ThreadContext &ctx);
// The parts the order's vendor supplies, to choose one in select mode (GlobalRequest 4): the
// chosen row is left in the VenProds buffer, its product in Products, with GlobalResponse 1.
VTRU1_EXPORT QCoro::Task<> POItemLookup(vtrgl::ThreadContext &ctx);
// "Receive PO Items" for the order in the PO buffer; the order's status follows its items as
// the window closes. Always answers 2.
VTRU1_EXPORT QCoro::Task<> ReceivePOItems(vtrgl::ThreadContext &ctx);

// Prints purchase order `poNum`, previewed, on the caller's thread. It moves the thread's
// purchase-order, item, product and vendor buffers.
VTRU1_EXPORT QCoro::Task<> PurchaseOrderReport(vtrgl::ThreadContext &ctx, vtrgl::Long poNum);

} // namespace vtru1
