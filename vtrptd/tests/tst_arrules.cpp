// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/receivables.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrptd/receivables/arrules.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtrptd;

namespace {

// A data folder with acme's charges (ids as given) and one payment, and the form's thread.
struct Account {
    // Declared first because the thread's context opens on this folder's database and the form's
    // file use on that context; members are built in this order and destroyed in reverse.
    TempData data;
    ThreadContext ctx{data.db()};
    FileUse form{ctx};
    ScriptedAnswerer answers;

    Account() {
        form.use<Payments>();
        form.use<Charges>();
        form.use<Applied>();
    }

    // Writes through the folder's own context, not through `ctx`, so the code under test meets a
    // row that came from elsewhere. Nothing is applied yet, so the whole amount is unpaid.
    void addCharge(Long id, const QString &amount, Long date = 10) {
        auto &f = openedFile<Charges>(data.context());
        f.clear();
        f.rec().Id = id;
        f.rec().Customer = "acme";
        f.rec().Date = date;
        f.rec().AMOUNT = money(amount);
        settleCharge(f.rec(), money("0.00"));
        QCOMPARE(f.add(), Condition::Ok);
    }
    File<Payments> &takeNewPayment(const QString &amount) {
        PaymentsRecord p;
        p.Customer = "acme";
        p.AMOUNT = money(amount);
        // QVERIFY expands to a plain return, which a function returning a reference cannot
        // contain. Inside the lambda it compiles, but a failed posting is only recorded and the
        // function runs on.
        [&] { QVERIFY(postPayment(ctx, p).ok()); }();
        return ctx.file<Payments>();
    }
    // "c1 5000/77 60.00,...": every Applied row with its date and time.
    QString rows() {
        QStringList out;
        auto &f = openedFile<Applied>(data.context());
        // Physical order lists the rows as they lie in the file, not by charge. The expected text
        // in applicationsDatedAndCancelTaken relies on this: c2, c2, c1, c3.
        f.setPhysical();
        while (f.next() == Condition::Ok)
            out.append(QString("c%1 %2/%3 %4")
                           .arg(f.rec().ChgId)
                           .arg(f.rec().DATEAPPLIED)
                           .arg(f.rec().TIMEAPPLIED)
                           .arg(f.rec().AMOUNT.value().toString()));
        return out.join(u',');
    }
};

} // namespace

class TstArRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outstandingBalanceFails_data();
    void outstandingBalanceFails();
    void contactName_data();
    void contactName();
    void paymentMethod_data();
    void paymentMethod();
    void applicationsDatedAndCancelTaken();
};

// A file that cannot be read under the open connection: no figure, and the box names it.
void TstArRules::outstandingBalanceFails_data() {
    // Column names and types must match the QFETCH lines of the test, which looks the values up by
    // name at run time.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("text");
    QTest::newRow("charges") << Charges::def().table << "Charges File Cannot Be Read";
    QTest::newRow("payments") << Payments::def().table << "Payments File Cannot Be Read";
}

void TstArRules::outstandingBalanceFails() {
    QFETCH(QString, table);
    QFETCH(QString, text);
    Account a;
    a.addCharge(1, "50.00");
    // Shows that the file could be read under this connection before the rename, so the later
    // failure comes from the missing table alone.
    QCOMPARE(outstandingBalanceText(a.ctx), "$50.00");
    RawConnection other(a.data.folder() + "/vantorra.db");
    QVERIFY(other.exec(QString("ALTER TABLE \"%1\" RENAME TO \"%1_gone\"").arg(table)));
    // Both readings happen while the table is away, and the table gets its name back before the
    // first check on them, since a failed check leaves the function at once.
    const OutstandingBalance total = outstandingBalance(a.ctx);
    const QString shown = outstandingBalanceText(a.ctx);
    QVERIFY(other.exec(QString("ALTER TABLE \"%1_gone\" RENAME TO \"%1\"").arg(table)));
    QVERIFY(!total.ok());
    // A failed sum is an invalid value, not 0.00, so a caller can tell an unknown balance from a
    // settled one.
    QVERIFY(!total.balance.isValid());
    const Message m = outstandingBalanceMessage(total);
    QCOMPARE(m.caption, "Error getting AR Total");
    QCOMPARE(m.text, text);
    // The list shows the box and no figure.
    QCOMPARE(shown, QString());
    // Two readings failed and a message was built by hand, yet one box is recorded:
    // outstandingBalance only returns the failure, while outstandingBalanceText shows it.
    QCOMPARE(a.answers.captions(), QStringList{"Error getting AR Total"});
    QCOMPARE(a.answers.last().text, text);
}

void TstArRules::contactName_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("shown");
    QTest::newRow("neither") << ""
                             << ""
                             << "(none)";
    QTest::newRow("blanks only") << "   "
                                 << "  "
                                 << "(none)";
    QTest::newRow("last only") << ""
                               << "Smith"
                               << "Smith";
    QTest::newRow("first only") << "John"
                                << ""
                                << "John";
    // Trailing blanks of both names go before they are joined, otherwise the comma would follow
    // the padding.
    QTest::newRow("both, padded") << "John      "
                                  << "Smith     "
                                  << "Smith, John";
}

void TstArRules::contactName() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, shown);
    // Qualified because inside this class the bare name finds the test slot of the same name
    // first.
    QCOMPARE(vtrptd::contactName(first, last), shown);
}

