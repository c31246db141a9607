// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/records.h"
#include "vtrgl/services/custbalance.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/integrity.h"
#include "vtrgl/services/receivables.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/ledgercheck.h"
#include "vtrgl/tests/support/scriptedanswerer.h"

#include <QHash>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <thread>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// Turns a result into its enumerator's name, so a data table can hold the expected result as text
// and a failed QCOMPARE prints a word. The switch has no default label, which lets the compiler
// warn when an enumerator is left out; a value outside the enumeration comes back as "?".
const char *resultName(LedgerResult r) {
    switch (r) {
    case LedgerResult::Done:
        return "Done";
    case LedgerResult::CompletelyAllocated:
        return "CompletelyAllocated";
    case LedgerResult::NoMatchingRecord:
        return "NoMatchingRecord";
    case LedgerResult::FileNotOpen:
        return "FileNotOpen";
    case LedgerResult::RecordLocked:
        return "RecordLocked";
    case LedgerResult::WriteFailed:
        return "WriteFailed";
    case LedgerResult::ApplicationGone:
        return "ApplicationGone";
    }
    return "?";
}

// A fresh data folder and a form's thread that holds the receivables files open. Rows are added
// as a consistent ledger has them; what the operations do is read back through another
// instance, as a second window would.
struct Ledger {
    // The order of these members matters: ctx is built on data's database and form on ctx, and
    // they are destroyed in reverse, so the form lets go of its files before the context and the
    // data folder go.
    TempData data;
    ThreadContext ctx{data.db()};
    FileUse form{ctx};
    // Tests count the messages collected here and read the last one to see what the user was told.
    ScriptedAnswerer answers;

    // Keeps the four files in use through ctx for the life of the Ledger. The operations take
    // their payment, charge or application from the buffers of that context.
    Ledger() {
        form.use<Payments>();
        form.use<Charges>();
        form.use<Applied>();
        form.use<Customer>();
    }

    // The second window's context. Its record buffers are separate from those of ctx, so adding
    // rows or reading results here leaves the form's current payment, charge and application
    // alone.
    FileContext &files() { return data.context(); }

    // "100.00", "-20.00:5" (dated 5), "40.00@other:1" (another customer); undated ones are
    // dated 10, 20, ... in order.
    void addCharges(const QString &charges) {
        // Adds one row per comma-separated token; an empty string adds none.
        auto &f = openedFile<Charges>(files());
        // Counts the tokens of this call, not the rows in the file, so a second call dates its
        // first charge 10 again. The charge of 15.00 added after addFamily gets id 4 but the same
        // date as charge 1.
        int n = 0;
        for (const QString &token : charges.split(u',', Qt::SkipEmptyParts)) {
            ++n;
            // The date is split off before the customer, so "40.00@other:1" gives "40.00@other"
            // and "1", and the part after the @ is then just "other".
            QString amount = token.section(u':', 0, 0);
            const QString date = token.section(u':', 1);
            QString customer = "acme";
            if (amount.contains(u'@')) {
                // The customer has to be read before the next statement cuts the amount down to
                // the part in front of the @.
                customer = amount.section(u'@', 1);
                amount = amount.section(u'@', 0, 0);
            }
            f.clear();
            // The row count plus one is a free id as long as ids run from 1 without gaps, so rows
            // are to be added before a test deletes or renumbers any.
            f.rec().Id = Long(f.records()) + 1;
            f.rec().Customer = customer;
            f.rec().Date = date.isEmpty() ? 10 * n : date.toInt();
            f.rec().REASON = "test";
            f.rec().AMOUNT = money(amount);
            // Sets the unpaid balance and paid flag for a charge with nothing applied to it. It
            // comes after AMOUNT is filled in, because the balance follows from the amount.
            settleCharge(f.rec(), money("0"));
            QCOMPARE(f.add(), Condition::Ok);
        }
    }

    // The counterpart of addCharges for a single payment: the id follows the row count, and the
    // whole amount starts out unapplied.
    void addPayment(const QString &amount, const QString &customer = "acme") {
        auto &f = openedFile<Payments>(files());
        f.clear();
        f.rec().Id = Long(f.records()) + 1;
        f.rec().Customer = customer;
        f.rec().Method = "Check";
        f.rec().AMOUNT = money(amount);
        settlePayment(f.rec(), money("0"));
        QCOMPARE(f.add(), Condition::Ok);
    }

    // The form takes the payment, as its list left it in the buffer.
    File<Payments> &takePayment(Long id) {
        // This is the buffer in ctx, where applyToCharge, applyToOldest, giveBackApplication and
        // RIDeletePayments look for the payment to work on.
        auto &f = ctx.file<Payments>();
        f.clear();
        f.rec().Id = id;
        // QCOMPARE expands to a plain return on failure, which does not compile in a function that
        // returns a value. The lambda gives it a void function to leave; a failure is still
        // recorded, and the method goes on to return the file.
        [&] { QCOMPARE(f.get(Payments::byId), Condition::Ok); }();
        return f;
    }
    File<Charges> &takeCharge(Long id) {
        auto &f = ctx.file<Charges>();
        f.clear();
        f.rec().Id = id;
        // Wrapped in a lambda for the same reason as in takePayment.
        [&] { QCOMPARE(f.get(Charges::byId), Condition::Ok); }();
        return f;
    }
    void takeApplication(Long paymentId, Long chargeId) {
        auto &f = ctx.file<Applied>();
        // Both halves of the key are filled in before the read, since an application is identified
        // by its charge and payment together. giveBackApplication needs this buffer as well as the
        // payment's.
        f.clear();
        f.rec().PayId = paymentId;
        f.rec().ChgId = chargeId;
        QCOMPARE(f.get(Applied::byChgPayId), Condition::Ok);
    }

    // "p1>c1:60.00" applications, made as the payment form makes them.
    void apply(const QString &applications) {
        // For "p1>c2:30.00" the text before the > is "p1", and mid(1) drops the letter to leave
        // payment 1. The text after it gives "c2" up to the colon, hence charge 2.
        for (const QString &a : applications.split(u',', Qt::SkipEmptyParts)) {
            // The payment is read anew for each entry, so a second application from the same
            // payment starts from what the first one left.
            takePayment(a.section(u'>', 0, 0).mid(1).toInt());
            const Long charge = a.section(u'>', 1).section(u':', 0, 0).mid(1).toInt();
            // No amount is passed in: the operation works out how much fits. The figure after the
            // colon is what the test expects, so a list that does not agree with the ledger fails
            // here.
            const LedgerOutcome out = applyToCharge(ctx, charge, 0, 0);
            QCOMPARE(resultName(out.result), "Done");
            QCOMPARE(out.amount.toString(), a.section(u':', 1));
        }
    }

