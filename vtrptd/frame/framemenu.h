// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/ui/kit/systemthread.h"

#include <QList>

namespace vtrptd {

// One line of the frame's menu, or a procedure the frame starts by itself (no menu text).
struct FrameEntry {
    enum class Kind {
        Procedure, // starts `start` on a thread of its own
        Standard,  // an action of the frame itself, named by `procedure`
        Separator,
    };
    Kind kind = Kind::Procedure;
    const char *menu = nullptr;    // top menu, translated where shown
    const char *submenu = nullptr; // submenu of the top menu, or none
    const char *text = nullptr;    // the item; none for what the frame starts by itself
    const char *procedure = nullptr;
    // Without one the item stays disabled.
    vtrgl::SystemThread::Procedure start;
    const char *singleInstance = nullptr; // the window's name in ThreadQueue, or none
};

// The frame's procedures in menu order. Changing an entry's `start` before the frame is built
// wires (or, in tests, replaces) that procedure.
QList<FrameEntry> &frameEntries();
// The entry of a procedure, or nullptr.
FrameEntry *frameEntry(const QString &procedure);

} // namespace vtrptd
