// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/serversetup.h"

#include "vtrgl/store/pgbackend.h"
#include "vtrgl/store/serverfile.h"
#include "vtrgl/tests/support/fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {
// The test cluster has one role that must give this password.
const QByteArray role = "vtrpassword";
// The row with a password on the command line repeats this text, and setUp() searches the output
// for it, so change both together.
const QByteArray rolePassword = "vtr-test-password";
} // namespace

// setUp() takes a connection through the whole path: setUpServer writes the folder's server file,
// the test loads it again and connects with what it holds. serverFileReads() needs no database
// server and covers the file format by itself.
class TstServerSetup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void setUp_data();
    void setUp();
    void serverFileReads_data();
    void serverFileReads();
};

// IF NOT EXISTS lets the same cluster serve repeated runs. Without a server there is nothing to
// prepare, and the file format test still runs.
void TstServerSetup::initTestCase() {
    if (!onServer())
        return;
    // The password role keeps its records in a schema of its own, as the server's default
    // search path ("$user", public) finds it; one schema lacks citext.
    QString error;
    PgSession admin;
    QVERIFY(admin.connect(PgSession::parse(serverConnInfo().toUtf8(), error)).ok());
    QVERIFY(admin.command("CREATE SCHEMA IF NOT EXISTS " + role + " AUTHORIZATION " + role).ok());
    QVERIFY(admin.command("CREATE SCHEMA IF NOT EXISTS vtr_nocitext").ok());
}

// Rows: who connects, what the prompt answers, what is given in the connection, and the outcome.
void TstServerSetup::setUp_data() {
    // Skipping here, in the data function, skips setUp() as a whole and leaves serverFileReads()
    // to run.
    if (!onServer())
        QSKIP("needs the test run's database server");
    // An empty user keeps the one from the run's own connection; typed is the prompt's answer, and
    // extra is appended to the connection text as it stands.
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<bool>("existingDb");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::newRow("no password wanted") << QByteArray() << QByteArray() << QByteArray() << false
                                        << 0 << "now keeps its records in the database vtrtest";
    QTest::newRow("password asked and kept") << role << rolePassword << QByteArray() << false << 0
                                             << "now keeps its records in the database vtrtest";
    QTest::newRow("wrong password") << role << QByteArray("guess") << QByteArray() << false << 1
                                    << "The database server cannot be used: cannot reach the "
                                       "database server:";
    QTest::newRow("no password typed")
        << role << QByteArray() << QByteArray() << false << 1
        << "The database server cannot be used: cannot reach the database server:";
    QTest::newRow("password on the command line")
        << role << QByteArray() << QByteArray("password=vtr-test-password") << false << 1
        << "Leave the password out of the connection; it is asked for.";
    // An empty vantorra.db is enough for the refusal; setUp() writes nothing into it.
    QTest::newRow("records already in the folder")
        << QByteArray() << QByteArray() << QByteArray() << true << 1
        << "already keeps its records in vantorra.db";
    QTest::newRow("unreadable connection") << QByteArray() << QByteArray() << QByteArray("nonsense")
                                           << false << 1 << "The server connection cannot be read:";
    // Connections that answer, but that no station can work through.
    QTest::newRow("replication connection")
        << QByteArray() << QByteArray() << QByteArray("replication=database") << false << 1
        << "The database server cannot be used:";
    // The option narrows the search path to the one schema, so the connection succeeds but the
    // citext type is not found through it.
    QTest::newRow("search path without citext")
        << QByteArray() << QByteArray() << QByteArray("options=-csearch_path=vtr_nocitext") << false
        << 1 << "The database server cannot be used: case-insensitive text (citext)";
    // Values that read back exactly as given.
    QTest::newRow("line break in a value")
        << QByteArray() << QByteArray() << QByteArray("application_name='two\nlines'") << false << 0
        << "now keeps its records";
    // After C++ unescaping the text is '  it\'s a\\b  ', which stands for the value it's a\b with
    // two blanks kept on either side.
    QTest::newRow("blanks, quotes and backslashes in a value")
        << QByteArray() << QByteArray() << QByteArray("application_name='  it\\'s a\\\\b  '")
        << false << 0 << "now keeps its records";
}