    // "1:40.00/0,...": id, unpaid balance and paid flag of every charge.
    QString charges() {
        return remainders<Charges>(&ChargesRecord::UNPAIDBAL, &ChargesRecord::Paid);
    }
    // "1:0.00/1,...": id, unapplied amount and applied flag of every payment.
    QString payments() {
        return remainders<Payments>(&PaymentsRecord::UNAPPAMT, &PaymentsRecord::Applied);
    }
    // One reader for both files: the two member pointers pick the remaining amount and the flag.
    // It returns the rows as a single string that a test can compare at once, and an empty string
    // for an empty file.
    template <class F, class Amount, class Flag> QString remainders(Amount amount, Flag flag) {
        QStringList out;
        auto &f = openedFile<F>(files());
        // Rows come in id order, not in the order written: charge 1 renumbered to 9 is listed
        // after charges 2 and 3.
        f.set(0);
        while (f.next() == Condition::Ok)
            out.append(QString("%1:%2/%3")
                           .arg(f.rec().Id)
                           .arg((f.rec().*amount).value().toString())
                           .arg(f.rec().*flag));
        return out.join(u',');
    }
    // "p1>c1:60.00,...": every Applied row in the order written.
    QString applications() {
        QStringList out;
        auto &f = openedFile<Applied>(files());
        // Physical order shows the sequence in which the operations wrote their rows, which is how
        // the oldest-first tests see the order of charges. A row that grows or is renumbered keeps
        // its place.
        f.setPhysical();
        while (f.next() == Condition::Ok)
            out.append(QString("p%1>c%2:%3")
                           .arg(f.rec().PayId)
                           .arg(f.rec().ChgId)
                           .arg(f.rec().AMOUNT.value().toString()));
        return out.join(u',');
    }

    // One text per inconsistency that ledgerFaults finds, read through the second window; an empty
    // list means the ledger agrees with itself.
    QStringList faults() { return ledgerFaults(files()); }
};

// A macro and not a function, so that the return inside QCOMPARE leaves the test that uses it. The
// do/while makes it one statement, and comparing with an empty list prints the difference on
// failure.
#define CHECK_LEDGER(ledger)                                                                       \
    do {                                                                                           \
        QCOMPARE((ledger).faults(), QStringList());                                                \
    } while (false)

// c1 an invoice charge of 100.00, c2 a charge of 30.00, c3 one of 20.00; p1 of 90.00 applied
// 30.00 to c2, then its remaining 60.00 to c1; p2 of 50.00 applied 20.00 to c3.
void addFamily(Ledger &l) {
    // The figures this leaves are the starting point of several tables below: charge 1 owes 100.00
    // - 60.00 = 40.00, charges 2 and 3 are paid, payment 1 is used up and payment 2 has 50.00 -
    // 20.00 = 30.00 left.
    l.addCharges("100.00,30.00,20.00");
    auto &chg = openedFile<Charges>(l.files());
    chg.clear();
    chg.rec().Id = 1;
    QCOMPARE(chg.get(Charges::byId), Condition::Ok);
    // Ties charge 1 to invoice 7, the number by which withdrawInvoiceCharge finds it. Charges 2
    // and 3 belong to no invoice.
    chg.rec().InvoiceNum = 7;
    QCOMPARE(chg.put(), Condition::Ok);
    l.addPayment("90.00");
    l.addPayment("50.00");
    // The order is part of the fixture. Payment 1 must meet charge 2 first, so that 90.00 - 30.00
    // leaves the 60.00 expected on charge 1, and the expected row lists repeat this order of
    // writing.
    l.apply("p1>c2:30.00,p1>c1:60.00,p2>c3:20.00");
}

} // namespace

// Tests the receivables operations against a real ledger in a temporary data folder. Each test
// that touches the ledger builds its own Ledger, puts records in the form's buffers, runs the
// operation, and then reads the tables back through the second context and checks them for
// consistency. Qt Test pairs a slot with the _data slot of the same name and calls it once per
// row, so the two names have to stay in step, as do the column names and the QFETCH variables.
class TstReceivables : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void appliesToOneCharge_data();
    void appliesToOneCharge();
    void appliesOldestFirst_data();
    void appliesOldestFirst();
    void giveBack();
    void deleteGivesApplicationsBack_data();
    void deleteGivesApplicationsBack();
    void renumberCarries_data();
    void renumberCarries();
    void failureLeavesTablesAsBefore_data();
    void failureLeavesTablesAsBefore();
    void transactionCannotStart_data();
    void transactionCannotStart();
    void invoiceCharge_data();
    void invoiceCharge();
    void invoiceWithdrawn();
    void balanceStored();
    void unreadableBalance_data();
    void unreadableBalance();
    void outstandingBalance_data();
    void outstandingBalance();
    void twoStationsApplyToOneCharge();
    void cardMasked_data();
    void cardMasked();
};

// Each row gives a starting ledger, a series of clicks on charges, and the state afterwards in the
// notations of Ledger's charges(), payments() and applications().
void TstReceivables::appliesToOneCharge_data() {
    QTest::addColumn<QString>("charges");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<QString>("clicks"); // charge ids, in order
    QTest::addColumn<QString>("results");
    QTest::addColumn<QString>("chargesAfter");
    QTest::addColumn<QString>("paymentAfter");
    QTest::addColumn<QString>("rows");

    // The first click applies the smaller of 80.00 and 50.00, leaving 30.00 owed. The second finds
    // nothing left in the payment and adds no row.
    QTest::newRow("a charge twice: what is left, then nothing") << "80.00"
                                                                << "50.00"
                                                                << "1,1"
                                                                << "Done,CompletelyAllocated"
                                                                << "1:30.00/0"
                                                                << "1:0.00/1"
                                                                << "p1>c1:50.00";
    // The first click puts all 50.00 on charge 1. Taking the credit of -20.00 gives the payment
    // 20.00 to spend again, and the third click adds that to charge 1: 50.00 + 20.00 = 70.00 in
    // the same row, with 10.00 still owed. The rows sum to 70.00 - 20.00 = 50.00, the payment's
    // amount.
    QTest::newRow("a credit with nothing left, then the pair's row grows")
        << "80.00,-20.00"
        << "50.00"
        << "1,2,1"
        << "Done,Done,Done"
        << "1:10.00/0,2:0.00/1"
        << "1:0.00/1"
        << "p1>c1:70.00,p1>c2:-20.00";
    // The charge limits the amount here: 30.00 is applied and 20.00 stays available, so the
    // payment's flag remains 0.
    QTest::newRow("a charge paid in full") << "30.00"
                                           << "50.00"
                                           << "1"
                                           << "Done"
                                           << "1:0.00/1"
                                           << "1:20.00/0"
                                           << "p1>c1:30.00";
    // Clicking a zero charge counts as a success and does write a row, of 0.00. applyToOldest, by
    // contrast, marks such a charge without a row.
    QTest::newRow("a charge of 0.00 is met and marked paid") << "0.00"
                                                             << "10.00"
                                                             << "1"
                                                             << "Done"
                                                             << "1:0.00/1"
                                                             << "1:10.00/0"
                                                             << "p1>c1:0.00";
    // A charge of a different customer gives the same result as one that does not exist, and
    // neither side changes.
    QTest::newRow("another customer's charge") << "80.00@other"
                                               << "50.00"
                                               << "1"
                                               << "NoMatchingRecord"
                                               << "1:80.00/0"
                                               << "1:50.00/0"
                                               << "";
    QTest::newRow("a charge that is gone") << "80.00"
                                           << "50.00"
                                           << "9"
                                           << "NoMatchingRecord"
                                           << "1:80.00/0"
                                           << "1:50.00/0"
                                           << "";
}

