// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/records.h"
#include "vtrgl/services/receivables.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/store/stationlock.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/stationprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTest>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// Another station: this test program started again with --station FOLDER. It reads one command
// a line and answers one line, the condition number first.
int runStation(const QString &folder) {
    // Locals are destroyed in reverse order, so the two holds and the context built on db go
    // before db itself. Keep db declared first.
    Database db;
    std::unique_ptr<ThreadContext> ctx;
    std::unique_ptr<StationLock> hold;
    std::unique_ptr<ExclusiveHold> exclusive;
    std::string line;
    // std::endl flushes each answer. Output to a pipe is otherwise buffered, and the test would
    // wait for a line that never left this process.
    const auto answer = [](const QString &text) { std::cout << text.toStdString() << std::endl; };
    while (std::getline(std::cin, line)) {
        // Words are split at single spaces, so an argument cannot hold a space. A missing argument
        // reads as an empty string, and as 0 where a number is wanted.
        const QStringList words = QString::fromStdString(line).split(u' ');
        const QString command = words.value(0);
        if (command == u"open") {
            const Status s = db.open(folder, words.value(1));
            // The commands post, read and put go through this context, so open has to come before
            // them.
            ctx = std::make_unique<ThreadContext>(db, QStringLiteral("Station"));
            answer(QString::number(number(s.condition)));
        } else if (command == u"post") {
            // Payments numbered highest + 1, each in its own write transaction.
            int done = 0;
            for (int i = 0; i < words.value(1).toInt(); ++i) {
                PaymentsRecord payment{};
                payment.Customer = "Acme";
                // Only payments that went through are counted. "post 60" answered by "60"
                // therefore means that none was refused.
                if (postPayment(*ctx, payment).ok())
                    ++done;
            }
            answer(QString::number(done));
        } else if (command == u"read") {
            auto &cus = ctx->file<Customer>();
            if (!cus.isOpen())
                cus.open();
            cus.clear();
            cus.rec().Name = "Acme";
            answer(QString::number(number(cus.get(Customer::byName))));
        } else if (command == u"put") {
            // Only CITY is set here. The rest of the record, and the version it is checked
            // against, come from the last read command, which must come first.
            auto &cus = ctx->file<Customer>();
            cus.rec().CITY = words.value(1);
            answer(QString::number(number(cus.put())));
        } else if (command == u"begin") {
            // The wait is timed inside the station, around begin alone, so the trip through the
            // pipe does not count. An answer looks like "32 2010": condition, then milliseconds.
            QElapsedTimer waited;
            waited.start();
            const Status s = db.begin();
            answer(QString::number(number(s.condition)) + u' ' + QString::number(waited.elapsed()));
        } else if (command == u"commit") {
            answer(QString::number(number(db.commit().condition)));
        } else if (command == u"hold") {
            // Kept in the outer variable, so the shared hold outlasts this command and stands
            // while the test tries other things.
            hold = std::make_unique<StationLock>();
            answer(QString::number(
                number(hold->acquire(folder, StationLock::Mode::Shared).condition)));
        } else if (command == u"exclusive") {
            exclusive = std::make_unique<ExclusiveHold>(folder);
            answer(QString::number(number(exclusive->status().condition)));
        } else if (command == u"quit") {
            // No answer is given to quit. End of input leaves the loop in the same way.
            break;
        } else {
            // An unknown command is answered too, so a misspelt one fails a comparison instead of
            // leaving the test waiting.
            answer(QStringLiteral("?"));
        }
    }
    return 0;
}

using Station = StationProcess;

} // namespace

// Each test starts two stations as processes of their own, so connections and locks meet as they
// do between real stations. A station's first answer is taken before the test asks anything of it.
class TstStations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numberingTakesTurns();
    void concurrentChangeIsRefused();
    void transactionWaitsTwoSeconds();
    void recordHeldByAnotherStationsWrite();
    void exclusiveHoldRefusedWhileAnotherStationRuns();
};

// Two stations posting payments at once never take the same number.
void TstStations::numberingTakesTurns() {
    TempData data;
    QVERIFY(data.ok());
    // Declared after data, so both stations end before the data they work on are given up.
    Station a(data), b(data);
    QCOMPARE(a.answer(), "0");
    QCOMPARE(b.answer(), "0");
    // Both commands are sent before either answer is read, so the two runs overlap. Waiting for
    // a's answer first would make the stations post one after the other.
    a.send("post 60");
    b.send("post 60");
    QCOMPARE(a.answer(), "60");
    QCOMPARE(b.answer(), "60");

    auto &pay = openedFile<Payments>(data.context());
    QSet<qint64> ids;
    pay.set(Payments::byId);
    while (pay.next() == Condition::Ok)
        ids.insert(pay.rec().Id);
    // The set drops repeats, so 2 x 60 payments give 120 entries only if no number was taken
    // twice. With a highest of 120 and numbering from 1, there is no gap either. An empty set
    // fails here, before max_element is dereferenced.
    QCOMPARE(ids.size(), 120);
    QCOMPARE(*std::max_element(ids.cbegin(), ids.cend()), 120);
}

