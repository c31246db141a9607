// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/services/globals.h"
#include "vtrr3/rules/aging.h"
#include "vtrr3/rules/analysisperiod.h"
#include "vtrr3/rules/companyblock.h"
#include "vtrr3/rules/paymenttext.h"
#include "vtrr3/rules/tickettotals.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrr3;

namespace {

// Checks the ageing, company block, analysis period, payment text and ticket total rules against
// fixed figures. Most tests come in pairs: a function ending in _data fills a table, and the slot
// of the same name runs once per row and fetches the columns by name, so names and types must
// agree on both sides. Amounts are built from text at two decimals and mostly compared as text, so
// the printed decimals count too. The period test works through the shared globals, which it must
// set before each call.
Decimal money(const char *text) {
    return Decimal::fromString(QString::fromLatin1(text), 2);
}

// Day numbers are plain integers, so a test can write today - 120 and get an exact age in days
// whatever the month lengths.
Long day(int year, int month, int dayOfMonth) {
    return DateTime::dayNumber(QDate(year, month, dayOfMonth));
}

// Current, +30, +60, +90 and the total due, as the bands print them.
QStringList figures(const AgingFigures &f) {
    // The expected lists are compared by position, so this order must stay as it is.
    QStringList shown;
    for (const Age age : {Age::Current, Age::Days30, Age::Days60, Age::Days90})
        shown.append(f[age].toString());
    // The total is a field of its own, not a sum made here. The two can differ: an overpayment
    // leaves the buckets at zero and the total at -50.00.
    shown.append(f.totalDue.toString());
    return shown;
}

} // namespace

// Qt Test finds the private slots through the meta-object and pairs each test with its table by
// name. Rename one of a pair without the other and the test loses its rows.
class TstRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ageOf_data();
    void ageOf();
    void statementAging_data();
    void statementAging();
    void grandMovesWithCustomers();
    void companyBlock_data();
    void companyBlock();
    void analysisPeriod_data();
    void analysisPeriod();
    void productAnalysis();
    void paymentText_data();
    void paymentText();
    void ticketTotals_data();
    void ticketTotals();
};

// The rows sit on both sides of each limit. The last day belongs to the younger bucket: 30 days is
// still Current and 31 is +30, 60 is +30 and 61 is +60, 90 is +60 and 91 is +90. A date in the
// future counts as Current.
void TstRules::ageOf_data() {
    QTest::addColumn<Long>("today");
    QTest::addColumn<Long>("date");
    // The age travels as an int, so the table needs no metatype for the enum.
    QTest::addColumn<int>("age");
    const Long t = day(2024, 6, 30);
    QTest::newRow("today") << t << t << int(Age::Current);
    QTest::newRow("T-30") << t << t - 30 << int(Age::Current);
    QTest::newRow("T-31") << t << t - 31 << int(Age::Days30);
    QTest::newRow("T-60") << t << t - 60 << int(Age::Days30);
    QTest::newRow("T-61") << t << t - 61 << int(Age::Days60);
    QTest::newRow("T-90") << t << t - 90 << int(Age::Days60);
    QTest::newRow("T-91") << t << t - 91 << int(Age::Days90);
    QTest::newRow("after today") << t << t + 5 << int(Age::Current);
    // Thirty days back from 30 March of a leap year is 29 February.
    QTest::newRow("leap T-30") << day(2024, 3, 30) << day(2024, 2, 29) << int(Age::Current);
    QTest::newRow("leap T-31") << day(2024, 3, 30) << day(2024, 2, 28) << int(Age::Days30);
}

void TstRules::ageOf() {
    QFETCH(Long, today);
    QFETCH(Long, date);
    QFETCH(int, age);
    // The slot hides the free function of the same name, hence the qualifier. The date comes first
    // and today second, the reverse of the columns.
    QCOMPARE(int(vtrr3::ageOf(date, today)), age);
}

