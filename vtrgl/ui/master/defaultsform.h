// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/launcher.h"
#include "vtrgl/services/threadcontext.h"

#include <qcoro/qcorotask.h>

namespace vtrgl {

// The company defaults: always the first Defaults record in file order. An empty file gets a
// primed, numbered record at once (taken back on Cancel); a file that cannot be read shows its
// warning and answers 2. GlobalResponse 1 when saved (also unchanged), 2 otherwise.
// Single-instance when started on a thread of its own:
//   startSingleInstance(db, DefaultsForm);
// and called directly on the caller's thread at the first run.
VTRGL_EXPORT QCoro::Task<> DefaultsForm(ThreadContext &ctx);
inline constexpr Launcher DefaultsFormLauncher{
    .procedure = "DefaultsForm", .start = DefaultsForm, .singleInstance = "DefaultsForm"};

} // namespace vtrgl