void TstReceivables::appliesToOneCharge() {
    QFETCH(QString, charges);
    QFETCH(QString, payment);
    QFETCH(QString, clicks);
    QFETCH(QString, results);
    QFETCH(QString, chargesAfter);
    QFETCH(QString, paymentAfter);
    QFETCH(QString, rows);
    Ledger l;
    l.addCharges(charges);
    l.addPayment(payment);
    // The reference stays on the form's buffer, so the end of the test can compare that buffer
    // with what the file holds.
    auto &pay = l.takePayment(1);

    QStringList got;
    // The payment is not read again between clicks: each click has to continue from the buffer the
    // previous one updated, as on an open form.
    for (const QString &click : clicks.split(u',')) {
        got.append(resultName(applyToCharge(l.ctx, click.toInt(), 0, 0).result));
        // Checked after each click, so an inconsistency that a later click would even out is still
        // caught.
        CHECK_LEDGER(l);
    }
    QCOMPARE(got.join(u','), results);
    QCOMPARE(l.charges(), chargesAfter);
    QCOMPARE(l.payments(), paymentAfter);
    QCOMPARE(l.applications(), rows);
    // The form shows what the file holds.
    QCOMPARE(QString("1:%1/%2").arg(pay.rec().UNAPPAMT.value().toString()).arg(pay.rec().Applied),
             paymentAfter);
    // These operations report through their result and leave it to the caller to tell the user, so
    // no message may have been shown.
    QCOMPARE(l.answers.messages().size(), 0);
}

// Without a ":date" the charges are dated 10, 20 and so on in the order listed, so the rows that
// need another order give dates of their own.
void TstReceivables::appliesOldestFirst_data() {
    QTest::addColumn<QString>("charges");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("chargesAfter");
    QTest::addColumn<QString>("paymentAfter");
    QTest::addColumn<QString>("rows");

    // Of the 150.00, charge 1 takes 100.00 and charge 2 the remaining 50.00, which leaves 80.00 -
    // 50.00 = 30.00 owed.
    QTest::newRow("the oldest in full, the next in part") << "100.00,80.00"
                                                          << "150.00"
                                                          << "Done"
                                                          << "1:0.00/1,2:30.00/0"
                                                          << "1:0.00/1"
                                                          << "p1>c1:100.00,p1>c2:50.00";
    // The credit is dated 1 and comes first: 150.00 + 20.00 = 170.00 to spend. Charge 1 takes
    // 100.00 and charge 2 the other 70.00, leaving 10.00 owed. Taken last, the credit would have
    // come too late for charge 2.
    QTest::newRow("an older credit first raises what is left")
        << "100.00,80.00,-20.00:1"
        << "150.00"
        << "Done"
        << "1:0.00/1,2:10.00/0,3:0.00/1"
        << "1:0.00/1"
        << "p1>c3:-20.00,p1>c1:100.00,p1>c2:70.00";
    // Charge 1 is the oldest but belongs to another customer, so it is passed over. Charge 2
    // matches despite its capitals and takes 30.00 of the 50.00. Charge 3 gets its paid flag but
    // no row in Applied.
    QTest::newRow("other customers' charges stay; a charge at 0 is only marked")
        << "40.00@other:1,30.00@ACME,0.00:5"
        << "50.00"
        << "Done"
        << "1:40.00/0,2:0.00/1,3:0.00/1"
        << "1:20.00/0"
        << "p1>c2:30.00";
    // Four spellings of one name must be merged into a single date order: charges 4, 2, 3, 1 with
    // dates 1, 5, 20, 30. They take 5.00 + 10.00 + 15.00 + 20.00 = 50.00 of the 100.00. The name
    // "acmf", dated 2, falls between them and must not match.
    QTest::newRow("the name's letter case varies from row to row")
        << "20.00@ACME:30,10.00@Acme:5,15.00:20,5.00@AcMe:1,7.00@acmf:2"
        << "100.00"
        << "Done"
        << "1:0.00/1,2:0.00/1,3:0.00/1,4:0.00/1,5:7.00/0"
        << "1:50.00/0"
        << "p1>c4:5.00,p1>c2:10.00,p1>c3:15.00,p1>c1:20.00";
    // A payment with nothing to give is turned away before any charge is touched, with the same
    // result as one that has been used up.
    QTest::newRow("nothing left to apply") << "10.00"
                                           << "0.00"
                                           << "CompletelyAllocated"
                                           << "1:10.00/0"
                                           << "1:0.00/1"
                                           << "";
}

void TstReceivables::appliesOldestFirst() {
    QFETCH(QString, charges);
    QFETCH(QString, payment);
    QFETCH(QString, result);
    QFETCH(QString, chargesAfter);
    QFETCH(QString, paymentAfter);
    QFETCH(QString, rows);
    Ledger l;
    l.addCharges(charges);
    l.addPayment(payment);
    // applyToOldest receives no id; the payment it spends is the one this puts in the form's
    // buffer.
    l.takePayment(1);

    QCOMPARE(resultName(applyToOldest(l.ctx).result), result);
    CHECK_LEDGER(l);
    QCOMPARE(l.charges(), chargesAfter);
    QCOMPARE(l.payments(), paymentAfter);
    QCOMPARE(l.applications(), rows);
}

