// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/ui/systemthread.h"

namespace vtrgl {

// Starts a single-instance window procedure on a thread of its own, unless ThreadQueue already
// names it: then the running window is brought to the front instead. The window removes its
// ThreadQueue entry when it closes. Returns the thread started, or nullptr.
VTRGL_EXPORT SystemThread *startSingleInstance(Database &db, const QString &name,
                                               SystemThread::Procedure procedure);

} // namespace vtrgl
