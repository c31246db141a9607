// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/launcher.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/report/reportrun.h"
#include "vtrgl/report/selection.h"
#include "vtrr1/vtrr1_export.h"

#include <qcoro/qcorotask.h>

namespace vtrr1 {

// The customer list: each customer of the chosen type, price class and picks, in name order,
// with its information lines and, when asked, its comments. The description reads the
// thread's record buffers and keeps the working values of one run; its hooks refer to it.
class VTRR1_EXPORT CustomerList {
public:
    explicit CustomerList(vtrgl::ThreadContext &ctx);
    CustomerList(const CustomerList &) = delete;
    CustomerList &operator=(const CustomerList &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::Customer> description;

    // "Credit Limit:" shows the limit as a plain number: 1500.5, 2000.
    static QString plainNumber(const vtrgl::Decimal &value);

private:
    void customer(vtrgl::ReportRun &run);
    void information(vtrgl::ReportRun &run, const QString &line) const;
    void comments(vtrgl::ReportRun &run) const;

    vtrgl::ThreadContext &m_ctx;
    vtrgl::PickIndex m_picked;
    QString m_company;
};

VTRR1_EXPORT QCoro::Task<> CustListReport(vtrgl::ThreadContext &ctx);

// The customer type, price class and comments option of the customer list, and its customer
// picks, emptied by Close.
VTRR1_EXPORT QCoro::Task<> CustListRptSelect(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher CustListRptSelectLauncher{.procedure = "CustListRptSelect",
                                                           .start = CustListRptSelect};
VTRR1_EXPORT const vtrgl::SelectionDescription &custListSelection();

// The view's restriction by Glo:CustType, as the customer reports share it: "ACTIV" active
// customers, "DEAD" inactive ones, anything else all.
VTRR1_EXPORT void restrictByCustomerType(vtrgl::ViewOf<vtrgl::Customer> &view);

} // namespace vtrr1
