// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/services/threadcontext.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace vtrptd {

// The charge form of `customerName`: Insert numbers and adds a new charge of that customer,
// Change and Delete take the charge in the thread's Charges buffer. Answers Completed when a
// charge was saved or deleted, else Cancelled.
QCoro::Task<> EditCharges(vtrgl::ThreadContext &ctx, QString customerName);

} // namespace vtrptd
