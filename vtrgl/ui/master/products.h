// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/launcher.h"
#include "vtrgl/services/threadcontext.h"

#include <qcoro/qcorotask.h>

// The products with their default price classes, stock counts and vendor part numbers.
namespace vtrgl {

// The product list. GlobalRequest 4 opens it in select mode; the chosen product is left in the
// Products buffer with GlobalResponse 1. Its Price column prices by the process's price class.
VTRGL_EXPORT QCoro::Task<> ProductBrowse(ThreadContext &ctx);
inline constexpr Launcher ProductBrowseLauncher{
    .procedure = "ProductBrowse", .start = ProductBrowse, .singleInstance = "ProductList"};

// Called by the product list with requests 1, 2 and 3. Refuses to open without the company
// defaults, whose price-class methods give the default prices shown beside the classes.
VTRGL_EXPORT QCoro::Task<> ProductForm(ThreadContext &ctx);

// One vendor part number of the product in the Products buffer; called by the product form's
// vendor list with requests 1, 2 and 3. A new row is numbered and added when the form opens.
VTRGL_EXPORT QCoro::Task<> VenProdsForm(ThreadContext &ctx);

} // namespace vtrgl
