// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/kit/singleinstance.h"

#include "vtrgl/services/globals.h"

#include <algorithm>

namespace vtrgl {

namespace {

// Lets one thread at a time hold a name, using the global ThreadQueue as the shared record. A
// claim looks the name up regardless of case, then either brings the holder's windows forward and
// refuses, or adds an entry that the thread's finished signal removes. Lookups give the first
// match, or -1 when there is none.
qsizetype entryOf(const QString &name) {
    const auto &queue = globals().ThreadQueue;
    for (qsizetype i = 0; i < queue.size(); ++i)
        if (sameText(queue.at(i).PROC, name, Qt::CaseInsensitive))
            return i;
    return -1;
}

} // namespace

SystemThread *startSingleInstance(Database &db, SystemThread::Procedure procedure) {
    SystemThread *thread = SystemThread::start(db, {}, std::move(procedure));
    // The procedure runs inside start() up to its first suspension, so a refused claim has already
    // finished it here. The object is still readable because it is deleted through deleteLater().
    return thread->isFinished() ? nullptr : thread;
}

bool claimSingleInstance(ThreadContext &ctx, const QString &name) {
    SystemThread *thread = SystemThread::of(ctx);
    if (!thread || name.isEmpty())
        return true;
    if (entryOf(name) >= 0) {
        bringSingleInstanceToFront(name);
        return false;
    }
    ThreadQueueEntry entry;
    entry.PROC = name;
    entry.THREADID = ctx.id();
    auto &queue = globals().ThreadQueue;
    queue.append(entry);
    std::sort(queue.begin(), queue.end(), [](const ThreadQueueEntry &a, const ThreadQueueEntry &b) {
        return a.PROC.str().compare(b.PROC.str(), Qt::CaseInsensitive) < 0;
    });
    // The entry is searched again by name because sorting moves indexes: "Orders" at 0 shifts to 1
    // once "Banks" is claimed.
    QObject::connect(thread, &SystemThread::finished, [name] {
        if (const qsizetype i = entryOf(name); i >= 0)
            globals().ThreadQueue.removeAt(i);
    });
    return true;
}

bool bringSingleInstanceToFront(const QString &name) {
    const qsizetype i = entryOf(name);
    if (i < 0)
        return false;
    const Long id = globals().ThreadQueue.at(i).THREADID;
    for (SystemThread *thread : SystemThread::running())
        if (thread->context().id() == id) {
            thread->bringToFront();
            return true;
        }
    return false;
}

} // namespace vtrgl
