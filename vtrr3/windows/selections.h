// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/launcher.h"
#include "vtrgl/report/selection.h"
#include "vtrr3/vtrr3_export.h"

namespace vtrr3 {

// The selection windows of the statement, aging, product analysis and payments-received
// reports, each on the shared selection window.
VTRR3_EXPORT QCoro::Task<> CustBillSelect(vtrgl::ThreadContext &ctx);
VTRR3_EXPORT QCoro::Task<> PrintAgingSelect(vtrgl::ThreadContext &ctx);
VTRR3_EXPORT QCoro::Task<> ProdAnalysisSelect(vtrgl::ThreadContext &ctx);
VTRR3_EXPORT QCoro::Task<> PaymentsReceivedSelect(vtrgl::ThreadContext &ctx);

inline constexpr vtrgl::Launcher CustBillSelectLauncher{.procedure = "CustBillSelect",
                                                        .start = CustBillSelect};
inline constexpr vtrgl::Launcher PrintAgingSelectLauncher{.procedure = "PrintAgingSelect",
                                                          .start = PrintAgingSelect};
inline constexpr vtrgl::Launcher ProdAnalysisSelectLauncher{.procedure = "ProdAnalysisSelect",
                                                            .start = ProdAnalysisSelect};
inline constexpr vtrgl::Launcher PaymentsReceivedSelectLauncher{
    .procedure = "PaymentsReceivedSelect", .start = PaymentsReceivedSelect};

// The descriptions the windows run on, for tests.
VTRR3_EXPORT const vtrgl::SelectionDescription &custBillSelection();
VTRR3_EXPORT const vtrgl::SelectionDescription &printAgingSelection();
VTRR3_EXPORT const vtrgl::SelectionDescription &prodAnalysisSelection();
VTRR3_EXPORT const vtrgl::SelectionDescription &paymentsReceivedSelection();

} // namespace vtrr3
