// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/services/threadcontext.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace vtrgl {

// A window the frame starts on a thread of its own, declared beside its entry point. The frame's
// menu and the window's own description both take the names from here, so they cannot drift
// apart:
//   inline constexpr Launcher TermsBrowseLauncher{
//       .procedure = "TermsBrowse", .start = TermsBrowse, .singleInstance = "TermsList"};
struct Launcher {
    const char *procedure = nullptr; // the frame's name for it, also the window's INI section
    QCoro::Task<> (*start)(ThreadContext &) = nullptr;
    const char *singleInstance = nullptr; // name in ThreadQueue; none for a window of many

    QString procedureName() const { return QString::fromLatin1(procedure); }
    QString singleInstanceName() const { return QString::fromLatin1(singleInstance); }
};

} // namespace vtrgl
