// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/report/reportrun.h"
#include "vtrr3/reports/chargesbycustomer.h"
#include "vtrr3/vtrr3_export.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vtrr3 {

// Open-item statements: for every customer owing on charges dated up to GLO:HiDate1, the
// unpaid charges, the unapplied payments, the aging after them, the dunning text of the oldest
// bucket that still holds money and a remittance coupon. Each statement starts a page and its
// coupon stands at the foot of its last. Neither copied nor moved: its hooks refer to it.
class VTRR3_EXPORT CustomerStatements {
public:
    explicit CustomerStatements(vtrgl::ThreadContext &ctx);
    CustomerStatements(const CustomerStatements &) = delete;
    CustomerStatements &operator=(const CustomerStatements &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::Charges> description;
    ChargesByCustomer charges;

private:
    void pageHeader(vtrgl::Band &band, const vtrgl::ReportRun &run) const;
    void customerHeader(vtrgl::ReportRun &run);
    void charge(vtrgl::ReportRun &run);
    void endStatement(vtrgl::ReportRun &run);
    void payment(vtrgl::ReportRun &run, const vtrgl::PaymentsRecord &pay);

    vtrgl::ThreadContext &m_ctx;
    QStringList m_company;
    bool m_paymentsHeading = false;
};

// Prints the statements on the caller's thread, previewed, and returns when the run ends.
VTRR3_EXPORT QCoro::Task<> CustBillReport(vtrgl::ThreadContext &ctx);

} // namespace vtrr3
