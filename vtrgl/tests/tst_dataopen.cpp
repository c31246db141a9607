// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/records.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/store/sqlitebackend.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <cstdio>
#include <thread>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// When set, the test program is one station starting on that folder (see main()).
constexpr char stationFolderVariable[] = "VTR_TEST_STATION_FOLDER";

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An SQLite file of another program that holds nothing yet: one page, marked with its
// application id.
QByteArray foreignEmptyDatabase() {
    QByteArray page(4096, '\0');
    auto put16 = [&](int at, quint16 v) { qToBigEndian(v, page.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToBigEndian(v, page.data() + at); };
    memcpy(page.data(), "SQLite format 3", 16);
    put16(16, 4096);
    page[18] = 1; // legacy journal for writing and reading
    page[19] = 1;
    page[21] = 64;
    page[22] = 32;
    page[23] = 32;
    put32(24, 1);          // change counter
    put32(28, 1);          // pages
    put32(44, 4);          // schema format
    put32(56, 1);          // UTF-8
    put32(68, 0x46524e31); // the other program's application id
    put32(92, 1);
    put32(96, 3040001);
    page[100] = 0x0d; // empty table leaf
    put16(105, 4096 & 0xffff);
    return page;
}

// One station's start in a process of its own: prints the owner password it opened with.
int startStation(const QString &folder) {
    Installation installation;
    Database db;
    const Status s = db.open(folder, installation);
    if (!s.ok()) {
        fprintf(stdout, "error %d %s\n", number(s.condition), qPrintable(s.driverMessage));
        return 1;
    }
    fprintf(stdout, "%s\n", qPrintable(installation.ownerPassword()));
    return 0;
}

} // namespace

class TstDataOpen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startWhileAnotherStationWrites_data();
    void startWhileAnotherStationWrites();
    void readOnlyFileRefused();
    void refusedStartsLeaveNoSettings_data();
    void refusedStartsLeaveNoSettings();
    void settingsMissingBesideData();
    void concurrentFirstStarts_data();
    void concurrentFirstStarts();
    void damagedKeyPagesRebuilt();
    void networkFileSystems_data();
    void networkFileSystems();
};

void TstDataOpen::startWhileAnotherStationWrites_data() {
    QTest::addColumn<bool>("fileToCreate");
    QTest::newRow("nothing to create") << false;
    QTest::newRow("a file to create") << true;
}

// Another station writes for five seconds: a start that finds everything in place does not
// wait for it; a start that must create a file waits for it with the longer, second try.
void TstDataOpen::startWhileAnotherStationWrites() {
    QFETCH(bool, fileToCreate);
    TempData data;
    QVERIFY(data.ok());
    const QString folder = data.folder();
    const QString password = data.installation().ownerPassword();
    // 1: the station is open; 2: it may start writing; 3: it writes; -1: it failed.
    std::atomic<int> step = 0;
    std::thread station([&] {
        Database other;
        const bool opened = other.open(folder, password).ok();
        step = opened ? 1 : -1;
        if (!opened || !QTest::qWaitFor([&] { return step == 2; }))
            return;
        FileContext ctx(other);
        auto &ter = ctx.file<Terms>();
        Transaction t(other);
        ter.open();
        ter.clear();
        ter.rec().Terms = "Held";
        if (!t.started() || ter.add() != Condition::Ok) {
            step = -1;
            return;
        }
        step = 3;
        QThread::msleep(5000);
        t.commit();
    });
    const auto join = qScopeGuard([&] {
        step = 2;
        station.join();
    });
    QVERIFY(QTest::qWaitFor([&] { return step != 0; }));
    QCOMPARE(step.load(), 1);
    if (fileToCreate)
        QVERIFY(data.db().exec("DROP TABLE \"Groups\"").status.ok());
    data.db().close();
    step = 2;
    QVERIFY(QTest::qWaitFor([&] { return step != 2; }));
    QCOMPARE(step.load(), 3);

    QElapsedTimer timer;
    timer.start();
    Installation installation;
    Database db;
    const Status s = db.open(folder, installation);
    QCOMPARE(s.condition, Condition::Ok);
    if (fileToCreate)
        QVERIFY2(timer.elapsed() >= 4000, qPrintable(QString::number(timer.elapsed())));
    else
        QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
    FileContext ctx(db);
    QCOMPARE(ctx.file<Groups>().open(), Condition::Ok);
}