void TstServerSetup::setUp() {
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, extra);
    QFETCH(bool, existingDb);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QString error;
    ServerFile::Parameters parameters = PgSession::parse(serverConnInfo().toUtf8(), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QByteArray connection;
    // Values are joined without quotes, so those of the run's own connection must hold no blanks
    // or quotes. The role replaces the user only where that connection names one. The blank after
    // each pair also separates the last one from extra.
    for (const auto &[keyword, value] : parameters)
        connection += keyword + '=' + (keyword == "user" && !user.isEmpty() ? user : value) + ' ';
    connection += extra;
    QTemporaryDir folder;
    if (existingDb) {
        QFile db(folder.filePath("vantorra.db"));
        QVERIFY(db.open(QIODevice::WriteOnly));
    }
    QString out;
    QTextStream stream(&out);
    int asked = 0;
    const int code =
        vtrptd::setUpServer({folder.path(), connection}, stream, [&](const QString &prompt) {
            ++asked;
            // QVERIFY leaves its function with a plain return, which a function returning a
            // password cannot do, so it sits in a small function of its own. A wrong prompt is
            // recorded as a failure and the answer is still given.
            [&] { QVERIFY(prompt.contains("vtrtest")); }();
            return typed;
        });
    QCOMPARE(code, exitCode);
    QVERIFY2(out.contains(said), qPrintable(out));
    // The question comes once for each row that connects as the role without extra text, even when
    // the answer is empty. The row with the password in the connection has extra text and must be
    // refused before any question.
    QCOMPARE(asked, user == role && extra.isEmpty() ? 1 : 0);
    // The password goes nowhere but the owner's server file.
    QVERIFY(!out.contains(rolePassword));
    const QString path = folder.filePath(ServerFile::fileName());
    // A refused setup must leave no server file behind, so the file is there exactly when the exit
    // code is 0.
    QCOMPARE(QFile::exists(path), exitCode == 0);
    if (exitCode != 0)
        return;
    // With the owner's read and write bits masked out nothing may remain: mode 0600 gives an empty
    // set, while 0644 would leave the read bits of group and others and fail.
    QCOMPARE(QFile::permissions(path) &
                 ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
    ServerFile written;
    QVERIFY(written.load(folder.path()).ok());
    ServerFile given;
    // The expected contents are the connection as given plus the typed password. Comparing parsed
    // parameters leaves the quoting used in the file out of the question.
    given.setParameters(PgSession::parse(connection, error));
    if (!typed.isEmpty())
        given.setValue("password", typed);
    QCOMPARE(written.parameters(), given.parameters());
    // The folder's connection works as written.
    PgSession session;
    QVERIFY2(session.connect(written.parameters()).ok(), "the written connection fails");
}

// Rows: the file's text, and the value it gives for a keyword or the refusal's words.
void TstServerSetup::serverFileReads_data() {
    // An empty refused column means the text must load; otherwise keyword and value are not looked
    // at.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("keyword");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("refused");
    // Inside quotes a backslash makes the next character literal, so 'it\'s \\' reads as it's
    // followed by one backslash.
    QTest::newRow("quoted") << QByteArray("host='/tmp/a b'\nuser='it\\'s \\\\'\n")
                            << QByteArray("user") << QByteArray("it's \\") << QString();
    // A bare value keeps its inner blank but loses the trailing blank and carriage return; the #
    // line and the blanks around the equals sign are passed over.
    QTest::newRow("bare, as written before values were quoted")
        << QByteArray("# server\nhost = /tmp/x\npassword=two words \r\n") << QByteArray("password")
        << QByteArray("two words") << QString();
    QTest::newRow("line break inside quotes")
        << QByteArray("application_name='a\nb'\ndbname=x\n") << QByteArray("application_name")
        << QByteArray("a\nb") << QString();
    QTest::newRow("no keyword=value after a line break inside quotes")
        << QByteArray("application_name='a\nb'\nnonsense\n") << QByteArray() << QByteArray()
        << "line 3 is no keyword=value";
    // The open quote swallows the rest of the text, and the line reported is 2, where the entry
    // began.
    QTest::newRow("quote left open")
        << QByteArray("dbname=x\nhost='/tmp\nuser=me\n") << QByteArray() << QByteArray()
        << "line 2 is no keyword=value";
    QTest::newRow("text after the quote") << QByteArray("host='/tmp' x\n") << QByteArray()
                                          << QByteArray() << "line 1 is no keyword=value";
}

void TstServerSetup::serverFileReads() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, keyword);
    QFETCH(QByteArray, value);
    QFETCH(QString, refused);
    QTemporaryDir folder;
    QFile file(folder.filePath(ServerFile::fileName()));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    file.close();
    ServerFile server;
    const Status s = server.load(folder.path());
    if (!refused.isEmpty()) {
        QCOMPARE(s.condition, Condition::BadLayout);
        // Only the end of the message is compared, which leaves room for text in front of it.
        QVERIFY2(s.driverMessage.endsWith(refused), qPrintable(s.driverMessage));
        return;
    }
    QVERIFY2(s.ok(), qPrintable(s.driverMessage));
    QCOMPARE(server.value(keyword), value);
    // Written and read again, every value comes back as it was.
    QVERIFY(server.save(folder.path()).ok());
    ServerFile again;
    QVERIFY(again.load(folder.path()).ok());
    QCOMPARE(again.parameters(), server.parameters());
}

QTEST_GUILESS_MAIN(TstServerSetup)
#include "tst_serversetup.moc"