// Follows two payments on one charge through posting, applying, giving one back and trying to give
// it back again. Along the way it compares the totals from appliedToCharge and appliedFromPayment
// with the stored balances.
void TstReceivables::giveBack() {
    Ledger l;
    l.addCharges("100.00");
    PaymentsRecord payment;
    payment.Customer = "acme";
    payment.AMOUNT = money("60.00");
    QCOMPARE(resultName(postPayment(l.ctx, payment).result), "Done");
    // The same record is posted twice with another amount. The test sets no id; the check after it
    // shows that the posts were numbered 1 and 2.
    payment.AMOUNT = money("40.00");
    QCOMPARE(resultName(postPayment(l.ctx, payment).result), "Done");
    QCOMPARE(l.payments(), "1:60.00/0,2:40.00/0");
    l.apply("p1>c1:60.00,p2>c1:40.00");
    QCOMPARE(l.charges(), "1:0.00/1");
    QCOMPARE(appliedToCharge(l.ctx, 1).toString(), "100.00");
    QCOMPARE(appliedFromPayment(l.ctx, 2).toString(), "40.00");

    // The form of payment 2 gives its application back: the charge is unpaid again.
    l.takePayment(2);
    // giveBackApplication takes just the context, so both the payment and the application have to
    // be in the form's buffers first.
    l.takeApplication(2, 1);
    const LedgerOutcome out = giveBackApplication(l.ctx);
    QCOMPARE(resultName(out.result), "Done");
    QCOMPARE(out.amount, money("40.00"));
    CHECK_LEDGER(l);
    // The 40.00 moves back on both sides: the charge owes 40.00 again with its flag cleared, and
    // payment 2 has its full amount to spend. Payment 1 and its row are not touched.
    QCOMPARE(l.charges(), "1:40.00/0");
    QCOMPARE(l.payments(), "1:0.00/1,2:40.00/0");
    QCOMPARE(l.applications(), "p1>c1:60.00");
    QCOMPARE(appliedToCharge(l.ctx, 1).toString(), "60.00");
    QCOMPARE(appliedFromPayment(l.ctx, 2).toString(), "0.00");

    // Once gone, it cannot be given back twice.
    QCOMPARE(resultName(giveBackApplication(l.ctx).result), "ApplicationGone");
    QCOMPARE(ledgerMessage(LedgerResult::ApplicationGone).text, "Record not available on Applied");
    // The refused second attempt must not add the 40.00 a second time to either side.
    QCOMPARE(l.charges(), "1:40.00/0");
    QCOMPARE(l.payments(), "1:0.00/1,2:40.00/0");
}

// All rows start from addFamily. The first column chooses whether a charge or a payment is
// deleted, and id says which one.
void TstReceivables::deleteGivesApplicationsBack_data() {
    QTest::addColumn<bool>("charge");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("chargesAfter");
    QTest::addColumn<QString>("paymentsAfter");
    QTest::addColumn<QString>("rows");

    // Payment 1 had 60.00 on charge 1 and 30.00 on charge 2. Charge 1 therefore goes from 40.00
    // back to 100.00 and charge 2 from 0.00 to 30.00.
    QTest::newRow("payment: both its charges owe again")
        << false << 1 << "1:100.00/0,2:30.00/0,3:0.00/1"
        << "2:30.00/0"
        << "p2>c3:20.00";
    // The 60.00 that payment 1 had on charge 1 is available again, while its 30.00 on charge 2
    // stays where it was.
    QTest::newRow("charge: its payment has it back") << true << 1 << "2:0.00/1,3:0.00/1"
                                                     << "1:60.00/0,2:30.00/0"
                                                     << "p1>c2:30.00,p2>c3:20.00";
    // Charge 3 returns 20.00 to payment 2, which then has 30.00 + 20.00 = 50.00 left; payment 1 is
    // not involved.
    QTest::newRow("charge paid by another payment") << true << 3 << "1:40.00/0,2:0.00/1"
                                                    << "1:0.00/1,2:50.00/0"
                                                    << "p1>c2:30.00,p1>c1:60.00";
}

void TstReceivables::deleteGivesApplicationsBack() {
    QFETCH(bool, charge);
    QFETCH(int, id);
    QFETCH(QString, chargesAfter);
    QFETCH(QString, paymentsAfter);
    QFETCH(QString, rows);
    Ledger l;
    addFamily(l);
    CHECK_LEDGER(l);
    // Pins down the starting figures, so that a change to addFamily fails here and not in the
    // results of the deletion.
    QCOMPARE(l.charges(), "1:40.00/0,2:0.00/1,3:0.00/1");

    if (charge) {
        // The integrity procedures work on the record in the form's buffer, so it has to be read
        // before the call.
        l.takeCharge(id);
        QCOMPARE(RIDeleteCharges(l.ctx), RIResult::Done);
    } else {
        l.takePayment(id);
        QCOMPARE(RIDeletePayments(l.ctx), RIResult::Done);
    }
    CHECK_LEDGER(l);
    QCOMPARE(l.charges(), chargesAfter);
    QCOMPARE(l.payments(), paymentsAfter);
    QCOMPARE(l.applications(), rows);
    QCOMPARE(l.answers.messages().size(), 0);
    // The form's own use of Applied is all that is left.
    QCOMPARE(l.ctx.used(Applied::def()), 1);
}

// The amounts on both sides must survive a change of id, and the application rows must follow to
// the new id while keeping their place.
void TstReceivables::renumberCarries_data() {
    QTest::addColumn<bool>("charge");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("newId");
    QTest::addColumn<QString>("amount"); // the edited amount; empty keeps it
    QTest::addColumn<QString>("chargesAfter");
    QTest::addColumn<QString>("paymentsAfter");
    QTest::addColumn<QString>("rows");

    // Charge 1 becomes 9 and moves to the end of the list, still owing 40.00; its application now
    // reads c9 and still comes second.
    QTest::newRow("charge to a higher id") << true << 1 << 9 << ""
                                           << "2:0.00/1,3:0.00/1,9:40.00/0"
                                           << "1:0.00/1,2:30.00/0"
                                           << "p1>c2:30.00,p1>c9:60.00,p2>c3:20.00";
    // Covers 0 as a new id, and a move towards the front of the id order.
    QTest::newRow("payment to a lower id") << false << 2 << 0 << ""
                                           << "1:40.00/0,2:0.00/1,3:0.00/1"
                                           << "0:30.00/0,1:0.00/1"
                                           << "p1>c2:30.00,p1>c1:60.00,p0>c3:20.00";
    QTest::newRow("payment to a higher id") << false << 1 << 5 << ""
                                            << "1:40.00/0,2:0.00/1,3:0.00/1"
                                            << "2:30.00/0,5:0.00/1"
                                            << "p5>c2:30.00,p5>c1:60.00,p2>c3:20.00";
    // The id stays, so no application has to follow. With 30.00 already applied, an amount of
    // 50.00 leaves 20.00 owed and takes the paid flag off.
    QTest::newRow("a charge's amount, its id kept") << true << 2 << 2 << "50.00"
                                                    << "1:40.00/0,2:20.00/0,3:0.00/1"
                                                    << "1:0.00/1,2:30.00/0"
                                                    << "p1>c2:30.00,p1>c1:60.00,p2>c3:20.00";
}

