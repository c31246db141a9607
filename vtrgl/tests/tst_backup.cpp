// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/records/terms.h"
#include "vtrgl/store/backup.h"
#include "vtrgl/store/stationlock.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/kit/singleinstance.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrgl/ui/master/codelists.h"
#include "vtrgl/ui/utilities/backupdata.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <zip.h>

using namespace vtrgl;
using namespace vtrgl::test;
using Error = BackupResult::Error;

// Tests backup archives from both ends: backupData packs a data folder's database, manifest and
// INI file into a zip, and restoreData puts them back or refuses. The helpers build a folder with
// known records (Data, LocalData), forge or alter archives (writeZip, writeRawZip,
// alterArchivedDatabase) and drive the BACKUP and RESTORE windows (Procedure). Most tests make a
// backup, change the data, restore, and then compare three views: the dump of the tables, the
// company name a second station reads and the INI file. After a refused restore all three must be
// as they were just before it.
Q_DECLARE_METATYPE(BackupResult::Error)

namespace {

// A file that cannot be opened reads as empty, so a comparison with expected content fails without
// a separate check.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Writes (or, with keep, changes) a zip archive: each entry's text under its name.
bool writeZip(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &entries,
              bool keep = false) {
    int code = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), keep ? 0 : ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const auto &[name, data] : entries) {
        // With the last argument 0 libzip does not take over the buffer and reads it only in
        // zip_close, so the entries must stay alive until then.
        zip_source_t *source = zip_source_buffer(archive, data.constData(), data.size(), 0);
        // The archive owns the source once zip_file_add succeeds; only after a failure is it freed
        // here. The overwrite flag replaces an entry of the same name instead of refusing it.
        if (!source || zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // The file is written only now, so this result decides whether the archive exists as asked.
    return zip_close(archive) == 0;
}

// An archive entry whose directory may state another size than its data has.
struct RawEntry {
    QByteArray name;
    QByteArray data;
    quint64 statedSize;
};

// The CRC-32 that zip headers carry, worked out bit by bit: it starts with all bits set and is
// inverted at the end, so empty data gives 0.
quint32 crc32Of(const QByteArray &data) {
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= quint8(c);
        // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes a zip archive byte by byte, each entry deflated and its sizes in a zip64 field, so
// that the sizes its headers state are whatever the test says.
bool writeRawZip(const QString &path, const QList<RawEntry> &entries) {
    QByteArray archive, directory;
    // Appends the lowest byte first, as zip wants its numbers: 0x04034b50 in 4 bytes becomes 50 4b
    // 03 04.
    const auto put = [](QByteArray &to, quint64 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            to.append(char((value >> (8 * i)) & 0xff));
    };
    for (const RawEntry &entry : entries) {
        // qCompress: a 4-byte length, then a zlib stream (2-byte header, deflate, adler-32).
        const QByteArray zlib = qCompress(entry.data, 9);
        // Six bytes go at the front (4 + 2) and four at the end, ten in all: of a 30-byte result,
        // bytes 6 to 25 remain.
        const QByteArray deflated = zlib.mid(6, zlib.size() - 10);
        // The run of fields that the local header and the directory entry have in common, in the
        // order both need.
        const auto common = [&](QByteArray &to) {
            put(to, 45, 2); // version needed: zip64
            put(to, 0, 2);
            put(to, 8, 2); // deflate
            put(to, 0, 2);
            put(to, 0x21, 2); // 1 January 1980
            // Taken over the real data, so the stated size is the only false thing about an entry.
            put(to, crc32Of(entry.data), 4);
            // All ones in the two 32-bit size fields sends the reader to the zip64 field for the
            // real values.
            put(to, 0xffffffffu, 4);
            put(to, 0xffffffffu, 4);
            put(to, quint64(entry.name.size()), 2);
            // Length of the extra field that zip64 appends: 2 + 2 + 8 + 8 = 20 bytes.
            put(to, 20, 2);
        };
        const auto zip64 = [&](QByteArray &to) {
            put(to, 1, 2);
            put(to, 16, 2);
            // The uncompressed size comes first and may be false; the compressed size after it is
            // true, so the reader still finds where the entry's data ends.
            put(to, entry.statedSize, 8);
            put(to, quint64(deflated.size()), 8);
        };
        // Noted before the local header is appended, since the directory entry has to point at its
        // first byte.
        const quint64 offset = quint64(archive.size());
        put(archive, 0x04034b50, 4);
        common(archive);
        archive += entry.name;
        zip64(archive);
        archive += deflated;
        put(directory, 0x02014b50, 4);
        put(directory, 45, 2);
        common(directory);
        put(directory, 0, 6); // comment length, disk, internal attributes
        put(directory, 0, 4); // external attributes
        put(directory, offset, 4);
        directory += entry.name;
        zip64(directory);
    }
    // Noted before the directory is appended: the end record states where the directory starts,
    // right after the last entry.
    const quint64 directoryOffset = quint64(archive.size());
    archive += directory;
    // The end record: signature, disk numbers, the entry count twice, size and offset of the
    // directory, and an empty comment. It must come last, as readers look for it from the end of
    // the file.
    put(archive, 0x06054b50, 4);
    put(archive, 0, 4);
    put(archive, quint64(entries.size()), 2);
    put(archive, quint64(entries.size()), 2);
    put(archive, quint64(directory.size()), 4);
    put(archive, directoryOffset, 4);
    put(archive, 0, 2);
    return writeAll(path, archive);
}

// The bytes this process has written so far; -1 where the system does not count them.
qint64 bytesWritten() {
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // The wchar line counts the bytes handed to write calls, whether or not they have reached the
    // disk, so the difference between two readings covers everything written in between.
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

QByteArray readZipEntry(const QString &path, const char *name) {
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    zip_file_t *entry = archive ? zip_fopen(archive, name, 0) : nullptr;
    QByteArray data;
    char buffer[64 * 1024];
    zip_int64_t n;
    // Reads until zip_fread returns 0 at the end or a negative number on error. An archive or
    // entry that does not open gives empty data.
    while (entry && (n = zip_fread(entry, buffer, sizeof buffer)) > 0)
        data.append(buffer, n);
    if (entry)
        zip_fclose(entry);
    // Nothing was changed, so the archive is discarded and not written again.
    if (archive)
        zip_discard(archive);
    return data;
}

// Changes the database inside an archive with `sql` and makes its manifest fit again: an
// archive that passes every check of the file yet cannot be put back.
bool alterArchivedDatabase(const QString &archive, const QString &sql) {
    // SQLite needs a real file to work on, so the database is unpacked into a folder that goes
    // when this function returns.
    QTemporaryDir work;
    const QString path = work.filePath("vantorra.db");
    if (!writeAll(path, readZipEntry(archive, "vantorra.db")) || !RawConnection(path).exec(sql))
        return false;
    // Read only now: the temporary connection above ended with its condition, after the changes
    // were made.
    const QByteArray data = readAll(path);
    QJsonObject manifest = QJsonDocument::fromJson(readZipEntry(archive, "manifest.json")).object();
    // Size and hash must fit the altered bytes, or the restore would refuse the archive as damaged
    // before it reached the records. The other values of the manifest stay.
    manifest["size"] = data.size();
    manifest["sha256"] =
        QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    return writeZip(archive,
                    {{"vantorra.db", data}, {"manifest.json", QJsonDocument(manifest).toJson()}},
                    true);
}

// The company name as a station opening `folder` with the owner password reads it.
QString companyNameIn(const QString &folder, const QString &ownerPassword) {
    // A separate Database object plays the other station. The failure words cannot equal a company
    // name the tests expect, and they show which step failed.
    Database station;
    if (!station.open(folder, ownerPassword).ok())
        return "unopened";
    FileContext files(station);
    File<Defaults> &def = files.file<Defaults>();
    // setPhysical followed by next reads the first record in file order.
    if (def.open() != Condition::Ok || def.setPhysical() != Condition::Ok ||
        def.next() != Condition::Ok)
        return "unreadable";
    return def.rec().COMPANYNAME;
}

qint64 highestRid(Database &db, const FileDef &def) {
    // For an empty table MAX is NULL, which reads as 0.
    return db.exec("SELECT MAX(rid) FROM \"" + def.table + '"').rows.value(0).value(0).toLongLong();
}

// A data folder with a few records and the station's INI file, and a folder for archives.
struct Data {
    // Declared first because ctx and ini are built from it; it is also destroyed last, after the
    // context that uses its database.
    TempData data;
    ThreadContext ctx{data.db()};
    QTemporaryDir archives;
    QString ini = data.folder() + "/nimbral.ini";

    Data() {
        // The override holds for the whole program: the INI file that backup and restore handle is
        // then the one in this folder.
        IniFile::setDefaultPathOverride(ini);
        addTerms("Net 30");
        DefaultsRecord def{};
        def.CompanyNum = 1;
        def.COMPANYNAME = "Acme Tools";
        addRecord<Defaults>(data.context(), def);
        writeAll(ini, "[Main]\nXPosit=10\n");
    }
    ~Data() { IniFile::setDefaultPathOverride({}); }
    QString archive(const QString &name = "backup.zip") const { return archives.filePath(name); }
    void addTerms(const QString &terms) {
        TermsRecord ter{};
        ter.Terms = terms;
        addRecord<Terms>(data.context(), ter);
    }
    QString dump() { return dumpTables(data.db()); }
    // Changes the records and the INI file after a backup.
    void change() {
        // Alters both things an archive holds, records and INI file, so a restore that brings back
        // only one of them is noticed.
        addTerms("Net 60");
        writeAll(ini, "[Main]\nXPosit=99\n");
    }
    // The company name as a second station reads it, through the owner password.
    QString companyName() const {
        return companyNameIn(data.folder(), data.installation().ownerPassword());
    }
};

// A data folder on this computer's own file, of the same installation as `like` (its settings
// copied), so that backups of either open on the other.
struct LocalData {
    // Declared before the database, so the database is closed before the folder is removed.
    QTemporaryDir dir;
    Installation installation;
    Database db;
    Status status;
    explicit LocalData(const QString &like) {
        // The settings must be in place before the open, so that the database is opened under the
        // same installation as `like`. When the copy fails, the open is left out and status tells
        // why.
        const QString settings = Installation::fileName();
        if (!QFile::copy(like + '/' + settings, dir.filePath(settings)))
            status = {Condition::NoFile, 0, settings + " not copied"};
        if (status.ok())
            status = db.open(dir.path(), installation);
    }
    QString folder() const { return dir.path(); }
};

// Runs BACKUP or RESTORE as the frame starts them, with the archive the user would pick.
struct Procedure {
    ScriptedAnswerer answers;
    QString chosen;
    int asked = 0;
    // Takes the place of the file dialog and keeps the chooser it replaced for the destructor. An
    // empty `chosen` acts as a cancelled dialog, and `asked` shows whether the procedure got as
    // far as asking. It captures this object, which must therefore outlive the run.
    ArchiveChooser previous = setArchiveChooser([this](bool) {
        ++asked;
        return chosen;
    });
    ~Procedure() { setArchiveChooser(previous); }
    bool run(QCoro::Task<> (*procedure)(ThreadContext &), ThreadContext &ctx) {
        // Messages of an earlier run are dropped, so captions() after a run holds only that run's
        // boxes.
        answers.clear();
        QCoro::Task<> task = procedure(ctx);
        // Turns the event loop until the procedure has ended; false means it was still waiting
        // when the time ran out.
        return QTest::qWaitFor([&] { return task.isReady(); });
    }
};

} // namespace

// Each test works in temporary folders of its own, so none depends on what another left. The two
// that need the test server skip themselves without it.
class TstBackup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void backupThenRestoreBringsTheDataBack();
    void backupToAnUnwritablePlaceFails();
    void badArchiveChangesNothing_data();
    void badArchiveChangesNothing();
    void ownHoldIsTurnedExclusive();
    void windowsBackUpAndRestore();
    void backupRefusedWhileDataInUse_data();
    void backupRefusedWhileDataInUse();
    void serverAndLocalFoldersTradeBackups_data();
    void serverAndLocalFoldersTradeBackups();
    void failedRestoreOnServerChangesNothing();
};

void TstBackup::backupThenRestoreBringsTheDataBack() {
    Data d;
    const QString before = d.dump();
    // Progress is collected to check that it starts at 0 and ends at 100.
    QList<int> steps;
    const BackupResult saved = backupData(d.data.db(), d.archive(), [&](int p) { steps << p; });
    QVERIFY2(saved.ok(), qPrintable(saved.detail));
    QCOMPARE(steps.first(), 0);
    QCOMPARE(steps.last(), 100);

    d.change();
    // Makes sure that the change shows in the dump; otherwise the comparison after the restore
    // would prove nothing.
    QVERIFY(d.dump() != before);
    const BackupResult restored = restoreData(d.data.folder(), d.archive());
    QVERIFY2(restored.ok(), qPrintable(restored.detail));
    // This station's open connection and another station see the data as at the backup.
    QCOMPARE(d.dump(), before);
    QCOMPARE(d.companyName(), "Acme Tools");
    QCOMPARE(readAll(d.ini), "[Main]\nXPosit=10\n");
}

void TstBackup::backupToAnUnwritablePlaceFails() {
    Data d;
    // The folder "missing" is never created, so the archive cannot be written: the error must be
    // Write, and no file may appear.
    const QString archive = d.archives.filePath("missing/backup.zip");
    QCOMPARE(backupData(d.data.db(), archive).error, Error::Write);
    QVERIFY(!QFile::exists(archive));
}

void TstBackup::badArchiveChangesNothing_data() {
    QTest::addColumn<QString>("kind");
    // The error is a column of its own type, which is what the metatype declaration at the top
    // allows.
    QTest::addColumn<Error>("error");
    // The most the restore may write on its way to the refusal (-1: not measured), and the
    // refusal's detail, %1 for the archive (empty: not compared).
    QTest::addColumn<qint64>("written");
    QTest::addColumn<QString>("detail");
    QTest::newRow("truncated") << "truncated" << Error::Damaged << -1ll << QString();
    QTest::newRow("not a zip") << "not a zip" << Error::Damaged << -1ll << QString();
    // Carries a database but no manifest, so it is a sound zip and still not a backup.
    QTest::newRow("foreign zip") << "foreign zip" << Error::NotABackup << -1ll << QString();
    QTest::newRow("database replaced")
        << "database replaced" << Error::Damaged << -1ll << QString();
    QTest::newRow("other installation")
        << "other installation" << Error::OtherData << -1ll << QString();
    // 32 MiB of zeros under a manifest of 1 MiB.
    QTest::newRow("database larger than its manifest")
        << "database larger" << Error::Damaged << 0ll << "%1";
    // Here header and manifest agree on 1 MiB while the data unpacks to 32 MiB. The surplus shows
    // only during unpacking, so up to the stated 1 MiB may be written before the refusal.
    QTest::newRow("zip header understates the database")
        << "header understates" << Error::Damaged << (1ll << 20) << "%1";
    // Header and manifest both state 2^60 bytes, so the sizes agree; the restore must see that
    // this cannot fit and stop before writing anything.
    QTest::newRow("no room for the database") << "no room" << Error::Write << 0ll << QString();
}

void TstBackup::badArchiveChangesNothing() {
    QFETCH(QString, kind);
    QFETCH(Error, error);
    QFETCH(qint64, written);
    QFETCH(QString, detail);
    Data d;
    const QString archive = d.archive();
    // Each kind starts from a good backup and spoils one thing about it.
    QVERIFY(backupData(d.data.db(), archive).ok());
    if (kind == "truncated") {
        // A zip keeps its directory at the end, so cutting off the second half loses it.
        QFile file(archive);
        QVERIFY(file.resize(file.size() / 2));
    } else if (kind == "not a zip") {
        QVERIFY(writeAll(archive, "[Main]\nXPosit=10\n"));
    } else if (kind == "foreign zip") {
        QVERIFY(writeZip(archive, {{"vantorra.db", readAll(d.data.folder() + "/vantorra.db")},
                                   {"readme.txt", "hello"}}));
    } else if (kind == "database replaced") {
        // Only the database entry is replaced; the manifest stays, and its size and hash no longer
        // fit.
        QVERIFY(writeZip(archive, {{"vantorra.db", "SQLite format 3"}}, true));
    } else if (kind == "other installation") {
        Data other;
        QVERIFY(backupData(other.data.db(), archive).ok());
        IniFile::setDefaultPathOverride(d.ini);
    } else if (written >= 0) {
        // Based on the good archive's manifest, so everything in it but the size is still what a
        // backup of this installation states.
        QJsonObject manifest =
            QJsonDocument::fromJson(readZipEntry(archive, "manifest.json")).object();
        // 32 << 20 is 33554432 bytes. Zeros deflate to very little, so the archive stays small
        // however much it unpacks to.
        const QByteArray zeros(32 << 20, '\0');
        quint64 stated = zeros.size();
        manifest["size"] = 1 << 20;
        if (kind == "header understates") {
            stated = 1 << 20;
        } else if (kind == "no room") {
            stated = quint64(1) << 60;
            manifest["size"] = qint64(stated);
        }
        const QByteArray manifestText = QJsonDocument(manifest).toJson();
        QVERIFY(writeRawZip(archive, {{"manifest.json", manifestText, quint64(manifestText.size())},
                                      {"vantorra.db", zeros, stated}}));
        QCOMPARE_LT(QFileInfo(archive).size(), 100 * 1024);
    }
    // Changed after the backup: a restore that wrongly went through would bring the old records
    // back and show in the comparisons below.
    d.change();
    const QString before = d.dump();
    // Read right before and right after the restore, so that the dumps and the making of the
    // archive are not counted.
    const qint64 writtenBefore = bytesWritten();
    const BackupResult result = restoreData(d.data.folder(), archive);
    const qint64 writtenDuring = bytesWritten() - writtenBefore;
    QCOMPARE(result.error, error);
    if (!detail.isEmpty())
        QCOMPARE(result.detail, detail.arg(archive));
    // Where the system keeps no such count the limit is not checked; the other checks still hold.
    if (written >= 0 && writtenBefore >= 0)
        QCOMPARE_LE(writtenDuring, written);
    QCOMPARE(d.dump(), before);
    QCOMPARE(d.companyName(), "Acme Tools");
    QCOMPARE(readAll(d.ini), "[Main]\nXPosit=99\n");
}

void TstBackup::ownHoldIsTurnedExclusive() {
    QTemporaryDir dir;
    StationLock mine;
    QVERIFY(mine.acquire(dir.path(), StationLock::Mode::Shared).ok());
    // Names this lock as the program's own, so that ExclusiveHold can turn it exclusive instead of
    // being refused by it.
    StationLock::setOwn(&mine);
    {
        // Met as a stranger's, the program's own shared hold would refuse this.
        ExclusiveHold hold(dir.path());
        QVERIFY(hold.isHeld());
        StationLock other;
        // While the hold lasts, not even a shared hold is given to anyone else.
        QCOMPARE(other.acquire(dir.path(), StationLock::Mode::Shared).condition,
                 Condition::AccessDenied);
    }
    // Withdrawn before `mine` goes out of scope, so no pointer to a dead lock stays behind.
    StationLock::setOwn(nullptr);
    // The end of the block gave the hold back as it was, shared and not released, so another
    // station can join again.
    QCOMPARE(mine.mode(), StationLock::Mode::Shared);
    StationLock other;
    QVERIFY(other.acquire(dir.path(), StationLock::Mode::Shared).ok());
}

void TstBackup::windowsBackUpAndRestore() {
    Data d;
    const QString before = d.dump();
    Procedure p;
    p.chosen = d.archive();
    QVERIFY(p.run(BACKUP, d.ctx));
    // Nothing is scripted, so each of these boxes must have a single button; a box with a choice
    // would fail the test.
    QCOMPARE(p.answers.captions(), (QStringList{"Warning", "Backup Complete"}));
    QVERIFY(p.answers.messages().first().text.contains("a backup that is corrupt"));

    d.change();
    QVERIFY(p.run(RESTORE, d.ctx));
    QCOMPARE(p.answers.captions(), (QStringList{"Warning", "Restore Complete"}));
    QVERIFY(p.answers.messages().first().text.contains("corrupt data being restored"));
    QCOMPARE(d.dump(), before);

    // A foreign archive: told, and nothing changes.
    d.change();
    const QString changed = d.dump();
    p.chosen = d.archive("foreign.zip");
    // Neither a database nor a manifest is inside, yet it is a readable zip.
    QVERIFY(writeZip(p.chosen, {{"readme.txt", "hello"}}));
    QVERIFY(p.run(RESTORE, d.ctx));
    QCOMPARE(p.answers.captions(), (QStringList{"Warning", "Restore Failed"}));
    QVERIFY(p.answers.last().text.contains("not a backup"));
    QCOMPARE(d.dump(), changed);

    // Cancelling the file choice ends it quietly.
    p.chosen.clear();
    QVERIFY(p.run(BACKUP, d.ctx));
    QCOMPARE(p.answers.captions(), QStringList{"Warning"});
}

void TstBackup::backupRefusedWhileDataInUse_data() {
    QTest::addColumn<bool>("otherStation");
    QTest::addColumn<bool>("ownList");
    QTest::addColumn<QString>("text");
    const QString othersOut = "Make sure all other users are out of Vantorra.";
    const QString closeWindows = "Make sure and close all windows (customers, orders, invoice, "
                                 "products) before proceeding.|Terms.tps is in use in another "
                                 "window.";
    QTest::newRow("another station holds the data") << true << false << othersOut;
    QTest::newRow("a list open on this station") << false << true << closeWindows;
    // The station's own windows are the ones its user can do something about at once.
    QTest::newRow("both") << true << true << closeWindows;
}

void TstBackup::backupRefusedWhileDataInUse() {
    QFETCH(bool, otherStation);
    QFETCH(bool, ownList);
    QFETCH(QString, text);
    Data d;
    StationLock other;
    // A shared hold, as a running station has on its folder, is enough to keep the backup out.
    if (otherStation)
        QVERIFY(other.acquire(d.data.folder(), StationLock::Mode::Shared).ok());
    if (ownList) {
        QVERIFY(startSingleInstance(d.data.db(), TermsBrowse));
        // The list opens on the event loop, so the test waits until it is running before it asks
        // for the backup.
        QVERIFY(QTest::qWaitFor([] { return ListWindow::running("TermsList") != nullptr; }));
    }
    Procedure p;
    p.chosen = d.archive();
    QVERIFY(p.run(BACKUP, d.ctx));
    QCOMPARE(p.answers.captions(), QStringList{"Request Cancelled, Files Open"});
    QCOMPARE(p.answers.last().text, text);
    // The refusal must come before the user is asked for a file.
    QCOMPARE(p.asked, 0);
    QVERIFY(!QFile::exists(d.archive()));
    // The list is closed and waited for, as it would otherwise still be open for the next row and
    // work on a database that has gone.
    if (ListWindow *list = ListWindow::running("TermsList")) {
        list->close();
        QVERIFY(QTest::qWaitFor([] { return ListWindow::running("TermsList") == nullptr; }));
    }
}

void TstBackup::serverAndLocalFoldersTradeBackups_data() {
    QTest::addColumn<bool>("fromServer");
    QTest::newRow("server to this computer") << true;
    QTest::newRow("this computer to server") << false;
}

void TstBackup::serverAndLocalFoldersTradeBackups() {
    if (!onServer())
        QSKIP("needs the test server");
    QFETCH(bool, fromServer);
    Data d;
    // Both folders share one installation, which is why a single owner password opens either of
    // them further down.
    LocalData local(d.data.folder());
    QVERIFY2(local.status.ok(), qPrintable(local.status.driverMessage));
    FileContext localFiles(local.db);
    FileContext &files = fromServer ? d.data.context() : localFiles;
    Database &source = fromServer ? d.data.db() : local.db;
    Database &target = fromServer ? local.db : d.data.db();
    const QString targetFolder = fromServer ? local.folder() : d.data.folder();
    // Data puts the company record only into its own folder; when the local folder is the source,
    // it needs one too.
    if (!fromServer) {
        DefaultsRecord def{};
        def.CompanyNum = 1;
        def.COMPANYNAME = "Acme Tools";
        QCOMPARE(addRecord<Defaults>(localFiles, def), Condition::Ok);
    }
    // Rids with a gap and a record changed since it was added.
    for (const char *terms : {"Prepaid", "COD", "Net 10"}) {
        TermsRecord ter{};
        ter.Terms = terms;
        QCOMPARE(addRecord<Terms>(files, ter), Condition::Ok);
    }
    File<Terms> &terms = openedFile<Terms>(files);
    // The key field is filled in first, then get(0) fetches the record by it; remove and put act
    // on the record fetched last.
    terms.rec().Terms = "COD";
    QCOMPARE(terms.get(0), Condition::Ok);
    QCOMPARE(terms.remove(), Condition::Ok);
    terms.rec().Terms = "Net 10";
    QCOMPARE(terms.get(0), Condition::Ok);
    terms.rec().Terms = "Net 15";
    QCOMPARE(terms.put(), Condition::Ok);
    terms.close();

    const QString before = dumpTables(source);
    // Makes sure that the changed record is part of what the two dumps compare.
    QVERIFY(before.contains("|2|Net 15"));
    const BackupResult saved = backupData(source, d.archive());
    QVERIFY2(saved.ok(), qPrintable(saved.detail));
    const BackupResult restored = restoreData(targetFolder, d.archive());
    QVERIFY2(restored.ok(), qPrintable(restored.detail));
    // The target had other contents before, so equal dumps mean that its records were replaced and
    // not merged.
    QCOMPARE(dumpTables(target), before);
    QCOMPARE(companyNameIn(targetFolder, local.installation.ownerPassword()), "Acme Tools");
    // The running station reads the restored defaults once it takes their sealing again.
    QCOMPARE(target.reloadSealing().condition, Condition::Ok);
    FileContext liveFiles(target);
    File<Defaults> &defaults = openedFile<Defaults>(liveFiles);
    defaults.setPhysical();
    QCOMPARE(defaults.next(), Condition::Ok);
    QCOMPARE(defaults.rec().COMPANYNAME.str(), "Acme Tools");

    // New records continue after the restored ones.
    const qint64 highest = highestRid(target, Terms::def());
    FileContext targetFiles(target);
    TermsRecord ter{};
    ter.Terms = "Net 90";
    QCOMPARE(addRecord<Terms>(targetFiles, ter), Condition::Ok);
    // The numbering must go on from the restored rids. Had it kept the target's old position, a
    // new record could meet a rid already taken.
    QCOMPARE(highestRid(target, Terms::def()), highest + 1);
}

void TstBackup::failedRestoreOnServerChangesNothing() {
    if (!onServer())
        QSKIP("needs the test server");
    Data d;
    QVERIFY(backupData(d.data.db(), d.archive()).ok());
    // Two records of one unique key: the server refuses the second after the first files are
    // already replaced.
    QVERIFY(alterArchivedDatabase(
        d.archive(), "DROP INDEX \"Terms_byTerms\"; INSERT INTO \"Terms\" (rid, \"Terms\") "
                     "VALUES (100, 'Net 30');"));
    d.change();
    // Taken after the change, so undoing the failed restore must lead back to this state and not
    // to the one in the archive.
    const QString before = d.dump();
    const qint64 highest = highestRid(d.data.db(), Terms::def());
    QList<int> steps;
    const BackupResult result =
        restoreData(d.data.folder(), d.archive(), [&](int p) { steps << p; });
    QCOMPARE(result.error, Error::Write);
    QVERIFY(steps.last() > 30); // it failed while putting the records back
    QCOMPARE(d.dump(), before);
    QCOMPARE(d.companyName(), "Acme Tools");
    QCOMPARE(readAll(d.ini), "[Main]\nXPosit=99\n");
    d.addTerms("Net 90");
    // Only a greater rid is asked for, not the very next one, so numbers used up by the failed
    // restore may be skipped.
    QVERIFY(highestRid(d.data.db(), Terms::def()) > highest);
}

QTEST_MAIN(TstBackup)
#include "tst_backup.moc"
