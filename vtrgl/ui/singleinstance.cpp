// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/singleinstance.h"

#include "vtrgl/services/globals.h"
#include "vtrgl/ui/list/listwindow.h"

#include <algorithm>

namespace vtrgl {

// Uses the global ThreadQueue as the register of running single-instance windows: an entry with
// the same PROC, compared without regard to case, stops a second start, and a started thread that
// is still running is entered with its name and thread id.
SystemThread *startSingleInstance(Database &db, const QString &name,
                                  SystemThread::Procedure procedure) {
    auto &queue = globals().ThreadQueue;
    const auto found = std::find_if(queue.cbegin(), queue.cend(), [&](const ThreadQueueEntry &e) {
        return sameText(e.PROC, name, Qt::CaseInsensitive);
    });
    if (found != queue.cend()) {
        // The answer is nullptr whether or not there is a window to raise; the entry alone
        // decides.
        if (ListWindow *running = ListWindow::running(name))
            running->bringToFront();
        return nullptr;
    }
    SystemThread *thread = SystemThread::start(db, name, std::move(procedure));
    // A procedure that ended at once (its file could not be opened) leaves nothing to find.
    if (thread->isFinished())
        return thread;
    ThreadQueueEntry entry;
    entry.PROC = name;
    entry.THREADID = thread->context().id();
    queue.append(entry);
    // Sorts without regard to case, as the search above compares.
    std::sort(queue.begin(), queue.end(), [](const ThreadQueueEntry &a, const ThreadQueueEntry &b) {
        return a.PROC.str().compare(b.PROC.str(), Qt::CaseInsensitive) < 0;
    });
    return thread;
}

} // namespace vtrgl
