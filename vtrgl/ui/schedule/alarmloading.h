// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/launcher.h"
#include "vtrgl/services/threadcontext.h"

#include <qcoro/qcorotask.h>

namespace vtrgl {

// Loads the alarm queue of GLO:UserID under the window "Loading Schedule Information", whose
// Cancel stops the load and keeps what was read. GlobalResponse: 1 read to the end, 2 cancelled.
VTRGL_EXPORT QCoro::Task<> LOADALARMQUEUE(ThreadContext &ctx);
inline constexpr Launcher LOADALARMQUEUELauncher{.procedure = "LOADALARMQUEUE",
                                                 .start = LOADALARMQUEUE};

} // namespace vtrgl