void TstReceivables::renumberCarries() {
    QFETCH(bool, charge);
    QFETCH(int, id);
    QFETCH(int, newId);
    QFETCH(QString, amount);
    QFETCH(QString, chargesAfter);
    QFETCH(QString, paymentsAfter);
    QFETCH(QString, rows);
    Ledger l;
    addFamily(l);

    if (charge) {
        auto &chg = l.takeCharge(id);
        // Has to come after the read and before the edit: the applications still carry the old id,
        // and once the buffer is changed the snapshot is where the old values remain.
        RISnapCharges(l.ctx);
        chg.rec().Id = newId;
        if (!amount.isEmpty())
            chg.rec().AMOUNT = money(amount);
        QCOMPARE(RIUpdateCharges(l.ctx, RICaller::Procedure), RIResult::Done);
    } else {
        auto &pay = l.takePayment(id);
        RISnapPayments(l.ctx);
        pay.rec().Id = newId;
        // Entered in full to show that an update masks the number as well: 16 digits are stored as
        // 12 asterisks and the last four digits.
        pay.rec().CCNUM = "4111111111111111";
        QCOMPARE(RIUpdatePayments(l.ctx, RICaller::Procedure), RIResult::Done);
        // Read through the second context, so the check sees what was written to the file and not
        // what the form's buffer happens to hold.
        auto &stored = openedFile<Payments>(l.files());
        stored.clear();
        stored.rec().Id = newId;
        QCOMPARE(stored.get(Payments::byId), Condition::Ok);
        QCOMPARE(stored.rec().CCNUM.str(), "************1111");
    }
    CHECK_LEDGER(l);
    QCOMPARE(l.charges(), chargesAfter);
    QCOMPARE(l.payments(), paymentsAfter);
    QCOMPARE(l.applications(), rows);
    QCOMPARE(l.answers.messages().size(), 0);
}

// Rows: the operation, a trigger that makes one of its writes fail, and what the user is told
// (a standard warning's caption and text, or the text the caller shows).
void TstReceivables::failureLeavesTablesAsBefore_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("trap");
    // The texts with ": " after a caption are the standard warnings. The test counts on that
    // separator to know whether one message or none was shown, so a caller's own text must not
    // contain it.
    QTest::addColumn<QString>("told");

    const QString diskError = "Out of disk space, disk error, or access not allowed";
    const QString refused = trappedError();
    // The %1 stays open here and is filled with the name of the failing file in each row below.
    const QString updateError = "Update Operation Error: An error (" + refused +
                                ") was experienced when attempting to update a record from the "
                                "file.  Probable Cause: %1.";
    const QString deleteError = "Delete Operation Error: An error (" + refused +
                                ") was experienced when attempting to delete a record from the "
                                "file %1.";

    // The payment's update fails, so whatever was done to the charge and its application by then
    // has to be undone along with it.
    QTest::newRow("apply, the payment fails")
        << "apply" << writeTrap("UPDATE", "Payments") << diskError;
    // With charge 1 met first, payment 3 of 50.00 gives it 40.00 and has 10.00 for charge 4. The
    // trap is limited to ChgId 4, so one row has already been written when the failure comes, and
    // that row must disappear too.
    QTest::newRow("apply to oldest, the second row fails")
        << "oldest" << writeTrap("INSERT", "Applied", "refused", "ChgId", 4) << diskError;
    QTest::newRow("give back, the payment fails")
        << "give back" << writeTrap("UPDATE", "Payments") << diskError;
    // Here the failure is in a related file, so the warning is about updating Charges although the
    // user asked to delete a payment.
    QTest::newRow("payment delete, a charge fails")
        << "delete payment" << writeTrap("UPDATE", "Charges") << updateError.arg("Charges");
    // The failing write is the deletion of the payment itself, so giving its applications back
    // must not outlast it.
    QTest::newRow("payment delete, the payment fails")
        << "delete payment" << writeTrap("DELETE", "Payments") << deleteError.arg("Payments");
    QTest::newRow("charge delete, an application fails")
        << "delete charge" << writeTrap("DELETE", "Applied") << deleteError.arg("Applied");
    QTest::newRow("payment renumbered, an application fails")
        << "renumber payment" << writeTrap("UPDATE", "Applied") << updateError.arg("Applied");
    // The invoice and withdrawal rows expect text made by the posting itself, because those two
    // calls run inside a transaction that belongs to their caller.
    QTest::newRow("invoice, the application fails")
        << "invoice" << writeTrap("INSERT", "Applied")
        << "Error updating AR records (Applied).  Please repair database.";
    QTest::newRow("invoice withdrawn, a payment fails")
        << "withdraw" << writeTrap("UPDATE", "Payments")
        << "Error updating AR records (Payments).  Please repair database.";
}

void TstReceivables::failureLeavesTablesAsBefore() {
    QFETCH(QString, operation);
    QFETCH(QString, trap);
    QFETCH(QString, told);
    Ledger l;
    addFamily(l);
    // Adds charge 4 of 15.00 and payment 3 of 50.00, which give the oldest-first case a second
    // charge to reach and enough money to reach it.
    l.addCharges("15.00");
    l.addPayment("50.00");
    // The trap goes in after the setup, whose own writes it would otherwise refuse.
    QVERIFY(l.data.db().exec(trap).status.ok());
    const QString before = dumpTables(l.data.db());

    // A form's operation: it fails with the form's payment as it was.
    const auto viaForm = [&](const auto &op) {
        // A copy of the whole buffer, not a reference, so that a failed operation can be shown to
        // have left the form's payment exactly as it was.
        const PaymentsRecord edited = l.ctx.file<Payments>().rec();
        const LedgerOutcome out = op();
        if (!out.ok())
            [&] { QVERIFY(l.ctx.file<Payments>().rec() == edited); }();
        // A success must give an empty text here, because the second run is compared with an empty
        // string.
        return ledgerMessage(out.result).text;
    };
    const auto warned = [&](RIResult result) {
        // The last message is looked at just when the operation failed; after a success there may
        // be none to read.
        return result == RIResult::Done ? QString()
                                        : l.answers.last().caption + ": " + l.answers.last().text;
    };
    // The second try goes on from the buffers the first one left, as the form's retry does.
    const auto run = [&](bool first) -> QString {
        // On the retry the payment is not read again, which shows that the buffer left by the
        // failed attempt is still good enough to work with.
        if (operation == "apply") {
            if (first)
                l.takePayment(2);
            return viaForm([&] { return applyToCharge(l.ctx, 1, 0, 0); });
        }
        if (operation == "oldest") {
            if (first)
                l.takePayment(3);
            return viaForm([&] { return applyToOldest(l.ctx); });
        }
        if (operation == "give back") {
            if (first)
                l.takePayment(1);
            // Unlike the payment, the application is read on both tries.
            l.takeApplication(1, 2);
            return viaForm([&] { return giveBackApplication(l.ctx); });
        }
        if (operation == "delete payment") {
            if (first)
                l.takePayment(1);
            return warned(RIDeletePayments(l.ctx));
        }
        if (operation == "delete charge") {
            if (first)
                l.takeCharge(1);
            return warned(RIDeleteCharges(l.ctx));
        }
        if (operation == "renumber payment") {
            // The snapshot and the new id 8 are set up once. The retry depends on the failed
            // update leaving both in place.
            if (first) {
                auto &pay = l.takePayment(1);
                RISnapPayments(l.ctx);
                pay.rec().Id = 8;
            }
            return warned(RIUpdatePayments(l.ctx, RICaller::Procedure));
        }
        // Invoice and withdrawal leave the transaction to their caller. When the posting fails,
        // the function returns without a commit and the end of t's scope rolls everything back.
        Transaction t(l.data.db());
        // In a lambda because run returns a string, which the bare return inside QVERIFY would not
        // allow.
        [&] { QVERIFY(t.started()); }();
        PaymentsRecord initial;
        initial.Customer = "acme";
        initial.AMOUNT = money("10.00");
        const ReceivablesPosting posted =
            operation == "invoice"
                ? postInvoiceCharge(l.ctx, {"acme", 8, 100, money("10.00")}, &initial)
                : withdrawInvoiceCharge(l.ctx, 7);
        if (!posted.ok())
            return posted.errorText();
        [&] { QVERIFY(t.commit().ok()); }();
        return {};
    };

    QCOMPARE(run(true), told);
    // The dump covers the tables' contents, so a partial write that still happens to balance would
    // be noticed as well.
    QCOMPARE(dumpTables(l.data.db()), before);
    // A transaction left open by the failure would keep other stations waiting and upset the retry
    // below.
    QVERIFY(!l.data.db().inTransaction());
    // Standard warnings for the integrity procedures; the others leave telling to the caller.
    QCOMPARE(l.answers.messages().size(), told.contains(": ") ? 1 : 0);

    // Once the cause is gone the same operation goes through and keeps the ledger.
    QVERIFY(l.data.db().exec(dropWriteTrap()).status.ok());
    QCOMPARE(run(false), QString());
    CHECK_LEDGER(l);
}

