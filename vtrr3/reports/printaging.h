// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/report/reportrun.h"
#include "vtrr3/reports/chargesbycustomer.h"
#include "vtrr3/vtrr3_export.h"

#include <qcoro/qcorotask.h>

namespace vtrr3 {

// The aging summary: the statements' charges and unapplied payments as lines, customer by
// customer with its aging, and the grand aging of the run, which is the sum of the customers'.
// Neither copied nor moved: its hooks refer to it.
class VTRR3_EXPORT AgingSummary {
public:
    explicit AgingSummary(vtrgl::ThreadContext &ctx);
    AgingSummary(const AgingSummary &) = delete;
    AgingSummary &operator=(const AgingSummary &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::Charges> description;
    ChargesByCustomer charges;

private:
    void pageHeader(vtrgl::Band &band, const vtrgl::ReportRun &run) const;
    void customerHeader(vtrgl::ReportRun &run);
    void charge(vtrgl::ReportRun &run);
    void endCustomer(vtrgl::ReportRun &run);
    void figures(vtrgl::Band &band, qreal y, const AgingFigures &figures) const;

    vtrgl::ThreadContext &m_ctx;
};

// Prints the aging summary on the caller's thread, previewed, and returns when the run ends.
VTRR3_EXPORT QCoro::Task<> PrintAgingReport(vtrgl::ThreadContext &ctx);

} // namespace vtrr3
