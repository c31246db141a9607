// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/backup.h"

#include "vtrgl/core/inifile.h"
#include "vtrgl/store/cipher.h"
#include "vtrgl/store/database.h"
#include "vtrgl/store/installation.h"
#include "vtrgl/store/pgdialect.h"
#include "vtrgl/store/rowcopy.h"
#include "vtrgl/store/serverfile.h"
#include "vtrgl/store/sqldialect.h"
#include "vtrgl/store/sqlitebackend.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QVariantList>
#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <thread>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {

using Error = BackupResult::Error;

// Packs a data folder's database into a zip archive with a manifest and the ini file, and puts
// such an archive back. Both ways work in a temporary folder: a backup first makes a standalone
// SQLite copy there, from the embedded file or from a server's records, and a restore unpacks its
// candidate there and checks it before the live data change. The restore checks manifest, sizes,
// room, hash and SQLite's own check, then compares the marks of both databases. Only then are the
// records replaced, and the ini file last. Each failure comes back as a BackupResult with its kind
// and detail.
constexpr int archiveFormat = 1;
const auto programMark = u"Vantorra"_s;
const auto contentMark = u"data backup"_s;
// How long a copy waits for another connection's lock before it gives up.
constexpr int lockWaitMs = 2000;

BackupResult failure(Error error, const QString &detail) {
    return {error, detail};
}

// The callback is optional, and an empty one is skipped here so that no caller has to test it.
// Percentages are of the whole backup or restore, so each stage maps its own share into that
// range.
void tell(const BackupProgress &progress, int percent) {
    if (progress)
        progress(percent);
}

// Owns a plain SQLite handle, used for files that are handled beside Database. It cannot be
// copied, since two owners would close the same handle twice.
struct Connection {
    sqlite3 *handle = nullptr;
    Connection() = default;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    ~Connection() {
        if (handle)
            sqlite3_close_v2(handle);
    }
    bool open(const QString &path, int flags, QString &error) {
        const int rc =
            sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(handle, lockWaitMs);
            return true;
        }
        // SQLite mostly hands out a handle even when opening fails. It stays in `handle`, so its
        // message can be read here and the destructor still closes it; without one, only the
        // general text of the code is left.
        error = handle ? QString::fromUtf8(sqlite3_errmsg(handle))
                       : QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    // The rows of one statement; nullopt (and error) when it fails.
    std::optional<QList<QVariantList>> query(const QString &sql, QString &error) const {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &statement, nullptr) !=
            SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(handle));
            return std::nullopt;
        }
        QList<QVariantList> rows;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    row.append(qint64(sqlite3_column_int64(statement, c)));
                    break;
                case SQLITE_NULL:
                    row.append(QVariant());
                    break;
                // Text and blobs both come back as raw bytes, which is why callers compare these
                // values through toByteArray().
                default:
                    row.append(
                        QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, c)),
                                   sqlite3_column_bytes(statement, c)));
                }
            }
            rows.append(row);
        }
        // Finalized before the result is looked at, so the statement is released on the failing
        // path too.
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) {
            error = QString::fromUtf8(sqlite3_errstr(rc));
            return std::nullopt;
        }
        return rows;
    }
};

// Copies the whole of `from` into `to` through the online backup, a batch of pages at a time.
// SQLite holds the destination's write lock from the first batch to the last, and a copy that
// fails on the way is rolled back by it. SQLITE_OK when done.
int copyDatabase(sqlite3 *to, sqlite3 *from, const BackupProgress &progress, int first, int last,
                 QString &error) {
    sqlite3_backup *copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy) {
        error = QString::fromUtf8(sqlite3_errmsg(to));
        return sqlite3_errcode(to);
    }
    QElapsedTimer waited;
    waited.start();
    int rc;
    for (;;) {
        rc = sqlite3_backup_step(copy, 256);
        // Busy and locked are passing states: the copy object stays valid and the same step may be
        // asked for again after a short sleep. Any other failure ends the loop.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (waited.elapsed() > lockWaitMs)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            break;
        // Maps the pages done into first..last. With 30..95, 1000 pages and 600 remaining this
        // tells 30 + 65 * 400 / 1000 = 56. An empty source has no pages, so the test also keeps
        // the division from meeting zero.
        const int total = sqlite3_backup_pagecount(copy);
        if (total > 0)
            tell(progress,
                 first + (last - first) * (total - sqlite3_backup_remaining(copy)) / total);
        if (rc == SQLITE_DONE)
            break;
    }
    // Finish runs however the loop ended, as it releases the copy object. Its result counts only
    // after SQLITE_DONE, where it turns the code into SQLITE_OK or the last error; after a busy
    // step it would answer SQLITE_OK and hide that nothing was completed.
    const int finished = sqlite3_backup_finish(copy);
    if (rc == SQLITE_DONE)
        rc = finished;
    if (rc != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errstr(rc));
    return rc;
}

