// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/launcher.h"
#include "vtrgl/report/selection.h"
#include "vtrr1/vtrr1_export.h"

namespace vtrr1 {

// The selection windows of the sales-tax and sales reports, on the caller's thread until they
// close.
VTRR1_EXPORT QCoro::Task<> SalesTaxCollRptSelect(vtrgl::ThreadContext &ctx);
// ctx is taken by reference and a coroutine keeps only that reference, so the caller's context
// must stay alive until the returned task has finished.
VTRR1_EXPORT QCoro::Task<> SalesByDateSelect(vtrgl::ThreadContext &ctx);
VTRR1_EXPORT QCoro::Task<> SalesByCustSelect(vtrgl::ThreadContext &ctx);
VTRR1_EXPORT QCoro::Task<> SalesBySpSelect(vtrgl::ThreadContext &ctx);

// A launcher pairs a procedure's name with the function that starts it, so a renamed function
// needs both members changed. Being inline constexpr, it can stand in a header that many sources
// include without a duplicate definition.
inline constexpr vtrgl::Launcher SalesTaxCollRptSelectLauncher{.procedure = "SalesTaxCollRptSelect",
                                                               .start = SalesTaxCollRptSelect};
inline constexpr vtrgl::Launcher SalesByDateSelectLauncher{.procedure = "SalesByDateSelect",
                                                           .start = SalesByDateSelect};
inline constexpr vtrgl::Launcher SalesByCustSelectLauncher{.procedure = "SalesByCustSelect",
                                                           .start = SalesByCustSelect};
inline constexpr vtrgl::Launcher SalesBySpSelectLauncher{.procedure = "SalesBySpSelect",
                                                         .start = SalesBySpSelect};

// Their descriptions.
VTRR1_EXPORT const vtrgl::SelectionDescription &salesTaxCollRptSelect();
// Callers get a const reference, so a description is shared for reading; a caller that wants to
// vary one has to copy it first.
VTRR1_EXPORT const vtrgl::SelectionDescription &salesByDateSelect();
VTRR1_EXPORT const vtrgl::SelectionDescription &salesByCustSelect();
VTRR1_EXPORT const vtrgl::SelectionDescription &salesBySpSelect();

} // namespace vtrr1
