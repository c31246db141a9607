// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/launcher.h"
#include "vtrgl/services/threadcontext.h"

#include <functional>
#include <qcoro/qcorotask.h>

namespace vtrgl {

// Backup and restore of the data, started by the frame on a thread of their own:
//   SystemThread::start(db, u"BACKUP"_s, BACKUP);
// Each goes on only while no other station and no other window of this one uses the data
// ("Request Cancelled, Files Open" otherwise), warns, asks for the archive, and works under
// the exclusive hold of the data with its progress shown; it tells how it ended.
VTRGL_EXPORT QCoro::Task<> BACKUP(ThreadContext &ctx);
inline constexpr Launcher BACKUPLauncher{.procedure = "BACKUP", .start = BACKUP};
VTRGL_EXPORT QCoro::Task<> RESTORE(ThreadContext &ctx);
inline constexpr Launcher RESTORELauncher{.procedure = "RESTORE", .start = RESTORE};

// Asks the user for the archive to write (forBackup) or to read; empty when cancelled.
// Tests replace it; an empty chooser brings back the file dialog. Returns the previous one.
using ArchiveChooser = std::function<QString(bool forBackup)>;
VTRGL_EXPORT ArchiveChooser setArchiveChooser(ArchiveChooser chooser);

} // namespace vtrgl
