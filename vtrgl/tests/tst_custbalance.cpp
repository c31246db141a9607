// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/charges.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/services/custbalance.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/tests/support/fixtures.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// Records as "customer/flag/amount/date" separated by "|"; flag is CHG:Paid or PAY:Applied,
// amount CHG:UNPAIDBAL or PAY:UNAPPAMT.
template <class F, class Flag, class Amount>
void addRecords(FileContext &ctx, const QString &records, Flag flag, Amount amount) {
    // The file is opened only if the context does not hold it open yet, so the helper can run
    // several times on one context.
    auto &file = ctx.file<F>();
    if (!file.isOpen())
        QCOMPARE(file.open(), Condition::Ok);
    // Ids go on from the number of records stored: on an empty file
    // "Acme/0/40.00/80000|Acme/0/1.00/80001" gets 1 and 2. This holds as long as nothing has been
    // deleted.
    Long id = Long(file.records());
    // An empty text yields no parts, so a row without records still opens and closes the file and
    // leaves it empty.
    for (const QString &record : records.split(u'|', Qt::SkipEmptyParts)) {
        const QStringList parts = record.split(u'/');
        QCOMPARE(parts.size(), 4);
        file.clear();
        file.rec().Id = ++id;
        file.rec().Customer = parts.at(0);
        file.rec().*flag = Byte(parts.at(1).toInt());
        // AMOUNT is 60.00 above the open amount, so a sum over the wrong field shows up. One
        // charge and one payment would cancel it (100.00 - 75.00 is 25.00 too); rows with unequal
        // counts tell the fields apart: the credit row would give 160.00 + 30.00 = 190.00, not
        // 70.00.
        file.rec().AMOUNT = money(parts.at(2)) + money(QStringLiteral("60.00"));
        file.rec().*amount = money(parts.at(2));
        file.rec().Date = parts.at(3).toInt();
        QCOMPARE(file.add(), Condition::Ok);
    }
    file.close();
}

void addCharges(TempData &data, const QString &records) {
    addRecords<Charges>(data.context(), records, &ChargesRecord::Paid, &ChargesRecord::UNPAIDBAL);
}

void addPayments(TempData &data, const QString &records) {
    addRecords<Payments>(data.context(), records, &PaymentsRecord::Applied,
                         &PaymentsRecord::UNAPPAMT);
}

} // namespace

// Checks the customer balance: UNPAIDBAL of the charges with Paid 0, less UNAPPAMT of the payments
// with Applied 0. The tests fill the files through the context of TempData and then sum on a
// ThreadContext of their own over the same database, so the buffers under test are not those used
// for filling.
class TstCustBalance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void balance_data();
    void balance();
    void buffersClearedAndFilesClosed();
    void callerKeepsItsFile();
};

void TstCustBalance::balance_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("charges");
    QTest::addColumn<QString>("payments");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing on file") << "Acme"
                                     << ""
                                     << ""
                                     << "0.00";
    QTest::newRow("unpaid charge less unapplied payment") << "Acme"
                                                          << "Acme/0/40.00/80000"
                                                          << "Acme/0/15.00/80001"
                                                          << "25.00";
    // The settled records carry amounts and lie before and after the open one by date, so both
    // counting them and stopping at the first of them would miss 40.00 - 15.00.
    QTest::newRow("paid charges and applied payments do not count")
        << "Acme"
        << "Acme/1/70.00/70000|Acme/0/40.00/80000|Acme/1/3.00/90000"
        << "Acme/1/5.00/70000|Acme/0/15.00/80001|Acme/1/9.00/90000"
        << "25.00";
    QTest::newRow("a credit lowers it") << "Acme"
                                        << "Acme/0/100.00/80000|Acme/0/-30.00/80001"
                                        << ""
                                        << "70.00";
    // 10.00 - 25.50 - 0.25 = -15.75: the balance is not held at zero.
    QTest::newRow("payments beyond the charges give a credit balance")
        << "Acme"
        << "Acme/0/10.00/80000"
        << "Acme/0/25.50/80001|Acme/0/0.25/80002"
        << "-15.75";
    // The neighbours sort directly before and after "Acme", or begin with it, so a scan that
    // starts too early, ends too late or compares only the beginning adds a foreign amount.
    QTest::newRow("customers whose names start the same are others")
        << "Acme"
        << "Acm/0/1.00/80000|Acme/0/10.00/80000|Acme Tools/0/500.00/70000|Acmf/0/2.00/1"
        << "Acme Tools/0/7.00/80000|Acme/0/0.00/90000"
        << "10.00";
    // 10.00 + 5.00 - 1.00: three spellings, one customer.
    QTest::newRow("letter case of the linking value") << "Acme"
                                                      << "ACME/0/10.00/80000|acme/0/5.00/80001"
                                                      << "aCmE/0/1.00/80000"
                                                      << "14.00";
    // Only ASCII letters fold, as in the keys: "CAFÉ" and "Café" are two customers.
    QTest::newRow("accented capitals are another customer")
        << "CAFÉ"
        << "CAFÉ/0/10.00/80000|Café/0/5.00/80000|café/0/1.00/80001"
        << "Café/0/2.00/80000"
        << "10.00";
    // The capital C folds and the accented letter does not: 5.00 + 1.00 - 2.00 = 4.00, without the
    // 10.00 of "CAFÉ".
    QTest::newRow("accented small letters are another customer")
        << "Café"
        << "CAFÉ/0/10.00/80000|Café/0/5.00/80000|café/0/1.00/80001"
        << "Café/0/2.00/80000"
        << "4.00";
    QTest::newRow("trailing blanks of the name") << "Acme   "
                                                 << "Acme/0/10.00/80000"
                                                 << ""
                                                 << "10.00";
    // The 35th character is the blank before "Ltd", so the cut name ends in a blank and must still
    // match the stored one, as in the row above.
    QTest::newRow("name cut to 35 characters") << "Abcdefghijklmnopqrstuvwxyz Company Ltd"
                                               << "Abcdefghijklmnopqrstuvwxyz Company/0/8.00/1"
                                               << ""
                                               << "8.00";
}

