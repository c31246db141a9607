// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/report/reportrun.h"
#include "vtrr3/vtrr3_export.h"

#include <QList>
#include <qcoro/qcorotask.h>

namespace vtrr3 {

// The build ticket of the order numbered in the thread's Glo:OrdNum: its customer and
// salesperson, every line with its cost and under it the part's vendors, and the estimated
// cost, the price sold for and the profit. Neither copied nor moved: its hooks refer to it.
class VTRR3_EXPORT BuildTicket {
public:
    explicit BuildTicket(vtrgl::ThreadContext &ctx);
    BuildTicket(const BuildTicket &) = delete;
    BuildTicket &operator=(const BuildTicket &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::ItemsOrd> description;

private:
    void orderHeader(vtrgl::ReportRun &run);
    void line(vtrgl::ReportRun &run);
    void vendors(vtrgl::ReportRun &run);
    void totals(vtrgl::ReportRun &run);

    vtrgl::ThreadContext &m_ctx;
    vtrgl::OrdersRecord m_order;
    QList<vtrgl::ItemsOrdRecord> m_lines;
};

// Prints the build ticket on the caller's thread, previewed, and returns when the run ends.
// It moves the thread's order, line, customer and product buffers: a caller that shows the
// order reads it again afterwards.
VTRR3_EXPORT QCoro::Task<> QUOTEPRINTDETAIL(vtrgl::ThreadContext &ctx);

} // namespace vtrr3
