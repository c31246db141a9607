// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"

// A guard for a programming error whose failure would otherwise crash a window (an unknown
// field, a wrong type, a missing file). It logs the condition with file and line in every
// build and yields false, so the caller takes its safe way out:
//   if (!VTR_CHECK(column.field >= 0)) return {};
#define VTR_CHECK(condition)                                                                       \
    (Q_LIKELY(static_cast<bool>(condition)) ||                                                     \
     vtrgl::checkFailed(#condition, __FILE__, __LINE__))

namespace vtrgl {

// Logs the failed check; always false.
VTRGL_EXPORT bool checkFailed(const char *condition, const char *file, int line);

} // namespace vtrgl
