// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/services/threadcontext.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace vtrptd {

// "Post Payment Form" of `customerName`: Insert numbers and adds a new payment of that customer
// when it opens, Change works on the payment in the thread's Payments buffer, Delete removes it
// with its applications without a window or a question. Applications and give-backs are written
// at once; a new payment that does not complete goes with its applications. Answers Completed
// when the payment was saved or deleted, else Cancelled.
QCoro::Task<> EditPayments(vtrgl::ThreadContext &ctx, QString customerName);

} // namespace vtrptd
