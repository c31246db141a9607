// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/receivables/chargeform.h"

namespace vtrptd {

QCoro::Task<> EditCharges(vtrgl::ThreadContext &ctx, QString customerName) {
    Q_UNUSED(customerName);
    ctx.setResponse(vtrgl::Response::Cancelled);
    co_return;
}

} // namespace vtrptd
