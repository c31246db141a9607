// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/launcher.h"
#include "vtrgl/services/threadcontext.h"

#include <qcoro/qcorotask.h>

// The stock counts of the products, set by hand after a physical count. Invoices, conversions
// and purchase orders move them on their own; here the typed value replaces the stored one.

namespace vtrptd {

// The products with their counts, by part number and by description; a new window at every
// start. Only Change acts: Insert and Delete reach the form, which refuses them.
QCoro::Task<> BrowseProdCounts(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher BrowseProdCountsLauncher{.procedure = "BrowseProdCounts",
                                                          .start = BrowseProdCounts};

// The four counts of the product in the Products buffer, called by the list with request 2;
// answers Completed once saved (or when nothing changed), else Cancelled.
QCoro::Task<> ProdCountsForm(vtrgl::ThreadContext &ctx);

} // namespace vtrptd
