// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/records.h"
#include "vtrgl/store/serverfile.h"
#include "vtrgl/store/stationlock.h"
#include "vtrgl/tests/support/fixtures.h"

#include <QScopeGuard>
#include <QTest>
#include <libpq-fe.h>
#include <unistd.h>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace Qt::StringLiterals;

namespace {

// A station on the test server whose connections carry a name of their own, so that a test
// can end them without touching the connections of the tests running beside it.
struct Station {
    // Members are destroyed in reverse order, so db goes before the installation it was opened
    // with and before dir, whose destructor removes the folder.
    QTemporaryDir dir;
    QByteArray name;
    Installation installation;
    Database db;
    Status status;

    Station() {
        static int next = 0;
        // The process id keeps test programs running at the same time apart, the counter the
        // stations within one program: process 4711 makes "vtr-cut-4711-1", then "vtr-cut-4711-2".
        name = "vtr-cut-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(++next);
        // Each further step runs only while status is ok, so the first failure stays in status. A
        // test has to check it before it uses db.
        status = makeServerFolder(dir.path());
        ServerFile file;
        if (status.ok())
            status = file.load(dir.path());
        // PostgreSQL lists a connection's application_name in pg_stat_activity, where cutOff()
        // looks for it. It has to be saved before db.open(), which is handed only the folder and
        // the installation.
        file.setValue("application_name", name);
        if (status.ok())
            status = file.save(dir.path());
        if (status.ok())
            status = db.open(dir.path(), installation);
    }
};

// Ends every connection of the station from another one, as the server's administrator would,
// and waits until they are gone.
bool cutOff(const Station &station) {
    // If this connection fails, the query below gives no PGRES_TUPLES_OK status and the function
    // returns false.
    PGconn *admin = PQconnectdb(serverConnInfo().toUtf8().constData());
    // With a timeout, pg_terminate_backend waits up to 5000 ms for the backend to be gone and
    // returns true only if it is. bool_and is therefore true only if all the backends found have
    // ended. The name holds only letters, digits and hyphens, so it can stand between the quotes
    // as it is.
    const QByteArray sql = "SELECT bool_and(pg_terminate_backend(pid, 5000)), count(*) "
                           "FROM pg_stat_activity WHERE application_name = '" +
                           station.name + "'";
    PGresult *r = PQexec(admin, sql.constData());
    // The values are read only once the status and the row count are known to be good. Two
    // connections ended give "t" and "2", hence true. With no match bool_and is NULL, which libpq
    // returns as an empty string, and the count is "0", hence false: a test can't go on believing
    // it cut something.
    const bool ended = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 &&
                       PQgetvalue(r, 0, 0)[0] == 't' && QByteArray(PQgetvalue(r, 0, 1)) != "0";
    // PQgetvalue points into the result, so it is cleared only after ended has been worked out.
    PQclear(r);
    PQfinish(admin);
    return ended;
}

// Clears the record first, because customerNames() leaves the buffer on whatever it read last. The
// condition is passed on as it is, so that a test can tell a DriverError from a success.
Condition addCustomer(File<Customer> &customers, const QString &name) {
    customers.clear();
    customers.rec().Name = name;
    return customers.add();
}

// Reads the file from its start by the name key, so expected lists are in alphabetical order, not
// in the order of adding. The loop ends at any condition but Ok; a failed read thus shows up as
// missing names in the comparison.
QStringList customerNames(File<Customer> &customers) {
    QStringList names;
    customers.clear();
    customers.set(Customer::byName);
    while (customers.next() == Condition::Ok)
        names.append(customers.rec().Name.str());
    return names;
}

} // namespace

// The tests lose the connection in two ways: cutOff() ends the connections of one station, while
// serverRestart() restarts a whole private cluster. Both check the same contract: outside a
// transaction the next statement simply works, inside one the work fails and is to be repeated as
// a whole.
class TstReconnect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cutByServer_data();
    void cutByServer();
    void holdTakenAgain_data();
    void holdTakenAgain();
    void serverRestart();
};

