// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/charges.h"
#include "vtrgl/services/writepath.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

using Outcome = std::optional<QString>;

// What the path met, as the caller's failure.
QString faultName(TransactionFault fault, const Status &) {
    // Without a default branch a compiler that checks enum switches can point out a fault added
    // later; the return below serves a value outside the enumerators.
    switch (fault) {
    case TransactionFault::NotStarted:
        return "not started";
    case TransactionFault::CommitFailed:
        return "commit failed";
    case TransactionFault::ConnectionLost:
        return "connection lost";
    }
    return {};
}

// A data folder with one charge, read into the buffer as a form holds it.
struct Ledger {
    // Must stay before charges, which is initialized from its context.
    TempData data;
    File<Charges> &charges = openedFile<Charges>(data.context());

    Ledger() {
        charges.clear();
        charges.rec().Id = 1;
        charges.rec().REASON = "first";
        // A failing QCOMPARE returns from the function it stands in; inside the lambda it leaves
        // just the lambda, and the failure is still recorded.
        [&] { QCOMPARE(charges.add(), Condition::Ok); }();
        // The buffer is emptied and read back by Id, so it holds a record that came from the file,
        // as put() needs, and not the one just added.
        charges.clear();
        charges.rec().Id = 1;
        [&] { QCOMPARE(charges.get(Charges::byId), Condition::Ok); }();
    }
    qint64 records() { return charges.records(); }
};

} // namespace

// Runs writeInOneTransaction() against a real data folder: a full commit, a refusal that has to
// undo everything, and a begin that another station blocks. The message tests at the end need no
// data; a ScriptedAnswerer takes the place of the user.
class TstWritePath : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commitsOrGivesBack_data();
    void commitsOrGivesBack();
    void aPutAfterAFailedWriteStillChecksTheFile();
    void anotherStationHoldsTheData();
    void howAFailureIsShown_data();
    void howAFailureIsShown();
    void askingToWriteAgain_data();
    void askingToWriteAgain();
};

void TstWritePath::commitsOrGivesBack_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("all written") << false;
    QTest::newRow("a step fails") << true;
}

void TstWritePath::commitsOrGivesBack() {
    QFETCH(bool, fails);
    Ledger l;
    QVERIFY(l.data.ok());
    KeptBuffers kept;
    // Kept before the write starts, while the buffer still holds record 1 as it was read; this is
    // what a refusal brings back.
    kept.keep(l.charges);
    const Outcome outcome = writeInOneTransaction(
        l.data.db(), kept, LostConnection::Told,
        [&]() -> Outcome {
            // Both steps succeed even in the failing row, so the refusal that follows has a
            // changed record and a new one to undo.
            l.charges.rec().REASON = "rewritten";
            if (l.charges.put() != Condition::Ok)
                return "put";
            // Empties REASON as well, which is why the committed row expects Id 2 with a blank
            // reason.
            l.charges.clear();
            l.charges.rec().Id = 2;
            if (l.charges.add() != Condition::Ok)
                return "add";
            return fails ? Outcome("refused") : std::nullopt;
        },
        faultName);
    QCOMPARE(outcome, fails ? Outcome("refused") : std::nullopt);
    // Success or refusal, the path must not leave its transaction open.
    QCOMPARE(l.data.db().inTransaction(), false);
    QCOMPARE(l.records(), fails ? 1 : 2);
    // The buffer as the write left it, or as it was kept.
    QCOMPARE(l.charges.rec().Id, fails ? 1 : 2);
    QCOMPARE(l.charges.rec().REASON.str(), fails ? QStringLiteral("first") : QString());
}

// The rolled-back put moved the buffer's version on; the kept watch puts it back, so the form's
// next save is not taken for another station's change.
void TstWritePath::aPutAfterAFailedWriteStillChecksTheFile() {
    Ledger l;
    QVERIFY(l.data.ok());
    KeptBuffers kept;
    kept.keep(l.charges);
    const Outcome outcome = writeInOneTransaction(
        l.data.db(), kept, LostConnection::Told,
        [&]() -> Outcome {
            l.charges.rec().REASON = "rolled back";
            if (l.charges.put() != Condition::Ok)
                return "put";
            return "refused";
        },
        faultName);
    QCOMPARE(outcome, Outcome("refused"));
    // No new read in between: this put relies on the buffer and watch that were given back.
    l.charges.rec().REASON = "saved";
    QCOMPARE(l.charges.put(), Condition::Ok);
}

void TstWritePath::anotherStationHoldsTheData() {
    Ledger l;
    QVERIFY(l.data.ok());
    std::unique_ptr<Database> other = l.data.openStation();
    // Holds the data from a second connection, so the path's own begin fails before the write
    // function is reached.
    QVERIFY(other->begin().ok());
    KeptBuffers kept;
    bool wrote = false;
    const Outcome outcome = writeInOneTransaction(
        l.data.db(), kept, LostConnection::Told,
        [&]() -> Outcome {
            wrote = true;
            return std::nullopt;
        },
        faultName);
    // Released before the checks, because a failing check returns from the test at once.
    other->rollback();
    QCOMPARE(outcome, Outcome("not started"));
    QVERIFY(!wrote);
}

void TstWritePath::howAFailureIsShown_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("cannot lock") << int(WriteFailure::Kind::CannotLock) << QString()
                                 << "Files cannot be locked";
    // A refusal brings its own text, while the text for a failed lock has to come from
    // showWriteFailure() itself.
    QTest::newRow("refused") << int(WriteFailure::Kind::Refused) << "Error"
                             << "Error adding/updating Orders.tps.:40";
    QTest::newRow("a duplicate is the caller's")
        << int(WriteFailure::Kind::Duplicate) << QString() << QString();
}

void TstWritePath::howAFailureIsShown() {
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    ScriptedAnswerer answers;
    WriteFailure failure;
    failure.kind = WriteFailure::Kind(kind);
    // Setting the text for other kinds would hide whether the function supplies it.
    if (failure.kind == WriteFailure::Kind::Refused)
        failure.text = text;
    showWriteFailure(failure);
    // An empty expected text stands for no message at all, so both lists must then be empty.
    QCOMPARE(answers.captions(), text.isEmpty() ? QStringList() : QStringList{caption});
    QCOMPARE(answers.texts(), text.isEmpty() ? QStringList() : QStringList{text});
}

void TstWritePath::askingToWriteAgain_data() {
    QTest::addColumn<Message::Button>("answer");
    QTest::newRow("OK") << Message::Button::Ok;
    QTest::newRow("Cancel") << Message::Button::Cancel;
}

void TstWritePath::askingToWriteAgain() {
    QFETCH(Message::Button, answer);
    ScriptedAnswerer answers;
    // Scripted before the question is asked, for a message with the caption "Error".
    answers.answer(answer, "Error");
    const QString text = "Duplicate Order Number.  Press OK to Retry.";
    QCOMPARE(askToWriteAgain(text), answer == Message::Button::Ok);
    QCOMPARE(answers.texts(), QStringList{text});
}

// No QApplication is created, so a real message box could not be shown here; the answerer must
// catch each message.
QTEST_GUILESS_MAIN(TstWritePath)
#include "tst_writepath.moc"