void TstDataOpen::readOnlyFileRefused() {
    if (onServer())
        QSKIP("about the embedded file's permissions; the records are on the server");
    TempData data;
    QVERIFY(data.ok());
    data.db().close();
    const QString path = data.folder() + "/vantorra.db";
    const auto restore = qScopeGuard([&] { makeWritable(path); });
    if (!makeReadOnly(path))
        QSKIP("this system cannot make a file read-only for the user running the test");
    Installation installation;
    Database db;
    const Status s = db.open(data.folder(), installation);
    QCOMPARE(s.condition, Condition::AccessDenied);
    QVERIFY(!db.isOpen());
}

void TstDataOpen::refusedStartsLeaveNoSettings_data() {
    QTest::addColumn<QByteArray>("content"); // of vantorra.db; empty: a folder in its place
    QTest::addColumn<Condition>("expected");
    QTest::newRow("random bytes") << QByteArray(8192, '\x5a') << Condition::BadLayout;
    QTest::newRow("foreign empty database") << foreignEmptyDatabase() << Condition::BadLayout;
    QTest::newRow("folder in its place") << QByteArray() << Condition::AccessDenied;
}

// A file that is not ours is refused, left exactly as it was, and no settings are made for it.
void TstDataOpen::refusedStartsLeaveNoSettings() {
    QFETCH(QByteArray, content);
    QFETCH(Condition, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("vantorra.db");
    if (content.isEmpty())
        QVERIFY(QDir(dir.path()).mkdir("vantorra.db"));
    else
        QVERIFY(writeAll(path, content));
    Installation installation;
    Database db;
    QCOMPARE(db.open(dir.path(), installation).condition, expected);
    QVERIFY(!db.isOpen());
    if (!content.isEmpty())
        QCOMPARE(readAll(path), content);
    QVERIFY(!QFile::exists(dir.filePath("vantorra.settings")));
    QVERIFY(!QFile::exists(path + "-wal"));
}

void TstDataOpen::settingsMissingBesideData() {
    TempData data;
    QVERIFY(data.ok());
    data.db().close();
    const QString settings = data.folder() + "/vantorra.settings";
    QVERIFY(QFile::remove(settings));
    Installation installation;
    Database db;
    QCOMPARE(db.open(data.folder(), installation).condition, Condition::NoFile);
    QCOMPARE(installation.status().condition, Condition::NoFile);
    // A new password could never open the data that are there.
    QVERIFY(!QFile::exists(settings));
}

void TstDataOpen::concurrentFirstStarts_data() {
    QTest::addColumn<bool>("leftoverSettings");
    QTest::newRow("empty folder") << false;
    QTest::newRow("empty settings left by an interrupted start") << true;
}

// Eight programs started together on a new folder all start, with one owner password.
void TstDataOpen::concurrentFirstStarts() {
    QFETCH(bool, leftoverSettings);
    QTemporaryDir dir;
    if (leftoverSettings)
        QVERIFY(writeAll(dir.filePath("vantorra.settings"), {}));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(stationFolderVariable, dir.path());
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int i = 0; i < 8; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {});
        stations.push_back(std::move(p));
    }
    QStringList passwords;
    for (auto &p : stations) {
        QVERIFY(p->waitForFinished(30000));
        const QString out = QString::fromLocal8Bit(p->readAllStandardOutput()).trimmed();
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, qPrintable(out));
        passwords.append(out);
    }
    passwords.removeDuplicates();
    QCOMPARE(passwords.size(), 1);
    Installation installation;
    QCOMPARE(installation.load(dir.path()).condition, Condition::Ok);
    QCOMPARE(installation.ownerPassword(), passwords.first());
    const QFile::Permissions p = QFile::permissions(dir.filePath("vantorra.settings"));
    QVERIFY(!(p & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
}

// Damaged pages of a file's keys: its open asks to rebuild them, and afterwards the file works.
void TstDataOpen::damagedKeyPagesRebuilt() {
    if (onServer())
        QSKIP("overwrites pages of the embedded file; the records are on the server");
    TempData data;
    QVERIFY(data.ok());
    {
        auto &cus = data.context().file<Customer>();
        QCOMPARE(cus.open(), Condition::Ok);
        for (int i = 0; i < 40; ++i) {
            cus.clear();
            cus.rec().Name = QString("Customer %1").arg(i, 2, 10, QChar('0'));
            cus.rec().LNAME = QString("Last %1").arg(i);
            cus.rec().ZipCode = "12345";
            QCOMPARE(cus.add(), Condition::Ok);
        }
        cus.close();
    }
    Database::Result r = data.db().exec("SELECT rootpage FROM sqlite_schema WHERE type = 'index' "
                                        "AND tbl_name = 'Customer' ORDER BY name LIMIT 3");
    QVERIFY(r.status.ok());
    QCOMPARE(r.rows.size(), 3);
    const int pageSize = data.db().exec("PRAGMA page_size").rows.value(0).value(0).toInt();
    QVERIFY(pageSize > 0);
    data.db().close(); // the last connection folds the log into the file
    {
        QFile file(data.folder() + "/vantorra.db");
        QVERIFY(file.open(QIODevice::ReadWrite));
        for (const QVariantList &row : std::as_const(r.rows)) {
            QVERIFY(file.seek(qint64(row.at(0).toInt() - 1) * pageSize));
            file.write(QByteArray(pageSize, '\xa5'));
        }
    }

    QCOMPARE(data.db().open(data.folder(), data.installation().ownerPassword()).condition,
             Condition::Ok);
    ScriptedAnswerer answers;
    answers.answer(Message::Button::Yes, "Invalid Key");
    ThreadContext ctx(data.db());
    FileUse files(ctx);
    auto &cus = files.use<Customer>();
    QVERIFY(files.ok());
    QCOMPARE(answers.captions(), QStringList{"Invalid Key"});
    QCOMPARE(answers.texts().constFirst(),
             "customer.tps key file is invalid.  Do you want to rebuild the key?");
    QCOMPARE(cus.records(), 40);
    cus.clear();
    cus.rec().Name = "Customer 40";
    QCOMPARE(cus.add(), Condition::Ok);
    cus.clear();
    cus.rec().Name = "customer 07";
    QCOMPARE(cus.add(), Condition::DuplicateKey);
    cus.set(Customer::byName);
    QCOMPARE(cus.next(), Condition::Ok);
    QCOMPARE(cus.rec().Name.str(), "Customer 00");
    QCOMPARE(data.db().checkFile(Customer::def()).condition, Condition::Ok);
}

int main(int argc, char *argv[]) {
    if (const QString folder = qEnvironmentVariable(stationFolderVariable); !folder.isEmpty()) {
        QCoreApplication app(argc, argv);
        return startStation(folder);
    }
    QCoreApplication app(argc, argv);
    TstDataOpen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

// The file systems that reach another computer, as the kernel names them; local ones pass.
void TstDataOpen::networkFileSystems_data() {
    QTest::addColumn<quint64>("type");
    QTest::addColumn<QString>("kind");
    QTest::newRow("nfs") << quint64(0x6969) << "nfs";
    QTest::newRow("cifs") << quint64(0xFF534D42) << "cifs";
    QTest::newRow("smb2") << quint64(0xFE534D42) << "smb2";
    QTest::newRow("ext4") << quint64(0xEF53) << "";
    QTest::newRow("tmpfs") << quint64(0x01021994) << "";
    QTest::newRow("fuse, often local") << quint64(0x65735546) << "";
}

void TstDataOpen::networkFileSystems() {
    QFETCH(quint64, type);
    QFETCH(QString, kind);
    QCOMPARE(networkFileSystemOfType(type), kind);
    // The folder the tests run in is local: the embedded store opens there.
    QCOMPARE(networkFileSystem(QDir::tempPath()), QString());
}

#include "tst_dataopen.moc"