// The strings are matched in cutByServer(). "commit" has no branch of its own there: it skips the
// writes after the cut, so that commit() is the first call to meet the dead connection.
void TstReconnect::cutByServer_data() {
    QTest::addColumn<QString>("when");
    QTest::newRow("idle") << u"idle"_s;
    QTest::newRow("before a write of a transaction") << u"write"_s;
    QTest::newRow("before the commit") << u"commit"_s;
}

void TstReconnect::cutByServer() {
    if (!onServer())
        QSKIP("a lost connection is the server's");
    QFETCH(QString, when);
    Station station;
    QVERIFY2(station.status.ok(), qPrintable(station.status.driverMessage));
    FileContext files(station.db);
    File<Customer> &customers = openedFile<Customer>(files);
    QCOMPARE(addCustomer(customers, u"Ames"_s), Condition::Ok);
    // Adding and reading both happen before the cut, so the idle row repeats statements that the
    // old connection has already run.
    QCOMPARE(customerNames(customers), QStringList{u"Ames"_s});

    if (when == u"idle"_s) {
        QVERIFY(cutOff(station));
        // The statements prepared on the old connection serve on the new one.
        QCOMPARE(addCustomer(customers, u"Best"_s), Condition::Ok);
        QCOMPARE(customerNames(customers), (QStringList{u"Ames"_s, u"Best"_s}));
        return;
    }
    {
        // The block ends the life of t before the file is read again and a new transaction starts.
        Transaction t(station.db);
        QVERIFY(t.started());
        QCOMPARE(addCustomer(customers, u"Best"_s), Condition::Ok);
        QVERIFY(cutOff(station));
        if (when == u"write"_s) {
            // Reconnecting silently would be wrong here: Best went with the old connection, and
            // Cole would be saved without it.
            QCOMPARE(addCustomer(customers, u"Cole"_s), Condition::DriverError);
            QVERIFY(connectionLost(customers.status()));
            // Nothing more goes on the dead transaction, also not on a new connection.
            QCOMPARE(addCustomer(customers, u"Dunn"_s), Condition::DriverError);
        }
        const Status committed = t.commit();
        QVERIFY(connectionLost(committed));
        // The loss stays on record in the database after the failed commit, and only rollback()
        // clears it.
        QVERIFY(connectionLost(station.db.lostTransaction()));
        t.rollback();
        QVERIFY(station.db.lostTransaction().ok());
    }
    // Nothing of the cut transaction is on file, and the same write goes through now.
    QCOMPARE(customerNames(customers), QStringList{u"Ames"_s});
    // The same station, context and file object go on being used; nothing is reopened after the
    // loss.
    Transaction again(station.db);
    QVERIFY(again.started());
    QCOMPARE(addCustomer(customers, u"Best"_s), Condition::Ok);
    QVERIFY(again.commit().ok());
    QCOMPARE(customerNames(customers), (QStringList{u"Ames"_s, u"Best"_s}));
}

void TstReconnect::holdTakenAgain_data() {
    QTest::addColumn<bool>("takenMeanwhile");
    QTest::newRow("free") << false;
    QTest::newRow("another station took the data meanwhile") << true;
}

