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
#include "vtrgl/ui/backupdata.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrgl/ui/master/codelists.h"
#include "vtrgl/ui/singleinstance.h"

#include <QFile>
#include <QTest>
#include <zip.h>

using namespace vtrgl;
using namespace vtrgl::test;
using Error = BackupResult::Error;

Q_DECLARE_METATYPE(BackupResult::Error)

namespace {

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
        zip_source_t *source = zip_source_buffer(archive, data.constData(), data.size(), 0);
        if (!source || zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

// A data folder with a few records and the station's INI file, and a folder for archives.
struct Data {
    TempData data;
    ThreadContext ctx{data.db()};
    QTemporaryDir archives;
    QString ini = data.folder() + "/nimbral.ini";

    Data() {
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
        addTerms("Net 60");
        writeAll(ini, "[Main]\nXPosit=99\n");
    }
    // The company name as a second station reads it, through the owner password.
    QString companyName() const {
        std::unique_ptr<Database> station = data.openStation();
        FileContext files(*station);
        File<Defaults> &def = files.file<Defaults>();
        if (def.open() != Condition::Ok || def.setPhysical() != Condition::Ok ||
            def.next() != Condition::Ok)
            return "unreadable";
        return def.rec().COMPANYNAME;
    }
};

// Runs BACKUP or RESTORE as the frame starts them, with the archive the user would pick.
struct Procedure {
    ScriptedAnswerer answers;
    QString chosen;
    int asked = 0;
    ArchiveChooser previous = setArchiveChooser([this](bool) {
        ++asked;
        return chosen;
    });
    ~Procedure() { setArchiveChooser(previous); }
    bool run(QCoro::Task<> (*procedure)(ThreadContext &), ThreadContext &ctx) {
        answers.clear();
        QCoro::Task<> task = procedure(ctx);
        return QTest::qWaitFor([&] { return task.isReady(); });
    }
};

} // namespace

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
};

void TstBackup::backupThenRestoreBringsTheDataBack() {
    Data d;
    const QString before = d.dump();
    QList<int> steps;
    const BackupResult saved = backupData(d.data.db(), d.archive(), [&](int p) { steps << p; });
    QVERIFY2(saved.ok(), qPrintable(saved.detail));
    QCOMPARE(steps.first(), 0);
    QCOMPARE(steps.last(), 100);

    d.change();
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
    const QString archive = d.archives.filePath("missing/backup.zip");
    QCOMPARE(backupData(d.data.db(), archive).error, Error::Write);
    QVERIFY(!QFile::exists(archive));
}

void TstBackup::badArchiveChangesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Error>("error");
    QTest::newRow("truncated") << "truncated" << Error::Damaged;
    QTest::newRow("not a zip") << "not a zip" << Error::Damaged;
    QTest::newRow("foreign zip") << "foreign zip" << Error::NotABackup;
    QTest::newRow("database replaced") << "database replaced" << Error::Damaged;
    QTest::newRow("other installation") << "other installation" << Error::OtherData;
}

void TstBackup::badArchiveChangesNothing() {
    QFETCH(QString, kind);
    QFETCH(Error, error);
    Data d;
    const QString archive = d.archive();
    QVERIFY(backupData(d.data.db(), archive).ok());
    if (kind == "truncated") {
        QFile file(archive);
        QVERIFY(file.resize(file.size() / 2));
    } else if (kind == "not a zip") {
        QVERIFY(writeAll(archive, "[Main]\nXPosit=10\n"));
    } else if (kind == "foreign zip") {
        QVERIFY(writeZip(archive, {{"vantorra.db", readAll(d.data.folder() + "/vantorra.db")},
                                   {"readme.txt", "hello"}}));
    } else if (kind == "database replaced") {
        QVERIFY(writeZip(archive, {{"vantorra.db", "SQLite format 3"}}, true));
    } else if (kind == "other installation") {
        Data other;
        QVERIFY(backupData(other.data.db(), archive).ok());
        IniFile::setDefaultPathOverride(d.ini);
    }
    d.change();
    const QString before = d.dump();
    const BackupResult result = restoreData(d.data.folder(), archive);
    QCOMPARE(result.error, error);
    QCOMPARE(d.dump(), before);
    QCOMPARE(d.companyName(), "Acme Tools");
    QCOMPARE(readAll(d.ini), "[Main]\nXPosit=99\n");
}

void TstBackup::ownHoldIsTurnedExclusive() {
    QTemporaryDir dir;
    StationLock mine;
    QVERIFY(mine.acquire(dir.path(), StationLock::Mode::Shared).ok());
    StationLock::setOwn(&mine);
    {
        // Met as a stranger's, the program's own shared hold would refuse this.
        ExclusiveHold hold(dir.path());
        QVERIFY(hold.isHeld());
        StationLock other;
        QCOMPARE(other.acquire(dir.path(), StationLock::Mode::Shared).condition,
                 Condition::AccessDenied);
    }
    StationLock::setOwn(nullptr);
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
    QTest::newRow("another station holds the data") << true;
    QTest::newRow("a list open on this station") << false;
}

void TstBackup::backupRefusedWhileDataInUse() {
    QFETCH(bool, otherStation);
    Data d;
    StationLock other;
    if (otherStation) {
        QVERIFY(other.acquire(d.data.folder(), StationLock::Mode::Shared).ok());
    } else {
        QVERIFY(startSingleInstance(d.data.db(), TermsBrowse));
        QVERIFY(QTest::qWaitFor([] { return ListWindow::running("TermsList") != nullptr; }));
    }
    Procedure p;
    p.chosen = d.archive();
    QVERIFY(p.run(BACKUP, d.ctx));
    QCOMPARE(p.answers.captions(), QStringList{"Request Cancelled, Files Open"});
    QCOMPARE(p.answers.last().text, "Make sure all other users are out of Vantorra.");
    QCOMPARE(p.asked, 0);
    QVERIFY(!QFile::exists(d.archive()));
    if (ListWindow *list = ListWindow::running("TermsList")) {
        list->close();
        QVERIFY(QTest::qWaitFor([] { return ListWindow::running("TermsList") == nullptr; }));
    }
}

QTEST_MAIN(TstBackup)
#include "tst_backup.moc"
