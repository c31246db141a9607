// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/services/threadcontext.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace vtrptd {

// "Customer Account Status Window": the payments and charges of `customerName`, posted, changed
// and deleted through the payment and charge forms; "Close" stores the customer's balance due.
// Called on the receivables list's thread; answers Cancelled.
QCoro::Task<> BrwsCustAccount(vtrgl::ThreadContext &ctx, QString customerName);

} // namespace vtrptd