void TstRules::statementAging_data() {
    QTest::addColumn<QStringList>("charges"); // "yyyy-MM-dd amount"
    QTest::addColumn<QStringList>("payments");
    QTest::addColumn<QStringList>("expected"); // Current, +30, +60, +90, Total Due
    QTest::addColumn<int>("dunning");

    // On 30 June these charges are 30, 60 and 107 days old, so they fall in Current, +30 and +90.
    const QStringList charges = {"2024-05-31 100.00", "2024-05-01 100.00", "2024-03-15 50.00"};
    QTest::newRow("no payment") << charges << QStringList()
                                << QStringList{"100.00", "100.00", "0.00", "50.00", "250.00"}
                                << int(Dunning::Bill90);
    // The 120.00 clears the 50.00 in +90 first; the other 70.00 comes off +30 and leaves 30.00.
    // The dunning level follows the oldest bucket still owing, now +30.
    QTest::newRow("oldest first") << charges << QStringList{"120.00"}
                                  << QStringList{"100.00", "30.00", "0.00", "0.00", "130.00"}
                                  << int(Dunning::Bill30);
    // 300.00 paid against 250.00 owed: no bucket goes below zero, and the surplus shows in the
    // total alone.
    QTest::newRow("payments beyond the buckets")
        << charges << QStringList{"200.00", "100.00"}
        << QStringList{"0.00", "0.00", "0.00", "0.00", "-50.00"} << int(Dunning::Billing);
    // The sign is kept: minus 20.00 raises +90 from 50.00 to 70.00 and the total from 250.00 to
    // 270.00.
    QTest::newRow("negative payment raises +90")
        << charges << QStringList{"-20.00"}
        << QStringList{"100.00", "100.00", "0.00", "70.00", "270.00"} << int(Dunning::Bill90);
    // With nothing in +90 the buckets stay as they are and the total alone takes the 20.00, so
    // here the buckets add up to less than the total.
    QTest::newRow("negative payment without +90")
        << QStringList{"2024-05-31 100.00"} << QStringList{"-20.00"}
        << QStringList{"100.00", "0.00", "0.00", "0.00", "120.00"} << int(Dunning::Billing);
    QTest::newRow("zero charge moves nothing")
        << QStringList{"2024-03-15 0.00"} << QStringList()
        << QStringList{"0.00", "0.00", "0.00", "0.00", "0.00"} << int(Dunning::Billing);
    // The two dates are 71 and 66 days old, so both land in +60: 80.00 less 30.00.
    QTest::newRow("credit lowers its bucket")
        << QStringList{"2024-04-20 80.00", "2024-04-25 -30.00"} << QStringList()
        << QStringList{"0.00", "0.00", "50.00", "0.00", "50.00"} << int(Dunning::Bill60);
}

// Aged on 30 June 2024.
void TstRules::statementAging() {
    QFETCH(QStringList, charges);
    QFETCH(QStringList, payments);
    QFETCH(QStringList, expected);
    QFETCH(int, dunning);
    Aging aging(day(2024, 6, 30));
    aging.StartCustomerStatement();
    // Charges go in before payments, because a payment is taken off what the buckets already hold.
    for (const QString &charge : std::as_const(charges)) {
        // The first space parts the date from the amount.
        const QDate date = QDate::fromString(charge.section(' ', 0, 0), Qt::ISODate);
        aging.addCharge(DateTime::dayNumber(date), Decimal::fromString(charge.section(' ', 1), 2));
    }
    for (const QString &payment : std::as_const(payments))
        aging.applyPayment(Decimal::fromString(payment, 2));
    QCOMPARE(figures(aging.customer()), expected);
    QCOMPARE(int(aging.customer().dunning()), dunning);
}

void TstRules::grandMovesWithCustomers() {
    const Long today = day(2024, 6, 30);
    Aging aging(today);
    aging.StartCustomerStatement();
    aging.addCharge(today - 120, money("100.00"));
    QCOMPARE(figures(aging.customer()), (QStringList{"0.00", "0.00", "0.00", "100.00", "100.00"}));

    // A new statement zeroes the customer figures but not the grand ones: the first customer's
    // 100.00 is gone from the former and still in the latter.
    aging.StartCustomerStatement();
    aging.addCharge(today - 100, money("40.00"));
    aging.addCharge(today - 3, money("50.00"));
    // The 70.00 pays the 40.00 that is 100 days old, then 30.00 of the recent 50.00. The grand
    // figures drop by the same amounts in the same buckets, so the first customer's 100.00 in +90
    // is not touched.
    aging.applyPayment(money("70.00"));
    QCOMPARE(figures(aging.customer()), (QStringList{"20.00", "0.00", "0.00", "0.00", "20.00"}));
    QCOMPARE(figures(aging.grand()), (QStringList{"20.00", "0.00", "0.00", "100.00", "120.00"}));

    // Far past the nine digits of a working field, still exact.
    aging.StartCustomerStatement();
    aging.addCharge(today, money("999999999.99"));
    aging.addCharge(today, money("999999999.99"));
    // The 120.00 from before plus twice 999999999.99.
    QCOMPARE(aging.grand().totalDue, money("2000000119.98"));
}

