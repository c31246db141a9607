// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/threadcontext.h"

namespace vtrgl {

// Loads the n-th record of Defaults in physical order into the thread's Defaults buffer:
// 0 when it did, 1 when the file holds fewer records or a read failed (no message: the caller
// decides). n <= 0 reads nothing and gives 0. The caller has Defaults open; nothing is opened
// or closed here, and the request pair is left alone.
VTRGL_EXPORT Long GETCOMPANYDEFAULTS(ThreadContext &ctx, Long n);

} // namespace vtrgl
