// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/threadcontext.h"

#include <QString>

namespace vtrgl {

// What the customer owes: the unpaid balances of the unpaid charges (credits included) less
// the unapplied amounts of the unapplied payments, with 2 places. Opens Charges and Payments
// for the call and leaves both buffers cleared, with no current record.
VTRGL_EXPORT Decimal customerBalance(ThreadContext &ctx, const QString &name);

// customerBalance() into GLO:BalanceDue, for the caller to read right after the call.
VTRGL_EXPORT void GETCUSTBALANCE(ThreadContext &ctx, const QString &name);

} // namespace vtrgl
