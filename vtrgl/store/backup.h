// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"

#include <QString>
#include <functional>

namespace vtrgl {

class Database;

// What a backup or a restore came to; detail carries the file or the system's own words.
struct BackupResult {
    enum class Error {
        None,
        Write,      // the archive (or, restoring, the data) could not be written
        Read,       // the data (or, restoring, the archive) could not be read
        NotABackup, // a readable archive, but no backup of this program's data
        Damaged,    // this program's backup, but not whole
        OtherData,  // a backup of data under another owner password
        InUse,      // another station kept its hold on the data
    };
    Error error = Error::None;
    QString detail;
    bool ok() const { return error == Error::None; }
};

// Told how far the work has gone, 0 to 100.
using BackupProgress = std::function<void(int percent)>;

// The archive's own names.
struct BackupArchive {
    static QString manifestName() { return QStringLiteral("manifest.json"); }
    static QString iniName() { return QStringLiteral("nimbral.ini"); }
};

// Writes a consistent copy of the open database and the station's INI file into a zip archive
// at archivePath, with a manifest marking it as this program's backup. The copy is an SQLite
// file either way: the folder's own, taken through SQLite's online backup, or one made with the
// same tables and keys and filled with a server's rows in one read snapshot. The archive
// appears whole or not at all.
VTRGL_EXPORT BackupResult backupData(Database &db, const QString &archivePath,
                                     const BackupProgress &progress = {});

// Puts an archive of backupData() back into the data folder's database and the station's INI
// file. The archive is checked whole before anything is touched: its manifest, the database's
// checksum, mark and pages, and that its company defaults open with the data's owner password.
// The database is unpacked no further than the manifest's size, and not at all when the free
// space would not hold it (Write).
// The folder's own file is replaced in one pass of SQLite's online backup, under SQLite's own
// write lock; a server's records are replaced in one transaction. A damaged or foreign archive
// changes nothing. The caller holds the data to itself (ExclusiveHold) so that no other station
// sees the data change under it.
VTRGL_EXPORT BackupResult restoreData(const QString &folder, const QString &archivePath,
                                      const BackupProgress &progress = {});

} // namespace vtrgl