// Another station holds a transaction throughout, so these operations fail before their first
// write. The integrity procedures show a framing warning; applying returns a result whose text the
// caller shows.
void TstReceivables::transactionCannotStart_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("told");
    QTest::newRow("payment delete")
        << "delete payment"
        << "Transaction Framing Error: Error: (File locked by another station (32)) attempting "
           "to frame the delete transaction on Payments.  Delete transaction cancelled.";
    QTest::newRow("charge renumbered")
        << "renumber charge"
        << "Transaction Framing Error: Error: (File locked by another station (32)) attempting "
           "to frame the update transaction on Charges.  Update transaction cancelled.";
    QTest::newRow("apply") << "apply"
                           << "Record Locked by another user";
}

void TstReceivables::transactionCannotStart() {
    QFETCH(QString, operation);
    QFETCH(QString, told);
    Ledger l;
    addFamily(l);
    l.addCharges("15.00");
    const QString before = dumpTables(l.data.db());
    auto other = l.data.openStation();
    QString got;
    {
        // Held open for the inner block and released at its end without a commit, so the
        // comparison of tables runs with the lock gone and no change from this side.
        Transaction held(*other);
        QVERIFY(held.started());
        if (operation == "apply") {
            // Payment 2 has 30.00 left and charge 4 owes 15.00, so the lock is the one thing that
            // stops this application.
            l.takePayment(2);
            got = ledgerMessage(applyToCharge(l.ctx, 4, 0, 0).result).text;
        } else if (operation == "delete payment") {
            l.takePayment(1);
            QCOMPARE(RIDeletePayments(l.ctx), RIResult::Failed);
            got = l.answers.last().caption + ": " + l.answers.last().text;
        } else {
            auto &chg = l.takeCharge(1);
            RISnapCharges(l.ctx);
            // The id is changed in the buffer after the snapshot, so there is a real renumbering
            // to refuse.
            chg.rec().Id = 9;
            QCOMPARE(RIUpdateCharges(l.ctx, RICaller::Procedure), RIResult::Failed);
            got = l.answers.last().caption + ": " + l.answers.last().text;
        }
    }
    QCOMPARE(got, told);
    QCOMPARE(dumpTables(l.data.db()), before);
}

void TstReceivables::invoiceCharge_data() {
    QTest::addColumn<QString>("applied"); // already applied to an existing charge of invoice 7
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("chargesAfter");
    QTest::addColumn<QString>("paymentsAfter");
    QTest::addColumn<QString>("rows");

    QTest::newRow("no initial payment") << ""
                                        << "100.00"
                                        << ""
                                        << "1:100.00/0"
                                        << ""
                                        << "";
    // The payment and its application are posted together with the charge, so both sides end at
    // 0.00 with their flags set.
    QTest::newRow("paid in full at invoicing") << ""
                                               << "100.00"
                                               << "100.00"
                                               << "1:0.00/1"
                                               << "1:0.00/1"
                                               << "p1>c1:100.00";
    QTest::newRow("paid in part at invoicing") << ""
                                               << "100.00"
                                               << "40.00"
                                               << "1:60.00/0"
                                               << "1:0.00/1"
                                               << "p1>c1:40.00";
    // With nothing to pay, the new charge is marked paid at once, without a payment or an
    // application.
    QTest::newRow("an invoice of 0.00") << ""
                                        << "0.00"
                                        << ""
                                        << "1:0.00/1"
                                        << ""
                                        << "";
    // The signs are turned round: -50.00 less the -20.00 paid back leaves -30.00 open, and the
    // payment of -20.00 is used up.
    QTest::newRow("a credit invoice paid back in part") << ""
                                                        << "-50.00"
                                                        << "-20.00"
                                                        << "1:-30.00/0"
                                                        << "1:0.00/1"
                                                        << "p1>c1:-20.00";
    // The charge already there keeps its number and what was applied to it.
    QTest::newRow("the invoice's charge exists, 30.00 applied") << "30.00"
                                                                << "120.00"
                                                                << "20.00"
                                                                << "1:70.00/0"
                                                                << "1:0.00/1,2:0.00/1"
                                                                << "p1>c1:30.00,p2>c1:20.00";
    // The charge drops from 100.00 to 30.00, which the 30.00 already applied covers exactly, so
    // changing the total alone marks it paid.
    QTest::newRow("the invoice's charge exists and is now paid") << "30.00"
                                                                 << "30.00"
                                                                 << ""
                                                                 << "1:0.00/1"
                                                                 << "1:0.00/1"
                                                                 << "p1>c1:30.00";
}

