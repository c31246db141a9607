// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/launcher.h"
#include "vtrgl/records/vendors.h"
#include "vtrgl/report/reportrun.h"
#include "vtrgl/report/selection.h"
#include "vtrr1/vtrr1_export.h"

#include <qcoro/qcorotask.h>

namespace vtrr1 {

// The vendors of the chosen type and picks in name order, a line each, then unless one line
// was asked for their terms, their comments when asked and a rule; the number of vendors
// listed closes it. Portrait, or landscape with every telephone number.
class VTRR1_EXPORT VendorList {
public:
    VendorList(vtrgl::ThreadContext &ctx, bool landscape);
    VendorList(const VendorList &) = delete;
    VendorList &operator=(const VendorList &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::Vendors> description;

private:
    void vendor(vtrgl::ReportRun &run, qreal width);

    vtrgl::ThreadContext &m_ctx;
    bool m_landscape;
    vtrgl::PickIndex m_picked;
    QString m_company;
    qint32 m_count = 0;
};

VTRR1_EXPORT QCoro::Task<> VendorListReport(vtrgl::ThreadContext &ctx);
VTRR1_EXPORT QCoro::Task<> VendorListReportLandscape(vtrgl::ThreadContext &ctx);

// Resets the type and the three options on opening; Close empties the vendor picks.
VTRR1_EXPORT QCoro::Task<> VendorListSelect(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher VendorListSelectLauncher{.procedure = "VendorListSelect",
                                                          .start = VendorListSelect};
VTRR1_EXPORT const vtrgl::SelectionDescription &vendorListSelection();

} // namespace vtrr1