void TstReconnect::holdTakenAgain() {
    if (!onServer())
        QSKIP("a lost connection is the server's");
    QFETCH(bool, takenMeanwhile);
    Station station;
    QVERIFY2(station.status.ok(), qPrintable(station.status.driverMessage));
    StationLock own;
    QVERIFY(own.acquire(station.dir.path(), StationLock::Mode::Shared).ok());
    // setOwn() gets the address of a local object, so it must be reset before own is destroyed.
    StationLock::setOwn(&own);
    QList<Status> lost;
    StationLock::setLost([&lost](const Status &why) { lost.append(why); });
    // QVERIFY and QCOMPARE return from the function when they fail, so the reset needs a guard.
    // Declared after own and lost, it runs before either is destroyed, and no later test meets
    // dangling pointers.
    const auto forget = qScopeGuard([] {
        StationLock::setOwn(nullptr);
        StationLock::setLost({});
    });
    FileContext files(station.db);
    File<Customer> &customers = openedFile<Customer>(files);

    QVERIFY(cutOff(station));
    // The exclusive hold can be had only because cutOff() has waited for the station's connections
    // to end; the last check below shows it denied while the shared one is in place.
    StationLock backup;
    if (takenMeanwhile)
        QVERIFY(backup.acquire(station.dir.path(), StationLock::Mode::Exclusive).ok());
    // The next statement finds the connection lost and takes the hold again with it.
    QCOMPARE(addCustomer(customers, u"Ames"_s), Condition::Ok);
    // The add succeeds in both rows. That the hold could not be taken again is told through the
    // setLost() callback, once, and by own.isHeld().
    if (takenMeanwhile) {
        QCOMPARE(lost.size(), 1);
        QCOMPARE(lost.first().condition, Condition::AccessDenied);
        QVERIFY(!own.isHeld());
        return;
    }
    QVERIFY(lost.isEmpty());
    QVERIFY(own.isHeld());
    // isHeld() tells only what own believes; a refused exclusive hold shows that others are really
    // kept out.
    QCOMPARE(backup.acquire(station.dir.path(), StationLock::Mode::Exclusive).condition,
             Condition::AccessDenied);
}

void TstReconnect::serverRestart() {
    // Declared before the station, so the cluster is destroyed after the station's database.
    PrivateCluster cluster;
    if (!cluster.started())
        QSKIP("restarts a server of its own (VTR_PGCLUSTER)");
    Station station;
    QVERIFY2(station.status.ok(), qPrintable(station.status.driverMessage));
    StationLock own;
    QVERIFY(own.acquire(station.dir.path(), StationLock::Mode::Shared).ok());
    StationLock::setOwn(&own);
    const auto forget = qScopeGuard([] { StationLock::setOwn(nullptr); });
    FileContext files(station.db);
    File<Customer> &customers = openedFile<Customer>(files);
    QCOMPARE(addCustomer(customers, u"Ames"_s), Condition::Ok);

    // Idle: the station goes on as if nothing happened, its hold in place.
    QVERIFY(cluster.restart());
    QCOMPARE(customerNames(customers), QStringList{u"Ames"_s});
    QCOMPARE(addCustomer(customers, u"Best"_s), Condition::Ok);
    StationLock backup;
    QCOMPARE(backup.acquire(station.dir.path(), StationLock::Mode::Exclusive).condition,
             Condition::AccessDenied);

    // Mid-save: the save is cut off, not on file, and goes through on the next try.
    {
        Transaction save(station.db);
        QVERIFY(save.started());
        // Cole is accepted before the restart and is lost all the same, which is why the retry
        // below repeats both writes and not just the one that failed.
        QCOMPARE(addCustomer(customers, u"Cole"_s), Condition::Ok);
        QVERIFY(cluster.restart());
        QCOMPARE(addCustomer(customers, u"Dunn"_s), Condition::DriverError);
        QVERIFY(connectionLost(station.db.lostTransaction()));
    }
    QCOMPARE(customerNames(customers), (QStringList{u"Ames"_s, u"Best"_s}));
    Transaction save(station.db);
    QVERIFY(save.started());
    QCOMPARE(addCustomer(customers, u"Cole"_s), Condition::Ok);
    QCOMPARE(addCustomer(customers, u"Dunn"_s), Condition::Ok);
    QVERIFY(save.commit().ok());
    QCOMPARE(customerNames(customers), (QStringList{u"Ames"_s, u"Best"_s, u"Cole"_s, u"Dunn"_s}));
}

QTEST_GUILESS_MAIN(TstReconnect)
#include "tst_reconnect.moc"