void TstReceivables::invoiceCharge() {
    QFETCH(QString, applied);
    QFETCH(QString, total);
    QFETCH(QString, initial);
    QFETCH(QString, chargesAfter);
    QFETCH(QString, paymentsAfter);
    QFETCH(QString, rows);
    Ledger l;
    // Builds the charge that invoice 7 already has. For the 120.00 row, the 30.00 applied here and
    // the 20.00 paid at invoicing leave 120.00 - 30.00 - 20.00 = 70.00.
    if (!applied.isEmpty()) {
        l.addCharges("100.00");
        auto &chg = openedFile<Charges>(l.files());
        // No id is set before this read: the buffer of the second context still holds charge 1
        // from addCharges.
        QCOMPARE(chg.get(Charges::byId), Condition::Ok);
        chg.rec().InvoiceNum = 7;
        QCOMPARE(chg.put(), Condition::Ok);
        l.addPayment(applied);
        l.apply("p1>c1:" + applied);
    }

    PaymentsRecord payment;
    payment.Customer = "acme";
    payment.Date = 500;
    payment.Method = "Credit";
    payment.CCNUM = "4111 1111 1111 1234";
    // A payment record is passed in each case. An amount of zero stands for no initial payment,
    // and the expected tables then show no payment row.
    payment.AMOUNT = money(initial.isEmpty() ? "0" : initial);
    // The posting needs the caller's transaction around it, and nothing counts until the commit
    // below.
    Transaction t(l.data.db());
    QVERIFY(t.started());
    const ReceivablesPosting posted =
        postInvoiceCharge(l.ctx, {"acme", 7, 500, money(total)}, &payment);
    QVERIFY(posted.ok());
    QVERIFY(t.commit().ok());

    CHECK_LEDGER(l);
    // True in both cases: a new charge in an empty file is numbered 1, and an existing one keeps
    // its 1.
    QCOMPARE(posted.chargeId, 1);
    QCOMPARE(l.charges(), chargesAfter);
    QCOMPARE(l.payments(), paymentsAfter);
    QCOMPARE(l.applications(), rows);
    auto &chg = openedFile<Charges>(l.files());
    chg.clear();
    chg.rec().Id = 1;
    QCOMPARE(chg.get(Charges::byId), Condition::Ok);
    // For a charge that was already there, the reason "test" and the date 10 are replaced by the
    // invoice's own, along with the amount.
    QCOMPARE(chg.rec().REASON.str(), "Invoice 7");
    QCOMPARE(chg.rec().AMOUNT.value(), money(total));
    QCOMPARE(chg.rec().Date, 500);
    if (!initial.isEmpty()) {
        auto &pay = openedFile<Payments>(l.files());
        pay.clear();
        pay.rec().Id = posted.paymentId;
        QCOMPARE(pay.get(Payments::byId), Condition::Ok);
        // The blanks between the groups count as characters: 19 in all, so 15 asterisks stand
        // before the last four digits.
        QCOMPARE(pay.rec().CCNUM.str(), "***************1234");
        QCOMPARE(pay.rec().Method.str(), "Credit");
    }
}

void TstReceivables::invoiceWithdrawn() {
    Ledger l;
    addFamily(l);
    const QString before = dumpTables(l.data.db());
    {
        // An invoice without a charge changes nothing.
        Transaction t(l.data.db());
        // An unknown invoice is a success and not an error, so a caller need not find out first
        // whether the invoice has a charge.
        QVERIFY(withdrawInvoiceCharge(l.ctx, 99).ok());
        QVERIFY(t.commit().ok());
    }
    QCOMPARE(dumpTables(l.data.db()), before);

    // The earlier transaction was closed in by braces so that it has ended before this one begins.
    Transaction t(l.data.db());
    const ReceivablesPosting withdrawn = withdrawInvoiceCharge(l.ctx, 7);
    QVERIFY(withdrawn.ok());
    QCOMPARE(withdrawn.chargeId, 1);
    QVERIFY(t.commit().ok());
    CHECK_LEDGER(l);
    // Payment 1 keeps its 30.00 on charge 2; the 60.00 is its credit again.
    QCOMPARE(l.charges(), "2:0.00/1,3:0.00/1");
    // Payment 1 gets back the 60.00 it had on the withdrawn charge; payment 2 still has its 30.00.
    QCOMPARE(l.payments(), "1:60.00/0,2:30.00/0");
    QCOMPARE(l.applications(), "p1>c2:30.00,p2>c3:20.00");
}

// The balance is the unpaid charges less the unapplied payments of one customer. The test follows
// it through an application, and then stores it while two windows hold the same customer.
void TstReceivables::balanceStored() {
    Ledger l;
    auto &cus = openedFile<Customer>(l.files());
    cus.clear();
    cus.rec().Name = "acme";
    QCOMPARE(cus.add(), Condition::Ok);
    l.addCharges("100.00");
    l.addPayment("40.00");
    // Written in capitals to show that the balance matches names regardless of case: 100.00 -
    // 40.00 - 25.00 = 35.00.
    l.addPayment("25.00", "ACME");
    // Applying moves money between the two sides; what the customer owes stays.
    QCOMPARE(customerBalance(l.ctx, "acme").toString(), "35.00");
    l.apply("p1>c1:40.00");
    // Now 60.00 is unpaid and 25.00 unapplied, which is again 35.00.
    QCOMPARE(customerBalance(l.ctx, "acme").toString(), "35.00");

    // The account window holds the customer while another window changes its city.
    l.ctx.file<Customer>().rec().Name = "acme";
    // From here the form's buffer holds the customer without a city. Writing that whole record
    // back later would wipe out the other window's change.
    QCOMPARE(l.ctx.file<Customer>().get(Customer::byName), Condition::Ok);
    cus.rec().CITY = "Springfield";
    QCOMPARE(cus.put(), Condition::Ok);

    QCOMPARE(storeBalanceDue(l.ctx, "acme").balance.toString(), "35.00");
    // This window's buffer is out of date after the store, so the record is read again before its
    // fields are compared.
    QCOMPARE(cus.reget(), Condition::Ok);
    QCOMPARE(cus.rec().BALANCEDUE.value(), money("35.00"));
    QCOMPARE(cus.rec().CITY.str(), "Springfield");
    // The same figure by another route: this call leaves the balance in the globals for its caller
    // to pick up.
    GETCUSTBALANCE(l.ctx, "acme");
    QCOMPARE(globals().BalanceDue.value(), money("35.00"));
}

// A record file that cannot be read under the open connection (its table gone, as another
// program could leave it): no figure, nothing stored.
void TstReceivables::unreadableBalance_data() {
    QTest::addColumn<QString>("table");
    // Taken from the file definitions because the name is used twice: to rename the table and as
    // the failedFile the functions must report.
    QTest::newRow("charges") << Charges::def().table;
    QTest::newRow("payments") << Payments::def().table;
}