void TstArRules::paymentMethod_data() {
    QTest::addColumn<QString>("methods"); // accepted in turn
    QTest::addColumn<QString>("check");   // CHECKNUM after
    QTest::addColumn<QString>("card");    // CCNUM after
    QTest::addColumn<bool>("checkFields");
    QTest::addColumn<bool>("cardFields");
    QTest::newRow("cash") << "Cash"
                          << ""
                          << "" << false << false;
    QTest::newRow("check") << "Check"
                           << "1001"
                           << "" << true << false;
    QTest::newRow("credit") << "Credit"
                            << ""
                            << "4111" << false << true;
    // The expected values are the starting ones: both numbers kept, and both groups of fields
    // enabled as in a new state.
    QTest::newRow("accounting changes nothing") << "Accounting"
                                                << "1001"
                                                << "4111" << true << true;
    QTest::newRow("other keeps what cash left") << "Cash,Other"
                                                << ""
                                                << "" << false << false;
    // Each method clears the number of the other: Credit empties CHECKNUM, then Check empties
    // CCNUM. The check number does not come back, although its field is enabled again.
    QTest::newRow("check after credit") << "Credit,Check"
                                        << ""
                                        << "" << true << false;
}

void TstArRules::paymentMethod() {
    QFETCH(QString, methods);
    QFETCH(QString, check);
    QFETCH(QString, card);
    QFETCH(bool, checkFields);
    QFETCH(bool, cardFields);
    // One state and one record serve the whole list of methods, so each method starts from what
    // the previous one left.
    PaymentFormState state(1, 1);
    PaymentsRecord p;
    p.CHECKNUM = "1001";
    p.CCNUM = "4111";
    p.BANKID = "BANK";
    for (const QString &m : methods.split(u',')) {
        p.Method = m;
        state.acceptMethod(p);
    }
    QCOMPARE(p.CHECKNUM.str(), check);
    QCOMPARE(p.CCNUM.str(), card);
    QCOMPARE(p.BANKID.str(), "BANK");
    QCOMPARE(state.checkFieldsEnabled(), checkFields);
    QCOMPARE(state.cardFieldsEnabled(), cardFields);
}

// A double-click's new row carries the window's opening; the pair's row then is dated today
// and keeps its time; Apply to Oldest dates nothing. "Cancel" goes at the first change and
// stays gone the way it went.
void TstArRules::applicationsDatedAndCancelTaken() {
    using Cancel = PaymentFormState::Cancel;
    Account a;
    a.addCharge(1, "30.00", 10);
    a.addCharge(2, "80.00", 20);
    a.addCharge(3, "50.00", 30);

    // A payment of 0.00 has nothing to give: the call reports it as completely allocated, writes
    // no Applied row and so leaves Cancel shown.
    a.takeNewPayment("0.00");
    PaymentFormState nothing(5000, 77);
    QCOMPARE(nothing.applyToSelectedCharge(a.ctx, 2).result, LedgerResult::CompletelyAllocated);
    QCOMPARE(nothing.cancel(), Cancel::Shown);

    a.takeNewPayment("50.00");
    PaymentFormState first(5000, 77);
    // All 50.00 goes to charge 2, which leaves 30.00 of its 80.00 unpaid for the next payment.
    QVERIFY(first.applyToSelectedCharge(a.ctx, 2).ok());
    QCOMPARE(first.cancel(), Cancel::Hidden);

    a.takeNewPayment("100.00");
    PaymentFormState second(6000, 88);
    QVERIFY(second.applyToSelectedCharge(a.ctx, 2).ok());
    // The first call gives charge 2 its last 30.00 in a row dated 6000/88. The second finds that
    // row, so the date becomes today while 88 and the amount stay.
    QVERIFY(second.applyToSelectedCharge(a.ctx, 2).ok());
    // The remaining 70.00 goes by age: 30.00 settles charge 1 and 40.00 goes to charge 3, both
    // with date and time 0. Cancel was already hidden and is not turned into disabled.
    QVERIFY(second.applyToOldest(a.ctx).ok());
    QCOMPARE(second.cancel(), Cancel::Hidden);

    auto &pay = a.takeNewPayment("10.00");
    PaymentFormState third(7000, 99);
    QVERIFY(third.applyToOldest(a.ctx).ok());
    QCOMPARE(third.cancel(), Cancel::Disabled);
    // Brings the 10.00 row just written for charge 3 into the thread's buffer, because
    // unapplySelected gets only the context and works on the row found there.
    auto &app = a.ctx.file<Applied>();
    app.clear();
    app.rec().PayId = pay.rec().Id;
    app.rec().ChgId = 3;
    QCOMPARE(app.get(Applied::byChgPayId), Condition::Ok);
    PaymentFormState fourth(8000, 11);
    QVERIFY(fourth.unapplySelected(a.ctx).ok());
    QCOMPARE(fourth.cancel(), Cancel::Disabled);

    // The 10.00 row is gone again, so charge 3 appears once, with the 40.00 of the second payment.
    QCOMPARE(a.rows(), QString("c2 5000/77 50.00,c2 %1/88 30.00,c1 0/0 30.00,c3 0/0 40.00")
                           .arg(DateTime::today()));
}

// Runs on a QCoreApplication without a GUI, so no test here may create a widget; messages go to
// the scripted answerer.
QTEST_GUILESS_MAIN(TstArRules)
#include "tst_arrules.moc"
