// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/threadcontext.h"

#include <QString>

namespace vtrgl {

// A balance summed over the record files, or the file whose sum failed ("Charges" or
// "Payments") with the failure; a failed sum has an invalid balance, never a partial figure.
struct VTRGL_EXPORT BalanceSum {
    Decimal balance;
    Status status;
    QString failedFile;
    bool ok() const { return failedFile.isEmpty(); }
};

// What the customer owes: the unpaid balances of the unpaid charges (credits included) less
// the unapplied amounts of the unapplied payments, with 2 places. Opens Charges and Payments
// for the call and leaves both buffers cleared, with no current record.
VTRGL_EXPORT BalanceSum customerBalanceSum(ThreadContext &ctx, const QString &name);
// The same as a status; `balance` is invalid when it cannot be read.
VTRGL_EXPORT Status customerBalance(ThreadContext &ctx, const QString &name, Decimal &balance);
// The balance alone; invalid when it cannot be read.
VTRGL_EXPORT Decimal customerBalance(ThreadContext &ctx, const QString &name);

// customerBalance() into GLO:BalanceDue, for the caller to read right after the call; an
// unreadable balance leaves it invalid (unknown), not 0.
VTRGL_EXPORT void GETCUSTBALANCE(ThreadContext &ctx, const QString &name);

// What all customers together owe (the receivables list's "Outstanding Balance:"): every unpaid
// charge less every unapplied payment, whatever customer they name, also names without a
// customer record.
using OutstandingBalance = BalanceSum;
VTRGL_EXPORT OutstandingBalance outstandingBalance(ThreadContext &ctx);

} // namespace vtrgl