// The block has five lines in each row. Empty address lines close up, and the room they leave goes
// to the fax first and then to the e-mail.
void TstRules::companyBlock_data() {
    QTest::addColumn<QString>("add1");
    QTest::addColumn<QString>("add2");
    QTest::addColumn<QStringList>("expected");
    // Two spaces stand between state and ZIP code; the comparison is exact.
    const QString city = "Springfield, IL  62701";
    const QString phone = "(217)555-0100 - (217)555-0101";
    QTest::newRow("both address lines: no fax, no e-mail")
        << "100 Main Street"
        << "Suite 4" << QStringList{"Acme Supply", "100 Main Street", "Suite 4", city, phone};
    QTest::newRow("one address line: fax")
        << ""
        << "Suite 4" << QStringList{"Acme Supply", "Suite 4", city, phone, "FAX - (217)555-0102"};
    QTest::newRow("no address line: fax and e-mail")
        << ""
        << ""
        << QStringList{"Acme Supply", city, phone, "FAX - (217)555-0102", "sales@acme.example"};
}

void TstRules::companyBlock() {
    QFETCH(QString, add1);
    QFETCH(QString, add2);
    QFETCH(QStringList, expected);
    DefaultsRecord def;
    def.COMPANYNAME = "Acme Supply";
    def.ADD1 = add1;
    def.ADD2 = add2;
    def.CITY = "Springfield";
    def.STATE = "IL";
    def.ZIPCODE = "62701";
    def.PHONE1 = "(217)555-0100";
    def.PHONE2 = "(217)555-0101";
    def.FAX = "(217)555-0102";
    def.EMAIL = "sales@acme.example";
    QCOMPARE(vtrr3::companyBlock(def), expected);
}

// The period runs from the first of the typed month to the day before the same month a year on, so
// its last day depends on the following February when it starts in March.
void TstRules::analysisPeriod_data() {
    QTest::addColumn<QDate>("typed");
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("mid March") << QDate(2024, 3, 15) << QDate(2024, 3, 1) << QDate(2025, 2, 28)
                               << "03/2024"
                               << "02/2025";
    QTest::newRow("January") << QDate(2024, 1, 10) << QDate(2024, 1, 1) << QDate(2024, 12, 31)
                             << "01/2024"
                             << "12/2024";
    QTest::newRow("a leap year ahead")
        << QDate(2023, 3, 31) << QDate(2023, 3, 1) << QDate(2024, 2, 29) << "03/2023"
        << "02/2024";
}

void TstRules::analysisPeriod() {
    QFETCH(QDate, typed);
    QFETCH(QDate, begin);
    QFETCH(QDate, end);
    QFETCH(QString, first);
    QFETCH(QString, last);
    Globals &glo = globals();
    glo.LowDate1 = DateTime::dayNumber(typed);
    // Cleared so that the end date compared below can only come from the call, which takes no
    // arguments and works on these globals.
    glo.HiDate1 = 0;
    NormalizeAnalysisPeriod();
    QCOMPARE(DateTime::toDate(glo.LowDate1), begin);
    QCOMPARE(DateTime::toDate(glo.HiDate1), end);
    const QStringList headings = monthHeadings(glo.LowDate1);
    QCOMPARE(headings.size(), 12);
    QCOMPARE(headings.first(), first);
    QCOMPARE(headings.last(), last);
}

