// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/launcher.h"
#include "vtrr2/vtrr2_export.h"

// The stock reports' selection windows, each on the caller's thread until it closes. Opening
// one clears the discount and surcharge options (the catalogue, price-list and inventory cost
// windows the comments option too) and empties every pick list of the program.

namespace vtrr2 {

VTRR2_EXPORT QCoro::Task<> CountSheetsSelect(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> CountSheetsByGrpSelect(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> InvBelowMinSelect(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> InvBelowMinByGrpSelect(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> PrdCatSelect(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> PrdCatByGrpSelect(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> PriceListSelect(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> InvCostSelect(vtrgl::ThreadContext &ctx);

inline constexpr vtrgl::Launcher CountSheetsSelectLauncher{.procedure = "CountSheetsSelect",
                                                           .start = CountSheetsSelect};
inline constexpr vtrgl::Launcher CountSheetsByGrpSelectLauncher{
    .procedure = "CountSheetsByGrpSelect", .start = CountSheetsByGrpSelect};
inline constexpr vtrgl::Launcher InvBelowMinSelectLauncher{.procedure = "InvBelowMinSelect",
                                                           .start = InvBelowMinSelect};
inline constexpr vtrgl::Launcher InvBelowMinByGrpSelectLauncher{
    .procedure = "InvBelowMinByGrpSelect", .start = InvBelowMinByGrpSelect};
inline constexpr vtrgl::Launcher PrdCatSelectLauncher{.procedure = "PrdCatSelect",
                                                      .start = PrdCatSelect};
inline constexpr vtrgl::Launcher PrdCatByGrpSelectLauncher{.procedure = "PrdCatByGrpSelect",
                                                           .start = PrdCatByGrpSelect};
inline constexpr vtrgl::Launcher PriceListSelectLauncher{.procedure = "PriceListSelect",
                                                         .start = PriceListSelect};
inline constexpr vtrgl::Launcher InvCostSelectLauncher{.procedure = "InvCostSelect",
                                                       .start = InvCostSelect};

} // namespace vtrr2