void TstReceivables::unreadableBalance() {
    QFETCH(QString, table);
    Ledger l;
    auto &cus = openedFile<Customer>(l.files());
    cus.clear();
    cus.rec().Name = "acme";
    // Different from the 60.00 the ledger would give, so a balance stored by mistake would show up
    // in the last check.
    cus.rec().BALANCEDUE = money("12.34");
    QCOMPARE(cus.add(), Condition::Ok);
    l.addCharges("100.00");
    l.addPayment("40.00");
    QCOMPARE(customerBalance(l.ctx, "acme").toString(), "60.00");

    RawConnection other(l.data.folder() + "/vantorra.db");
    QVERIFY(other.exec(QString("ALTER TABLE \"%1\" RENAME TO \"%1_gone\"").arg(table)));
    // Runs on each way out of the test, including the early return of a failed check. It is
    // declared after the connection it uses, so it is destroyed first, while that connection is
    // still open.
    const auto restore = qScopeGuard(
        [&] { other.exec(QString("ALTER TABLE \"%1_gone\" RENAME TO \"%1\"").arg(table)); });
    // Starts as a valid amount, to show that the failed call makes it invalid and does not leave
    // the old figure standing. The 999.99 in the globals below does the same job.
    Decimal balance = money("1.00");
    QVERIFY(!customerBalance(l.ctx, "acme", balance).ok());
    QVERIFY(!balance.isValid());
    globals().BalanceDue = money("999.99");
    GETCUSTBALANCE(l.ctx, "acme");
    QVERIFY(!globals().BalanceDue.isValid());
    const BalanceSum stored = storeBalanceDue(l.ctx, "acme");
    QVERIFY(!stored.ok());
    QCOMPARE(stored.failedFile, table);
    QVERIFY(!stored.balance.isValid());
    // The qualifier is needed: inside the class the bare name would find the test slot, which
    // hides the function.
    const OutstandingBalance total = vtrgl::outstandingBalance(l.ctx);
    QVERIFY(!total.ok());
    QVERIFY(!total.balance.isValid());
    QCOMPARE(total.failedFile, table);

    // The customer table was not renamed, so the record can still be read and must hold its old
    // balance.
    QCOMPARE(cus.reget(), Condition::Ok);
    QCOMPARE(cus.rec().BALANCEDUE.value(), money("12.34"));
}

// Every unpaid charge less every unapplied payment, whoever they name.
void TstReceivables::outstandingBalance_data() {
    QTest::addColumn<QString>("charges");
    QTest::addColumn<QString>("payments"); // "amount@customer"
    QTest::addColumn<QString>("applications");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty files") << ""
                                 << ""
                                 << ""
                                 << "0.00";
    // The total is taken from the charges and payments themselves, so a charge counts even when no
    // customer record stands behind it.
    QTest::newRow("a charge whose customer has no record") << "50.00@gone"
                                                           << ""
                                                           << ""
                                                           << "50.00";
    // Payment 1 is used up and takes charge 4 down to 20.00. The charges then sum to 100.00 +
    // 30.00 - 20.00 + 20.00 = 130.00, and less the orphan's 60.00 that is 70.00.
    QTest::newRow("customers together, settled rows left out")
        << "100.00,30.00@beta,-20.00@gamma,60.00"
        << "40.00,60.00@orphan"
        << "p1>c4:40.00"
        << "70.00";
}

void TstReceivables::outstandingBalance() {
    QFETCH(QString, charges);
    QFETCH(QString, payments);
    QFETCH(QString, applications);
    QFETCH(QString, expected);
    Ledger l;
    l.addCharges(charges);
    for (const QString &p : payments.split(u',', Qt::SkipEmptyParts))
        l.addPayment(p.section(u'@', 0, 0), p.contains(u'@') ? p.section(u'@', 1) : "acme");
    // The list may be empty, in which case nothing is applied.
    l.apply(applications);
    const OutstandingBalance out = vtrgl::outstandingBalance(l.ctx);
    QVERIFY(out.ok());
    QCOMPARE(out.balance.toString(), expected);
}

// Two stations apply a payment each to one charge at the same moment: each charge balance is
// what its rows leave, whichever station writes first.
void TstReceivables::twoStationsApplyToOneCharge() {
    Ledger l;
    l.addCharges("100.00");
    for (int i = 0; i < 40; ++i)
        l.addPayment("1.00");
    const QString folder = l.data.folder();
    const QString password = l.data.installation().ownerPassword();
    // Shared by the threads, hence atomic. Each station counts in its own element of applied.
    std::atomic<int> ready = 0;
    std::atomic<int> applied[2] = {0, 0};
    const auto station = [&](int which) {
        Database db;
        // A station just returns when something fails; the checks are made by the main thread
        // after both have ended, where the counts show the shortfall.
        if (!db.open(folder, password).ok())
            return;
        ThreadContext ctx(db);
        FileUse files(ctx);
        auto &payments = files.use<Payments>();
        files.use<Charges>();
        files.use<Applied>();
        ++ready;
        // Holds each station until both have their files open, so that the applications really
        // overlap.
        while (ready < 2)
            std::this_thread::yield();
        // Station 0 takes the odd ids and station 1 the even ones, 20 each. They compete for the
        // charge but not for a payment.
        for (Long id = 1 + which; id <= 40; id += 2) {
            payments.clear();
            payments.rec().Id = id;
            if (payments.get(Payments::byId) != Condition::Ok)
                return;
            if (applyToCharge(ctx, 1, 0, 0).ok())
                ++applied[which];
        }
    };
    std::thread first(station, 0);
    std::thread second(station, 1);
    // Both threads use local variables by reference, so they must have ended before the results
    // are read and the function returns.
    first.join();
    second.join();
    QCOMPARE(ready.load(), 2);
    CHECK_LEDGER(l);
    // Both stations got through: a wait for the other's transaction is no failure.
    QCOMPARE(applied[0].load() + applied[1].load(), 40);
    // 40 payments of 1.00 off 100.00; a higher figure would mean that one station had overwritten
    // the other's balance.
    QCOMPARE(l.charges(), "1:60.00/0");
}

// All but the last four characters become asterisks, one for one.
void TstReceivables::cardMasked_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("stored");
    QTest::newRow("card") << "4111111111111111"
                          << "************1111";
    // Trailing blanks are dropped before counting, otherwise they would take up part of the four
    // characters left readable. Five digits remain, so one is masked.
    QTest::newRow("trailing blanks") << "12345  "
                                     << "*2345";
    // Masking a masked number changes nothing, so a record can be saved again and again without
    // losing its last digits.
    QTest::newRow("already masked") << "****2345"
                                    << "****2345";
    // Nothing stands in front of the last four, so a short number stays as it is.
    QTest::newRow("four or fewer") << "1234"
                                   << "1234";
    QTest::newRow("none") << ""
                          << "";
}

void TstReceivables::cardMasked() {
    QFETCH(QString, number);
    QFETCH(QString, stored);
    QCOMPARE(maskCardNumber(number), stored);
}

QTEST_GUILESS_MAIN(TstReceivables)
#include "tst_receivables.moc"