// Slots 0 to 11 hold the months counted from the starting one, and slot 12 holds their total.
void TstRules::productAnalysis() {
    ProductAnalysis analysis(day(2024, 3, 15));
    analysis.startProduct();
    analysis.add(day(2024, 3, 31), money("50.00"));
    analysis.add(day(2025, 2, 2), money("30.00"));
    // A date of the period's month a year on heads no column: it counts nowhere.
    analysis.add(day(2025, 3, 1), money("7.00"));
    QCOMPARE(analysis.product()[0], money("50.00"));
    QCOMPARE(analysis.product()[11], money("30.00"));
    // 50.00 plus 30.00; the 7.00 is left out of the total as well as of the months.
    QCOMPARE(analysis.product()[12], money("80.00"));
    // Clears the product's figures and keeps the grand ones. April is slot 1, so slot 0 reads zero
    // again, while the grand total goes on to 85.00.
    analysis.startProduct();
    analysis.add(day(2024, 4, 1), money("5.00"));
    QCOMPARE(analysis.product()[0], money("0.00"));
    QCOMPARE(analysis.grand()[0], money("50.00"));
    QCOMPARE(analysis.grand()[12], money("85.00"));

    AnalysisChoice choice{day(2024, 3, 1), day(2025, 2, 28)};
    QCOMPARE(analysisSubtitle(choice), "03/2024 - 02/2025, Showing Dollars");
    choice.dollars = false;
    choice.groups = choice.customers = true;
    QCOMPARE(analysisSubtitle(choice),
             "03/2024 - 02/2025, Showing Qty Sold, Restrict by Group, Restrict by Customer");
}

void TstRules::paymentText_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QString>("expected");
    QTest::newRow("check") << "Check"
                           << "FNB"
                           << "Check# 1234, BankID# FNB";
    // The label stays, with its trailing space, when there is no bank.
    QTest::newRow("check without bank") << "Check"
                                        << ""
                                        << "Check# 1234, BankID# ";
    // Fifty characters at most: a sixteen-digit card leaves the authorisation cut.
    QTest::newRow("card") << "Credit"
                          << ""
                          << "Card# ************1111, Exp. ***2026, Auth# ****C3";
    QTest::newRow("cash") << "Cash"
                          << ""
                          << "Counter sale";
    QTest::newRow("other") << "Other"
                           << ""
                           << "Counter sale";
}

void TstRules::paymentText() {
    QFETCH(QString, method);
    QFETCH(QString, bank);
    QFETCH(QString, expected);
    // One record carries check, card and comment fields together, so the row's method alone
    // decides which of them appear.
    PaymentsRecord pay;
    pay.Method = method;
    pay.CHECKNUM = "1234";
    pay.BANKID = bank;
    pay.CCNUM = "4111111111111111";
    pay.EXPDATE = day(2026, 12, 1);
    // Masked, this code would read ****C3D4. The text before it takes 44 characters, so six of its
    // eight fit within the fifty.
    pay.CCAUTH = "A1B2C3D4";
    pay.COMMENTS = "Counter sale";
    QCOMPARE(vtrr3::paymentText(pay), expected);
}

void TstRules::ticketTotals_data() {
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("soldFor");
    QTest::addColumn<QString>("profit");
    // Sold for is 40.00 less 4.00, and cost is 2 x 10.0000 plus 1 x 7.5000, or 27.50, which leaves
    // 8.50.
    QTest::newRow("profit") << "4.00"
                            << "36.00"
                            << "8.50";
    // A discount of 20.00 brings the sale below the cost, and the profit goes negative instead of
    // stopping at zero.
    QTest::newRow("loss") << "20.00"
                          << "20.00"
                          << "-7.50";
}

void TstRules::ticketTotals() {
    QFETCH(QString, discount);
    QFETCH(QString, soldFor);
    QFETCH(QString, profit);
    OrdersRecord order;
    order.LISTSUB = money("40.00");
    order.DISCOUNT = Decimal::fromString(discount, 2);
    // Neither surcharge nor freight nor tax is sold.
    order.SURCHARGE = money("3.00");
    order.SHIPPING = money("9.00");
    order.SALESTAX1 = money("2.97");
    QList<ItemsOrdRecord> lines(2);
    lines[0].QTY = money("2.00");
    lines[0].COST = Decimal::fromString(u"10.0000", 4);
    lines[1].QTY = money("1.00");
    lines[1].COST = Decimal::fromString(u"7.5000", 4);
    const TicketTotals totals = vtrr3::ticketTotals(order, lines);
    QCOMPARE(totals.estimatedCost.toString(), "27.50");
    QCOMPARE(totals.soldFor.toString(), soldFor);
    QCOMPARE(totals.profit.toString(), profit);
}

// The moc output is included after this because the Q_OBJECT class lives in a source file.
QTEST_MAIN(TstRules)

#include "tst_rules.moc"
