// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/launcher.h"
#include "vtrgl/services/threadcontext.h"

#include <qcoro/qcorotask.h>

// The manufacturer list and its form. GlobalRequest 4 opens the list in select mode; the chosen
// manufacturer is left in the Manufact buffer with GlobalResponse 1.
namespace vtrgl {

VTRGL_EXPORT QCoro::Task<> ManufactBrowse(ThreadContext &ctx);
inline constexpr Launcher ManufactBrowseLauncher{
    .procedure = "ManufactBrowse", .start = ManufactBrowse, .singleInstance = "ManufacturerList"};
// Called by the list with requests 1, 2 and 3.
VTRGL_EXPORT QCoro::Task<> ManufactForm(ThreadContext &ctx);

} // namespace vtrgl
