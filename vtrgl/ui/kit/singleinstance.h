// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/ui/kit/systemthread.h"

namespace vtrgl {

// Starts a window procedure on a thread of its own, as the frame does for its lists:
//   startSingleInstance(db, TermsBrowse);
// A procedure whose single-instance name another thread holds ends at once, having brought
// that thread's windows to the front. Returns the thread, or nullptr when it ended at once.
VTRGL_EXPORT SystemThread *startSingleInstance(Database &db, SystemThread::Procedure procedure);

// Called by a window procedure as it opens in normal mode (a list, a form, a report): claims
// `name` in ThreadQueue for ctx's thread until that thread ends. This is the one place the
// entry is added and removed. False when another thread holds the name: its windows come to
// the front and the caller ends. A context without a thread of its own (a list called for a
// selection on its caller's thread, a test) claims nothing and may go on.
VTRGL_EXPORT bool claimSingleInstance(ThreadContext &ctx, const QString &name);

// Restores and raises the windows of the thread holding `name`; false when none does.
VTRGL_EXPORT bool bringSingleInstanceToFront(const QString &name);

} // namespace vtrgl