// A record changed by another station since it was read is not overwritten.
void TstStations::concurrentChangeIsRefused() {
    TempData data;
    QVERIFY(data.ok());
    auto &cus = openedFile<Customer>(data.context());
    cus.clear();
    cus.rec().Name = "Acme";
    QCOMPARE(cus.add(), Condition::Ok);
    Station a(data), b(data);
    QCOMPARE(a.answer(), "0");
    QCOMPARE(b.answer(), "0");
    // Both stations read the same state before either writes. That makes b's copy out of date once
    // a's put has gone through.
    QCOMPARE(a.ask("read"), "0");
    QCOMPARE(b.ask("read"), "0");
    QCOMPARE(a.ask("put Springfield"), "0");
    QCOMPARE(b.ask("put Shelbyville"), "89");
    // Read again, the change goes through.
    QCOMPARE(b.ask("read"), "0");
    QCOMPARE(b.ask("put Shelbyville"), "0");
    // The result is read through the test's own connection, so it is what the store holds and not
    // what b has in its buffer.
    cus.clear();
    cus.rec().Name = "Acme";
    QCOMPARE(cus.get(Customer::byName), Condition::Ok);
    QCOMPARE(cus.rec().CITY.str(), "Shelbyville");
}

// A write transaction waits two seconds for another station's, then reports 32.
void TstStations::transactionWaitsTwoSeconds() {
    TempData data;
    QVERIFY(data.ok());
    Station a(data), b(data);
    QCOMPARE(a.answer(), "0");
    QCOMPARE(b.answer(), "0");
    // The wait follows the condition and varies, so only the start of the answer is compared.
    QVERIFY(a.ask("begin").startsWith("0 "));
    const QStringList refused = b.ask("begin").split(' ');
    QCOMPARE(refused.value(0), "32");
    // The bounds leave room on both sides of two seconds: 1950 and 2500 pass, while 200 (no wait)
    // and 6000 fail.
    QVERIFY2(refused.value(1).toInt() >= 1900 && refused.value(1).toInt() < 6000,
             qPrintable(refused.value(1)));
    // This commit has to come before b begins again, or b would wait and be refused a second time.
    QCOMPARE(a.ask("commit"), "0");
    QVERIFY(b.ask("begin").startsWith("0 "));
    QCOMPARE(b.ask("commit"), "0");
}

// A change waits two seconds for the record another station is writing, then reports 43.
void TstStations::recordHeldByAnotherStationsWrite() {
    TempData data;
    QVERIFY(data.ok());
    auto &cus = openedFile<Customer>(data.context());
    cus.clear();
    cus.rec().Name = "Acme";
    QCOMPARE(cus.add(), Condition::Ok);
    Station a(data), b(data);
    QCOMPARE(a.answer(), "0");
    QCOMPARE(b.answer(), "0");
    // Both read before a's change, so b still holds the old version after a commits. That is why
    // b's next put is answered 89 and not 0.
    QCOMPARE(a.ask("read"), "0");
    QCOMPARE(b.ask("read"), "0");
    QVERIFY(a.ask("begin").startsWith("0 "));
    QCOMPARE(a.ask("put Springfield"), "0");
    // This timer runs in the test process and includes the trip through the pipe, so only a lower
    // bound is checked.
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(b.ask("put Shelbyville"), "43");
    QVERIFY2(waited.elapsed() >= 1900, qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(a.ask("commit"), "0");
    // The other station's change is there now: read again, then the change goes through.
    QCOMPARE(b.ask("put Shelbyville"), "89");
    QCOMPARE(b.ask("read"), "0");
    QCOMPARE(b.ask("put Shelbyville"), "0");
}

// Backup, restore and deleting all data need the data to themselves.
void TstStations::exclusiveHoldRefusedWhileAnotherStationRuns() {
    TempData data;
    QVERIFY(data.ok());
    {
        // The inner block ends both stations at its closing brace, which lets go of a's shared
        // hold before the last attempt.
        Station a(data), b(data);
        QCOMPARE(a.answer(), "0");
        QCOMPARE(b.answer(), "0");
        QCOMPARE(a.ask("hold"), "0");
        QCOMPARE(b.ask("exclusive"), "5");
        ExclusiveHold mine(data.folder());
        QCOMPARE(mine.status().condition, Condition::AccessDenied);
    }
    // Once the other stations have ended, the data are free.
    ExclusiveHold mine(data.folder());
    QVERIFY2(mine.isHeld(), qPrintable(mine.status().driverMessage));
}

int main(int argc, char *argv[]) {
    // The same program serves as test and as station. The station case is taken first, so QTest is
    // not handed the --station arguments, and either way just one QCoreApplication is made.
    if (isStation(argc, argv)) {
        QCoreApplication app(argc, argv);
        return runStation(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TstStations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stations.moc"
