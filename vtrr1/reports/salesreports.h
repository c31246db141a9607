// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/report/salesanalysis.h"
#include "vtrr1/vtrr1_export.h"

#include <qcoro/qcorotask.h>

namespace vtrr1 {

// The three sales analyses over the invoices of GLO:LowDate1 to GLO:HiDate1: by date, by
// customer and by salesperson.
VTRR1_EXPORT vtrgl::SalesAnalysis::Settings salesByDate();
VTRR1_EXPORT vtrgl::SalesAnalysis::Settings salesByCustomer();
VTRR1_EXPORT vtrgl::SalesAnalysis::Settings salesBySalesperson();

// The report procedures, on the caller's thread, previewed; each returns when its run ends.
VTRR1_EXPORT QCoro::Task<> SalesByDateReport(vtrgl::ThreadContext &ctx);
VTRR1_EXPORT QCoro::Task<> SalesByCustReport(vtrgl::ThreadContext &ctx);
VTRR1_EXPORT QCoro::Task<> SALESBYSPREPORT(vtrgl::ThreadContext &ctx);

} // namespace vtrr1
