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

// The one-line customer directory of the chosen type and picks in name order, with the number
// of customers listed: on a portrait page with fewer columns, or landscape with every
// telephone number.
class VTRR1_EXPORT CustomerOneLine {
public:
    CustomerOneLine(vtrgl::ThreadContext &ctx, bool landscape);
    CustomerOneLine(const CustomerOneLine &) = delete;
    CustomerOneLine &operator=(const CustomerOneLine &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::Customer> description;

private:
    vtrgl::ThreadContext &m_ctx;
    bool m_landscape;
    vtrgl::PickIndex m_picked;
    QString m_company;
    qint32 m_count = 0;
};

VTRR1_EXPORT QCoro::Task<> Cust1LineReport(vtrgl::ThreadContext &ctx);
VTRR1_EXPORT QCoro::Task<> Cust1LineReportLandscape(vtrgl::ThreadContext &ctx);

// Runs the landscape list when its own Landscape box is ticked.
VTRR1_EXPORT QCoro::Task<> Cust1LineSelect(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher Cust1LineSelectLauncher{.procedure = "Cust1LineSelect",
                                                         .start = Cust1LineSelect};
VTRR1_EXPORT const vtrgl::SelectionDescription &cust1LineSelection();

} // namespace vtrr1
