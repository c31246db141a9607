// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/launcher.h"
#include "vtrgl/services/threadcontext.h"

#include <qcoro/qcorotask.h>

namespace vtrptd {

// "Accounts Receivable": every customer with the balance due last stored, and the outstanding
// balance of all customers together worked out from the receivables files. "&View" opens the
// highlighted customer's account window; a new window at every start.
QCoro::Task<> ARBrowse(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher ARBrowseLauncher{.procedure = "ARBrowse", .start = ARBrowse};

} // namespace vtrptd
