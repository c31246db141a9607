// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/services/threadcontext.h"
#include "vtrr2/vtrr2_export.h"

#include <qcoro/qcorotask.h>

// The stock report procedures: each runs its report on the caller's thread, previewed, and
// returns when the run ends. The catalogues and the one-class price list take the class code,
// of which only the first character counts.

namespace vtrr2 {

VTRR2_EXPORT QCoro::Task<> CountSheetsReport(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> CountSheetsByGrpReport(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> InvBelowMinReport(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> InvBelowMinByGrpReport(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> PrdCatReport(vtrgl::ThreadContext &ctx, QString classCode);
VTRR2_EXPORT QCoro::Task<> PRDCATBYGRPREPORT(vtrgl::ThreadContext &ctx, QString classCode);
VTRR2_EXPORT QCoro::Task<> PriceListReport(vtrgl::ThreadContext &ctx, QString classCode);
VTRR2_EXPORT QCoro::Task<> PriceListAllReport(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> InvCostReport(vtrgl::ThreadContext &ctx);

} // namespace vtrr2
