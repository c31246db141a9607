// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/threadcontext.h"

#include "vtrgl/core/tr.h"

#include <QCoreApplication>

namespace vtrgl {

namespace {
// The first context gets id 1, the next 2; an id is not given back when its context goes.
int nextThreadId = 1;

// How long a recovering open waits for a station that left the file locked.
constexpr int recoverWait = 10000;
constexpr int normalWait = 2000;
} // namespace

ThreadContext::ThreadContext(Database &db, const QString &name)
    : FileContext(db)
    , m_id(nextThreadId++)
    , m_name(name) {}

ThreadContext::~ThreadContext() = default;

// Copies the context's last error into the error state first, but a snapshot kept by
// saveFileError() still wins when take() picks the error to show.
WarningResult ThreadContext::warning(Warning warning, const QString &text1, const QString &text2) {
    m_errors.setCurrent(lastError());
    return StandardWarning(m_errors, warning, text1, text2);
}

void ThreadContext::saveFileError() {
    m_errors.saveFileError(database(), lastError());
}

// Shows a warning and ends the program when it comes back fatal. The false after endProgram() is
// reached when a hook returns instead of exiting.
static bool fatal(ThreadContext &ctx, Warning warning, const QString &fileName) {
    const WarningResult r = ctx.warning(warning, fileName);
    if (r.fatal) {
        endProgram(r.closingMessage);
        return false;
    }
    return true;
}

bool OpenDataFile(ThreadContext &ctx, RecordFile &file) {
    const QString fileName = file.def().physicalName;
    Condition c = file.open();
    if (c == Condition::FileLocked) {
        // The store's "recover": wait longer for the station that holds it, then try again.
        file.database().setLockWait(recoverWait);
        c = file.open();
        // Put back whatever the second open gave, since the wait is set on the database and not on
        // this one file.
        file.database().setLockWait(normalWait);
    }
    switch (c) {
    case Condition::Ok:
    case Condition::AlreadyOpen:
        return true;
    case Condition::NoFile:
        if (file.create() != Condition::Ok)
            return fatal(ctx, Warning::FileCreationError, fileName);
        if (file.open() != Condition::Ok)
            return fatal(ctx, Warning::CreatedFileOpenError, fileName);
        return true;
    case Condition::KeysDamaged: {
        const WarningResult answer = ctx.warning(Warning::InvalidKey, fileName);
        if (answer.fatal) {
            endProgram(answer.closingMessage);
            return false;
        }
        const Status rebuilt = file.database().rebuildKeys(file.def());
        if (!rebuilt.ok()) {
            // The warning names the context's last error, so the status of the rebuild has to be
            // put there first.
            ctx.setLastError(rebuilt);
            return fatal(ctx, Warning::KeyRebuildError, fileName);
        }
        c = file.open();
        break;
    }
    case Condition::BadLayout:
        return fatal(ctx, Warning::InvalidFile, fileName);
    // A file still locked after the second open ends up here too.
    default:
        break;
    }
    if (c == Condition::Ok || c == Condition::AlreadyOpen)
        return true;
    const WarningResult r = ctx.warning(Warning::FileAccessError, fileName);
    endProgram(r.fatal ? r.closingMessage : Tr::tr("Disk Error"));
    return false;
}

FileUse::FileUse(ThreadContext &ctx)
    : m_ctx(ctx) {}

// Takes back one use for each successful acquire(), last file first. With the caller's use at 1
// and this one making it 2, the count falls to 1 and the file stays open.
FileUse::~FileUse() {
    for (auto it = m_files.rbegin(); it != m_files.rend(); ++it) {
        int &count = m_ctx.m_used[&(*it)->def()];
        if (--count == 0)
            (*it)->close();
    }
}

void FileUse::acquire(RecordFile &file) {
    if (!m_ok)
        return;
    int &count = m_ctx.m_used[&file.def()];
    if (count == 0 && !OpenDataFile(m_ctx, file)) {
        // The failed file is neither counted nor listed, so the destructor leaves it alone; later
        // acquire() calls do nothing.
        m_ok = false;
        return;
    }
    ++count;
    m_files.push_back(&file);
}

} // namespace vtrgl
