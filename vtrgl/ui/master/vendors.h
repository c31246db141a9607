// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/launcher.h"
#include "vtrgl/services/threadcontext.h"

#include <qcoro/qcorotask.h>

// The vendor list and its form. GlobalRequest 4 opens the list in select mode; the chosen
// vendor is left in the Vendors buffer with GlobalResponse 1.
namespace vtrgl {

VTRGL_EXPORT QCoro::Task<> VendorBrowse(ThreadContext &ctx);
inline constexpr Launcher VendorBrowseLauncher{
    .procedure = "VendorBrowse", .start = VendorBrowse, .singleInstance = "VendorList"};
// Called by the list with requests 1, 2 and 3.
VTRGL_EXPORT QCoro::Task<> VendorForm(ThreadContext &ctx);

} // namespace vtrgl