// The hash as lower-case hex, read from the file in pieces by the hash object rather than loaded
// whole. Empty when the file cannot be opened. Backup stores this text in the manifest and restore
// compares it byte for byte.
QByteArray sha256Of(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

QString zipError(zip_t *archive) {
    return QString::fromUtf8(zip_strerror(archive));
}

// When zip_open fails there is no archive to ask for a message, so the text is made from the bare
// code through a temporary error object, which has to be released again.
QString zipOpenError(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Adds `data` (kept alive by the caller until the archive is closed) under `name`.
bool addBuffer(zip_t *archive, const QString &name, const QByteArray &data) {
    // The last argument, 0, tells libzip not to free the bytes, which belong to the caller's
    // QByteArray.
    zip_source_t *source =
        zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
    if (!source)
        return false;
    // The archive takes over the source only when the add succeeds. After a refused add it is
    // still ours and must be freed here; after a successful one, freeing it would release it
    // twice.
    if (zip_file_add(archive, name.toUtf8().constData(), source,
                     ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}

// Owns an archive opened for reading; restoreData sets the handle itself, because it needs the
// code zip_open gives. zip_discard closes without writing anything back.
struct ZipReader {
    zip_t *archive = nullptr;
    ZipReader() = default;
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;
    ~ZipReader() {
        if (archive)
            zip_discard(archive);
    }
    bool has(const QString &name) const {
        return zip_name_locate(archive, name.toUtf8().constData(), 0) >= 0;
    }
    // The size the archive's directory gives for an entry; -1 when it gives none.
    qint64 statedSize(const QString &name) const {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // libzip marks in `valid` which fields it filled in, so the size is used only with its
        // flag set. A size above the qint64 range would turn negative in the cast and is treated
        // as not given.
        if (zip_stat(archive, name.toUtf8().constData(), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE) ||
            stat.size > zip_uint64_t(std::numeric_limits<qint64>::max()))
            return -1;
        return qint64(stat.size);
    }
    // Reads an entry whole into `out` (a file or a buffer); libzip checks its CRC at the end.
    // Nothing beyond `limit` bytes is written, whatever the entry's header says: an entry that
    // goes on past it fails with error left empty.
    bool read(const QString &name, QIODevice &out, QString &error, qint64 limit = -1) const {
        zip_file_t *entry = zip_fopen(archive, name.toUtf8().constData(), 0);
        if (!entry) {
            error = zipError(archive);
            return false;
        }
        char buffer[64 * 1024];
        qint64 total = 0;
        bool ok = true;
        for (;;) {
            const zip_int64_t n = zip_fread(entry, buffer, sizeof buffer);
            if (n < 0) {
                error = QString::fromUtf8(zip_error_strerror(zip_file_get_error(entry)));
                ok = false;
                break;
            }
            if (n == 0)
                break;
            total += n;
            // Tested before the write, so the piece that crosses the limit is dropped whole: with
            // a limit of 100 and a piece of 120 bytes, nothing reaches `out`. The cleared error is
            // what lets readFailure name the archive alone.
            if (limit >= 0 && total > limit) {
                error.clear();
                ok = false;
                break;
            }
            if (out.write(buffer, n) != n) {
                error = out.errorString();
                ok = false;
                break;
            }
        }
        zip_fclose(entry);
        return ok;
    }
};

// What a failed read of the archive tells: the archive, and libzip's or the file's own words
// where there are any.
QString readFailure(const QString &archivePath, const QString &error) {
    return error.isEmpty() ? archivePath : archivePath + u": "_s + error;
}

// Where the restore's files would not fit: each file system must hold the bytes of every
// folder on it. Empty when all fit.
QString lackOfRoom(const QList<std::pair<QString, qint64>> &needs) {
    struct Volume {
        QStorageInfo storage;
        QString folder;
        qint64 bytes;
    };
    // Needs are added up per file system, not per folder. With a database of 300 MB, a work folder
    // and a data folder on the same volume need 600 MB together, though each alone might seem to
    // fit. The message names the first folder listed for the volume.
    QList<Volume> volumes;
    for (const auto &[folder, bytes] : needs) {
        const QStorageInfo storage(folder);
        auto same = std::find_if(volumes.begin(), volumes.end(),
                                 [&](const Volume &v) { return v.storage == storage; });
        if (same == volumes.end())
            volumes.append({storage, folder, bytes});
        else
            same->bytes += bytes;
    }
    for (const Volume &v : std::as_const(volumes))
        if (v.storage.isValid() && v.storage.bytesAvailable() < v.bytes)
            return u"%1 (%2 needed, %3 free)"_s.arg(
                QDir::toNativeSeparators(v.folder), QLocale::c().formattedDataSize(v.bytes),
                QLocale::c().formattedDataSize(v.storage.bytesAvailable()));
    return {};
}

// The first four values are what isOurManifest compares; restoreData uses the size to bound the
// unpacking and the hash to verify the result. A change to a name or value here has to be matched
// there, or archives are no longer recognised.
QJsonObject manifestFor(const QString &databaseName, qint64 size, const QByteArray &sha256) {
    return {{u"program"_s, programMark},
            {u"content"_s, contentMark},
            {u"format"_s, archiveFormat},
            {u"database"_s, databaseName},
            {u"size"_s, size},
            {u"sha256"_s, QString::fromLatin1(sha256)},
            {u"created"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
}

// A value that is missing or of another type reads as an empty string or 0 and so does not match;
// the format must be equal, so an archive of any other format number is refused as well.
bool isOurManifest(const QJsonObject &manifest) {
    return manifest.value(u"program"_s).toString() == programMark &&
           manifest.value(u"content"_s).toString() == contentMark &&
           manifest.value(u"format"_s).toInt() == archiveFormat &&
           manifest.value(u"database"_s).toString() == Database::fileName();
}

// The marks a database carries of this program and of its owner password (the settings that
// seal the company defaults), to be compared.
struct Marks {
    // Kept as a variant holding a qint64, whichever of the two marksOf functions read it, so both
    // sides compare alike.
    QVariant applicationId;
    QList<QVariantList> sealing;
};

// Brings the settings of either kind of connection into one form, so that two lists can be
// compared with ==. Only names beginning with "defaults_" are kept, names and values become byte
// arrays, and the list is sorted because the rows may arrive in a different order from each store.
Marks marksFrom(const QVariant &applicationId, const QList<QVariantList> &settings) {
    Marks marks{applicationId, {}};
    for (const QVariantList &setting : settings)
        if (setting.value(0).toByteArray().startsWith("defaults_"))
            marks.sealing.append({setting.value(0).toByteArray(), setting.value(1).toByteArray()});
    std::sort(marks.sealing.begin(), marks.sealing.end(),
              [](const QVariantList &a, const QVariantList &b) {
                  return a.value(0).toByteArray() < b.value(0).toByteArray();
              });
    return marks;
}

// For a file opened as a plain Connection: the restore's candidate and the live embedded file. An
// empty optional means that a query failed and `error` says why.
std::optional<Marks> marksOf(const Connection &db, QString &error) {
    const auto id = db.query(SqliteBackend::applicationIdSql(), error);
    if (!id)
        return std::nullopt;
    const auto settings = db.query(Sql::readSettings(), error);
    if (!settings)
        return std::nullopt;
    return marksFrom(id->value(0).value(0), *settings);
}

// For data opened through Database, here the server's. The mark is asked of the backend, since
// each store reads it in its own way; the number of objects is not needed for the comparison.
std::optional<Marks> marksOf(Database &db, QString &error) {
    int applicationId = 0, objects = 0;
    Status s = db.backend()->readMark(db, applicationId, objects);
    Database::Result settings;
    if (s.ok())
        settings = db.exec(Sql::readSettings());
    // The settings are read only after a good mark, so a failed mark is the one to tell; otherwise
    // the message is that of the settings query.
    if (!s.ok() || !settings.status.ok()) {
        error = s.ok() ? settings.status.driverMessage : s.driverMessage;
        return std::nullopt;
    }
    return marksFrom(qint64(applicationId), settings.rows);
}

// Whether the sealing settings open under the owner password.
bool opensUnder(const Marks &marks, const QString &ownerPassword) {
    QByteArray salt, check;
    for (const QVariantList &setting : marks.sealing) {
        if (setting.value(0).toByteArray() == "defaults_salt")
            salt = setting.value(1).toByteArray();
        else if (setting.value(0).toByteArray() == "defaults_check")
            check = setting.value(1).toByteArray();
    }
    Cipher cipher;
    // An empty owner password counts as not opening, whatever the settings hold. A salt or check
    // that the settings lack stays empty and is passed on as such.
    return !ownerPassword.isEmpty() && Database::opensSealing(cipher, ownerPassword, salt, check);
}

// Whether the archive's company defaults open with the live data's owner password: the same
// settings, or settings of the same installation's password over another salt (another data
// folder of the same installation, on this computer's file or a server).
bool sealedAlike(const Marks &theirs, const Marks &ours, const QString &folder) {
    // Equal lists settle it without loading the installation. Two databases that both lack such
    // settings are equal too.
    if (theirs.sealing == ours.sealing)
        return true;
    Installation installation;
    if (!installation.load(folder).ok())
        return false;
    // Both must open. If the installation's password does not open the live data, it says nothing
    // about whether the archive belongs to them.
    return opensUnder(ours, installation.ownerPassword()) &&
           opensUnder(theirs, installation.ownerPassword());
}

// The folder's own file copied whole through the online backup.
BackupResult copyFile(Database &db, const QString &copyPath, const BackupProgress &progress) {
    QString error;
    Connection copy;
    if (!copy.open(copyPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error))
        return failure(Error::Write, error);
    // The online backup needs the raw SQLite handle, which only the embedded backend has. The copy
    // reads through the connection that is already open instead of opening the live file again.
    const auto *embedded = dynamic_cast<const SqliteBackend *>(db.backend());
    if (!embedded)
        return failure(Error::Read, db.storeName());
    // Copying takes 0 to 90 percent, as in copyServer, and leaves the rest for hashing and
    // packing.
    if (copyDatabase(copy.handle, embedded->handle(), progress, 0, 90, error) != SQLITE_OK)
        return failure(Error::Read, error);
    return {};
}

// The server's records in a file of the same tables and keys as a single computer's, so that
// the archive is the same whichever store it was taken from.
BackupResult copyServer(Database &db, const QString &workFolder, const BackupProgress &progress) {
    // The copy's read transaction would end the caller's.
    if (db.inTransaction())
        return failure(Error::Read, db.storeName());
    Installation installation;
    Status s = installation.load(db.folder());
    if (!s.ok())
        return failure(Error::Read, Installation::fileName());
    // Local to this function, so it is destroyed on return, before backupData hashes and packs the
    // file. The transaction is declared after it and is therefore destroyed first, while its
    // database still exists.
    Database copy;
    s = copy.open(workFolder, installation.ownerPassword());
    if (!s.ok())
        return failure(Error::Write, s.driverMessage);
    Transaction writing(copy);
    if (!writing.started())
        return failure(Error::Write, writing.status().driverMessage);
    // Scales the copy's own percentage to the first 90 of the backup: halfway through, 50 becomes
    // 45.
    s = copyStore(*db.backend(), *copy.backend(),
                  [&](int percent) { tell(progress, percent * 90 / 100); });
    if (!s.ok())
        return failure(Error::Read, db.storeName() + u": "_s + s.driverMessage);
    s = writing.commit();
    if (!s.ok())
        return failure(Error::Write, s.driverMessage);
    return {};
}

// Puts the archive's records in place of the server's, all or nothing: one transaction, which
// also keeps other stations' writes waiting.
BackupResult replaceOnServer(Database &live, const QString &archivedFolder,
                             const BackupProgress &progress) {
    // Opens the database restoreData has unpacked into this folder, as a backend of its own, so
    // that copyStore can read it like any other store.
    SqliteBackend archived(archivedFolder);
    Status s = archived.connect();
    if (!s.ok())
        return failure(Error::Damaged, s.driverMessage);
    Transaction writing(live);
    // A lock held by another station is told as data in use; any other reason for not starting is
    // a write failure.
    if (!writing.started())
        return failure(writing.status().condition == Condition::FileLocked ? Error::InUse
                                                                           : Error::Write,
                       live.storeName() + u": "_s + writing.status().driverMessage);
    // From here `s` carries the first failure: each later step runs only while it is ok, so one
    // failure skips everything up to the check at the end, the commit included. Both loops leave
    // out aliases.
    for (const FileDef *def : allFileDefs())
        if (s.ok() && !def->isAlias())
            s = live.exec(Sql::removeAll(*def)).status;
    // Moves the progress through 30 to 95, the same range as the file copy in restoreData: 50
    // percent of the records gives 30 + 32 = 62.
    if (s.ok())
        s = copyStore(archived, *live.backend(),
                      [&](int percent) { tell(progress, 30 + percent * 65 / 100); });
    // New records continue after the restored ones.
    for (const FileDef *def : allFileDefs())
        if (s.ok() && !def->isAlias())
            s = live.exec(PgSql::continueNumbering(*def), {Sql::quoted(def->table)}).status;
    if (s.ok())
        s = writing.commit();
    if (!s.ok())
        return failure(Error::Write, live.storeName() + u": "_s + s.driverMessage);
    return {};
}

} // namespace

BackupResult backupData(Database &db, const QString &archivePath, const BackupProgress &progress) {
    // Nothing is written before this test, so a closed database leaves an archive already at the
    // target untouched.
    if (!db.isOpen())
        return failure(Error::Read, Database::fileName());
    tell(progress, 0);
    QTemporaryDir work;
    if (!work.isValid())
        return failure(Error::Write, work.errorString());
    const QString copyPath = work.filePath(Database::fileName());
    // Both ways leave a database of the same name in the work folder, so everything below can use
    // copyPath without knowing the store.
    const BackupResult copied =
        db.onServer() ? copyServer(db, work.path(), progress) : copyFile(db, copyPath, progress);
    if (!copied.ok())
        return copied;
    QString error;
    // Size and hash are taken from the finished copy, not from the live data, which other stations
    // may change in the meantime. They must describe exactly the bytes that go into the archive.
    const QByteArray sha256 = sha256Of(copyPath);
    const QJsonObject manifest =
        manifestFor(Database::fileName(), QFileInfo(copyPath).size(), sha256);
    const QByteArray manifestText = QJsonDocument(manifest).toJson();
    QByteArray ini;
    // The ini file is optional: when it does not exist, `ini` stays null and no entry is added.
    // One that exists but cannot be opened fails the backup, so that the archive does not silently
    // lack it.
    if (QFile iniFile(IniFile::defaultPath()); iniFile.exists()) {
        if (!iniFile.open(QIODevice::ReadOnly))
            return failure(Error::Read, IniFile::defaultPath());
        ini = iniFile.readAll();
    }

    int code = 0;
    // libzip writes beside the target and renames on close: the archive is whole or absent.
    zip_t *archive =
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return failure(Error::Write, archivePath + u": "_s + zipOpenError(code));
    bool added = addBuffer(archive, BackupArchive::manifestName(), manifestText);
    if (added) {
        // Only names the file; libzip reads it when the archive is closed. The work folder must
        // therefore outlive zip_close, as must manifestText and ini, whose bytes are not copied
        // either.
        zip_source_t *source =
            zip_source_file(archive, QFile::encodeName(copyPath).constData(), 0, -1);
        added = source && zip_file_add(archive, Database::fileName().toUtf8().constData(), source,
                                       ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) >= 0;
        if (source && !added)
            zip_source_free(source);
    }
    if (added && !ini.isNull())
        added = addBuffer(archive, BackupArchive::iniName(), ini);
    // zip_close does the actual writing, so a full disk may show only here. When it fails the
    // archive stays allocated: its error has to be read first, and then zip_discard releases it
    // and drops the changes.
    if (!added || zip_close(archive) != 0) {
        error = zipError(archive);
        zip_discard(archive);
        return failure(Error::Write, archivePath + u": "_s + error);
    }
    tell(progress, 100);
    return {};
}

BackupResult restoreData(const QString &folder, const QString &archivePath,
                         const BackupProgress &progress) {
    tell(progress, 0);
    // The server file in the folder decides which store is restored. Without one, the folder must
    // already hold a database: its marks are compared with the archive's and its contents are
    // replaced in place.
    const bool onServer = ServerFile::existsIn(folder);
    const QString livePath = QDir(folder).filePath(Database::fileName());
    if (!onServer && !QFileInfo(livePath).isFile())
        return failure(Error::Read, livePath);
    if (!QFileInfo(archivePath).isFile())
        return failure(Error::Read, archivePath);

    ZipReader zip;
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's directory with its entries on opening, so
    // an inconsistent archive already fails here.
    zip.archive =
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    // Failing to open or read the file is told as a read error; the other codes mean that its
    // contents are not a sound zip archive.
    if (!zip.archive)
        return failure(code == ZIP_ER_OPEN || code == ZIP_ER_READ ? Error::Read : Error::Damaged,
                       archivePath + u": "_s + zipOpenError(code));
    QString error;
    QBuffer manifestText;
    manifestText.open(QIODevice::WriteOnly);
    if (!zip.has(BackupArchive::manifestName()) || !zip.has(Database::fileName()))
        return failure(Error::NotABackup, archivePath);
    // The manifest is held in memory, so it is limited to 64 KiB, far more than its few values
    // need.
    if (!zip.read(BackupArchive::manifestName(), manifestText, error, 64 * 1024))
        return failure(Error::Damaged, readFailure(archivePath, error));
    // Text that is not JSON, or not a JSON object, gives an empty object, which isOurManifest
    // refuses.
    const QJsonObject manifest = QJsonDocument::fromJson(manifestText.data()).object();
    if (!isOurManifest(manifest))
        return failure(Error::NotABackup, archivePath);
    // The manifest's size bounds everything written from the archive: a small archive may
    // unpack to gigabytes, and its directory's sizes may lie.
    const qint64 size = manifest.value(u"size"_s).toInteger(-1);
    // A size that is missing or not a whole number reads as -1 and is refused along with 0.
    // statedSize answers -1 for an entry without a size, which cannot equal a positive one.
    if (size <= 0 || zip.statedSize(Database::fileName()) != size)
        return failure(Error::Damaged, archivePath);

    QTemporaryDir work;
    if (!work.isValid())
        return failure(Error::Write, work.errorString());
    // The candidate in the work folder, and on this computer's file the copy's pages, which
    // pass through the live database's write-ahead log.
    QList<std::pair<QString, qint64>> needs{{work.path(), size}};
    if (!onServer)
        needs.append({folder, size});
    if (const QString lacking = lackOfRoom(needs); !lacking.isEmpty())
        return failure(Error::Write, lacking);
    const QString candidatePath = work.filePath(Database::fileName());
    {
        // The block closes the file before its size and hash are read by path below; bytes still
        // in the QFile's buffer would otherwise be missing from both.
        QFile candidate(candidatePath);
        if (!candidate.open(QIODevice::WriteOnly))
            return failure(Error::Write, candidate.errorString());
        if (!zip.read(Database::fileName(), candidate, error, size))
            return failure(Error::Damaged, readFailure(archivePath, error));
    }
    // The read limit only stops an entry that is too long. One that is too short is caught by the
    // size here, and changed contents by the hash.
    if (QFileInfo(candidatePath).size() != size ||
        sha256Of(candidatePath) != manifest.value(u"sha256"_s).toString().toLatin1())
        return failure(Error::Damaged, archivePath);
    QBuffer ini;
    ini.open(QIODevice::WriteOnly);
    // Read into memory while the live data are still unchanged, so a damaged ini entry stops the
    // restore before anything is replaced.
    const bool hasIni = zip.has(BackupArchive::iniName());
    if (hasIni && !zip.read(BackupArchive::iniName(), ini, error, 16 * 1024 * 1024))
        return failure(Error::Damaged, readFailure(archivePath, error));
    tell(progress, 10);

    Connection candidate;
    if (!candidate.open(candidatePath, SQLITE_OPEN_READWRITE, error))
        return failure(Error::Damaged, error);
    // SQLite answers a sound database with the single row "ok" and otherwise lists what it found,
    // so both the number of rows and the text are tested.
    const auto check = candidate.query(SqliteBackend::quickCheckSql(), error);
    if (!check || check->size() != 1 || check->first().value(0).toByteArray() != "ok")
        return failure(Error::Damaged, archivePath);
    const auto theirs = marksOf(candidate, error);
    if (!theirs)
        return failure(Error::Damaged, error);
    // Only one of these two is opened, depending on the store. They are declared out here because
    // the connection that supplied the marks also receives the records below.
    Connection live;
    Database server;
    std::optional<Marks> ours;
    if (onServer) {
        Installation installation;
        const Status s = server.open(folder, installation);
        if (s.condition == Condition::FileLocked)
            return failure(Error::InUse, server.storeName());
        if (!s.ok())
            return failure(Error::Read, s.driverMessage);
        ours = marksOf(server, error);
    } else {
        if (!live.open(livePath, SQLITE_OPEN_READWRITE, error))
            return failure(Error::Read, error);
        ours = marksOf(live, error);
    }
    if (!ours)
        return failure(Error::Read, error);
    // Compared before the sealing: another application id means that the file is not this
    // program's data at all, whereas differing seals mean data of another owner.
    if (theirs->applicationId != ours->applicationId)
        return failure(Error::NotABackup, archivePath);
    // The data's owner password stays what the installation's settings say: a database sealed
    // under another one would leave the company defaults unreadable.
    if (!sealedAlike(*theirs, *ours, folder))
        return failure(Error::OtherData, archivePath);
    tell(progress, 30);

    // The first step that changes live data; every check that can refuse the archive lies above
    // it.
    if (onServer) {
        const BackupResult replaced = replaceOnServer(server, work.path(), progress);
        if (!replaced.ok())
            return replaced;
    } else {
        const int rc = copyDatabase(live.handle, candidate.handle, progress, 30, 95, error);
        // copyDatabase gave up waiting for another connection's lock, which is told as data in use
        // and not as a failed write.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            return failure(Error::InUse, livePath);
        if (rc != SQLITE_OK)
            return failure(Error::Write, livePath + u": "_s + error);
    }

    // An archive without an ini entry leaves the present ini file as it is.
    if (hasIni) {
        // QSaveFile writes a temporary file beside the target and renames it on commit, so the old
        // ini file survives a failed write. The folder has to exist before open(), hence mkpath
        // first.
        QSaveFile iniFile(IniFile::defaultPath());
        QDir().mkpath(QFileInfo(IniFile::defaultPath()).absolutePath());
        if (!iniFile.open(QIODevice::WriteOnly) || iniFile.write(ini.data()) != ini.size() ||
            !iniFile.commit())
            return failure(Error::Write, IniFile::defaultPath());
    }
    tell(progress, 100);
    return {};
}

} // namespace vtrgl
