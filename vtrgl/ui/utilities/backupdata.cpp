// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/utilities/backupdata.h"

#include "vtrgl/core/tr.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/store/backup.h"
#include "vtrgl/store/stationlock.h"
#include "vtrgl/ui/kit/systemthread.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {

using Icon = Message::Icon;

// Runs backup and restore through one coroutine, backupOrRestore, which BACKUP and RESTORE call
// with a flag. It tests that the data can be held, warns, asks for the archive, takes the hold
// again for the work itself, runs backupData or restoreData under a progress dialog, and turns the
// BackupResult into a closing message. The archive's name comes from a replaceable chooser kept in
// a function-local static, which setArchiveChooser exchanges; while it is empty, the file dialogs
// ask the user.
ArchiveChooser &archiveChooser() {
    static ArchiveChooser chooser;
    return chooser;
}

// An installed chooser goes before the dialogs and its answer is returned unchanged. An empty
// string means cancelled, which is also what QFileDialog returns then.
QString chooseArchive(bool forBackup) {
    if (archiveChooser())
        return archiveChooser()(forBackup);
    const QString filter = Tr::tr("Backup archives (*.zip)");
    if (forBackup) {
        // The ISO form puts the year first, then month and day, so the suggested names sort by
        // date; a second backup on the same day gets the same suggestion.
        const QString suggested = QDir::home().filePath(
            u"vantorra-backup-%1.zip"_s.arg(QDate::currentDate().toString(Qt::ISODate)));
        return QFileDialog::getSaveFileName(nullptr, Tr::tr("Backup Data"), suggested, filter);
    }
    return QFileDialog::getOpenFileName(nullptr, Tr::tr("Restore Data"), QDir::homePath(), filter);
}

void refuseFilesOpen(const QString &text) {
    message(Tr::tr("Request Cancelled, Files Open"), text, Icon::Exclamation);
}

// The data to this station alone, or the message saying why not. This station's own windows
// come first: the user can close them, and telling them to send other users out would mislead.
std::unique_ptr<ExclusiveHold> holdData(ThreadContext &ctx) {
    if (const FileDef *used = fileUsedByAnotherWindow(ctx, allFileDefs())) {
        refuseFilesOpen(Tr::tr("Make sure and close all windows (customers, orders, invoice, "
                               "products) before proceeding.|%1 is in use in another window.")
                            .arg(used->physicalName));
        return nullptr;
    }
    // The hold is tried on construction and judged by isHeld. A hold that succeeded passes to the
    // caller and lasts as long as the caller keeps the pointer.
    auto hold = std::make_unique<ExclusiveHold>(ctx.database().folder());
    if (!hold->isHeld()) {
        refuseFilesOpen(Tr::tr("Make sure all other users are out of Vantorra."));
        return nullptr;
    }
    return hold;
}

// The switch has no default, so a compiler can warn when an Error value is added without a text.
// None leaves the switch and gives a null string.
QString failureText(const BackupResult &result) {
    using Error = BackupResult::Error;
    switch (result.error) {
    case Error::None:
        break;
    case Error::Write:
        return Tr::tr("%1 could not be written.").arg(result.detail);
    case Error::Read:
        return Tr::tr("%1 could not be read.").arg(result.detail);
    case Error::NotABackup:
        return Tr::tr("%1 is not a backup of Vantorra data.  Nothing was changed.")
            .arg(result.detail);
    case Error::Damaged:
        return Tr::tr("The backup %1 is damaged or incomplete.  Nothing was changed.")
            .arg(result.detail);
    case Error::OtherData:
        return Tr::tr("The backup %1 was made of the data of another installation.  Nothing "
                      "was changed.")
            .arg(result.detail);
    case Error::InUse:
        return Tr::tr("Another station is using the data.  Nothing was changed.");
    }
    return {};
}

QCoro::Task<> backupOrRestore(ThreadContext &ctx, bool backup) {
    // The test holds the data only for a moment: other stations are kept out while the
    // archive is written or read, not while the user picks a file.
    if (!holdData(ctx))
        co_return;
    message(Tr::tr("Warning"),
            backup ? Tr::tr("Make sure and close all windows (customers, orders, invoice, "
                            "products) before proceeding.||Failure to do this may result in a "
                            "backup that is corrupt.  No other warning will be given.")
                   : Tr::tr("Make sure and close all windows (customers, orders, invoice, "
                            "products) before proceeding.||Failure to do this may result in "
                            "corrupt data being restored.  No other warning will be given."),
            Icon::Exclamation);
    const QString archive = chooseArchive(backup);
    if (archive.isEmpty())
        co_return;
    // Taken again because another window or station may have opened files while the dialog was up.
    // The named pointer keeps the hold until the coroutine ends, past the work and the closing
    // message.
    const std::unique_ptr<ExclusiveHold> hold = holdData(ctx);
    if (!hold)
        co_return;

    // The null string gives a dialog without a cancel button, and step passes the percentage on
    // without asking whether to stop.
    QProgressDialog progress(backup ? Tr::tr("Backing up the data...")
                                    : Tr::tr("Restoring the data..."),
                             QString(), 0, 100);
    progress.setWindowTitle(backup ? Tr::tr("Backup Data") : Tr::tr("Restore Data"));
    progress.setWindowModality(Qt::ApplicationModal);
    // Zero shows the dialog at once instead of after Qt's default delay. As it is modal, setValue
    // also processes events, which keeps it painted while the work occupies this thread.
    progress.setMinimumDuration(0);
    const auto step = [&progress](int percent) { progress.setValue(percent); };
    Database &db = ctx.database();
    // Restore gets only the folder, not the Database, so the Database is told of the new contents
    // afterwards.
    const BackupResult result =
        backup ? backupData(db, archive, step) : restoreData(db.folder(), archive, step);
    progress.close();
    if (!backup && result.ok()) {
        db.noteWrite(); // rows read ahead before the restore are stale
        // A backup of another store of this installation seals the defaults under its own salt.
        if (const Status s = db.reloadSealing(); !s.ok())
            ctx.setLastError(s);
    }
    if (result.ok())
        message(
            backup ? Tr::tr("Backup Complete") : Tr::tr("Restore Complete"),
            backup
                ? Tr::tr("The data were saved in %1.").arg(QDir::toNativeSeparators(archive))
                : Tr::tr("The data were restored from %1.").arg(QDir::toNativeSeparators(archive)),
            Icon::Information);
    else
        message(backup ? Tr::tr("Backup Failed") : Tr::tr("Restore Failed"), failureText(result),
                Icon::Exclamation);
}

} // namespace

// Handing back the old chooser lets a test put it back when done.
ArchiveChooser setArchiveChooser(ArchiveChooser chooser) {
    return std::exchange(archiveChooser(), std::move(chooser));
}

QCoro::Task<> BACKUP(ThreadContext &ctx) {
    co_await backupOrRestore(ctx, true);
}

QCoro::Task<> RESTORE(ThreadContext &ctx) {
    co_await backupOrRestore(ctx, false);
}

} // namespace vtrgl
