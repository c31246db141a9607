// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/payments.h"
#include "vtrgl/report/reportrun.h"
#include "vtrr3/vtrr3_export.h"

#include <qcoro/qcorotask.h>

namespace vtrr3 {

// The payments dated from GLO:LowDate1 to GLO:HiDate1 by method, each method with its total,
// and the grand total; card data shows its last four characters only. Neither copied nor
// moved: its hooks refer to it.
class VTRR3_EXPORT PaymentsReceived {
public:
    explicit PaymentsReceived(vtrgl::ThreadContext &ctx);
    PaymentsReceived(const PaymentsReceived &) = delete;
    PaymentsReceived &operator=(const PaymentsReceived &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::Payments> description;

private:
    vtrgl::ThreadContext &m_ctx;
    vtrgl::Decimal m_methodTotal;
    vtrgl::Decimal m_grandTotal;
};

// Prints the payments received on the caller's thread, previewed, and returns when it ends.
VTRR3_EXPORT QCoro::Task<> PaymentsReceivedReport(vtrgl::ThreadContext &ctx);

} // namespace vtrr3
