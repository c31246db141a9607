// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/poitems.h"
#include "vtrgl/report/columntable.h"
#include "vtrgl/report/reportrun.h"
#include "vtru1/vtru1_export.h"

#include <QStringList>

namespace vtru1 {

// The vendor's copy of one purchase order: the letterhead, the vendor and ship-to blocks, a
// ruled line per item, the totals, the order's comments and the company's purchase-order text.
// The description reads the thread's record buffers and keeps the values of one run; it is
// neither copied nor moved, since its hooks refer to it.
class VTRU1_EXPORT PurchaseOrderPrint {
public:
    PurchaseOrderPrint(vtrgl::ThreadContext &ctx, vtrgl::Long poNum);
    PurchaseOrderPrint(const PurchaseOrderPrint &) = delete;
    PurchaseOrderPrint &operator=(const PurchaseOrderPrint &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::POItems> description;

private:
    bool start(vtrgl::ReportRun &run);
    void pageHeader(vtrgl::Band &band) const;
    void orderHeader(vtrgl::ReportRun &run);
    void item(vtrgl::ReportRun &run);
    void orderFooter(vtrgl::ReportRun &run) const;

    vtrgl::ThreadContext &m_ctx;
    vtrgl::Long m_poNum;
    vtrgl::ColumnTable m_lines;
    QStringList m_letterhead;
    QStringList m_vendor;
    QStringList m_shipTo;
    vtrgl::Decimal m_subtotal;
};

} // namespace vtru1