void TstCustBalance::balance() {
    QFETCH(QString, name);
    QFETCH(QString, charges);
    QFETCH(QString, payments);
    QFETCH(QString, expected);
    TempData data;
    QVERIFY(data.ok());
    addCharges(data, charges);
    addPayments(data, payments);
    ThreadContext ctx(data.db());
    // Starts from a value no row expects; otherwise a call that never set the global could pass
    // the rows that expect 0.00.
    globals().BalanceDue = money(QStringLiteral("999.99"));
    GETCUSTBALANCE(ctx, name);
    QCOMPARE(globals().BalanceDue.value(), money(expected));
}

void TstCustBalance::buffersClearedAndFilesClosed() {
    TempData data;
    QVERIFY(data.ok());
    addCharges(data, QStringLiteral("Acme/0/40.00/80000"));
    addPayments(data, QStringLiteral("Acme/0/15.00/80001"));
    ThreadContext ctx(data.db());
    // Leftovers in both buffers: the comparison with empty records below passes only if the call
    // clears them, not merely if it leaves them alone.
    ctx.file<Charges>().rec().REASON = "left over";
    ctx.file<Payments>().rec().COMMENTS = "left over";
    // An arbitrary response that the call must hand back unchanged.
    ctx.GlobalResponse = 7;

    GETCUSTBALANCE(ctx, QStringLiteral("Acme"));
    QCOMPARE(globals().BalanceDue.value(), money(QStringLiteral("25.00")));
    QCOMPARE(ctx.file<Charges>().rec(), ChargesRecord{});
    QCOMPARE(ctx.file<Payments>().rec(), PaymentsRecord{});
    QCOMPARE(ctx.file<Charges>().recordId(), 0);
    QCOMPARE(ctx.file<Payments>().recordId(), 0);
    // Nobody else uses the files here, so the use counts must be back at zero and the files
    // closed. With a caller holding Charges, the count stays at 1, as the next test shows.
    QCOMPARE(ctx.used(Charges::def()), 0);
    QCOMPARE(ctx.used(Payments::def()), 0);
    QVERIFY(!ctx.file<Charges>().isOpen());
    QVERIFY(!ctx.file<Payments>().isOpen());
    QCOMPARE(ctx.GlobalResponse, 7);
}

// A caller with Charges open and narrowed to paid charges: the sum sees every charge, and the
// caller's file stays open with its filter.
void TstCustBalance::callerKeepsItsFile() {
    TempData data;
    QVERIFY(data.ok());
    addCharges(data, QStringLiteral("Acme/0/40.00/80000|Acme/1/5.00/80000"));
    ThreadContext ctx(data.db());
    FileUse use(ctx);
    auto &charges = use.use<Charges>();
    const int paid = Charges::def().fieldIndex(u"Paid");
    // Under this filter only the paid 5.00 charge is visible; a sum that kept it would miss the
    // 40.00.
    charges.setFilter(Filter().where(paid, Filter::Compare::Equal, 1));

    QCOMPARE(customerBalance(ctx, QStringLiteral("Acme")), money(QStringLiteral("40.00")));
    QCOMPARE(ctx.used(Charges::def()), 1);
    QVERIFY(charges.isOpen());
    QCOMPARE(charges.filter().terms.size(), 1);
    // Reading on proves that the filter still works and is not just listed: the unpaid charge was
    // added first, yet the first record delivered is the paid one.
    charges.setPhysical();
    QCOMPARE(charges.next(), Condition::Ok);
    QCOMPARE(charges.rec().Paid, 1);
}

// No widgets are used, so the test runs without a display.
QTEST_GUILESS_MAIN(TstCustBalance)
#include "tst_custbalance.moc"
