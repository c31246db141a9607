// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/launcher.h"
#include "vtrgl/services/threadcontext.h"

#include <qcoro/qcorotask.h>

// The four code lists that feed the pick fields of orders and products, with their forms.
// Each list follows the request protocol: GlobalRequest 4 opens it in select mode and the
// chosen record is left in the file's buffer with GlobalResponse 1.
namespace vtrgl {

VTRGL_EXPORT QCoro::Task<> TermsBrowse(ThreadContext &ctx);
inline constexpr Launcher TermsBrowseLauncher{
    .procedure = "TermsBrowse", .start = TermsBrowse, .singleInstance = "TermsList"};
VTRGL_EXPORT QCoro::Task<> BrowseShipVia(ThreadContext &ctx);
inline constexpr Launcher BrowseShipViaLauncher{
    .procedure = "BrowseShipVia", .start = BrowseShipVia, .singleInstance = "ShipViaList"};
VTRGL_EXPORT QCoro::Task<> GroupsBrowse(ThreadContext &ctx);
inline constexpr Launcher GroupsBrowseLauncher{
    .procedure = "GroupsBrowse", .start = GroupsBrowse, .singleInstance = "GroupsList"};
VTRGL_EXPORT QCoro::Task<> SalespeopleBrowse(ThreadContext &ctx);
inline constexpr Launcher SalespeopleBrowseLauncher{.procedure = "SalespeopleBrowse",
                                                    .start = SalespeopleBrowse,
                                                    .singleInstance = "SalespeopleList"};

// Called by their lists with requests 1, 2 and 3.
VTRGL_EXPORT QCoro::Task<> TermsForm(ThreadContext &ctx);
VTRGL_EXPORT QCoro::Task<> ShipViaForm(ThreadContext &ctx);
VTRGL_EXPORT QCoro::Task<> GroupForm(ThreadContext &ctx);
VTRGL_EXPORT QCoro::Task<> SalespersonForm(ThreadContext &ctx);

} // namespace vtrgl
