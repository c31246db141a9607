// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/scheduleevents.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/ledgercheck.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtru1/utilities/alarmactions.h"
#include "vtru1/utilities/arverify.h"
#include "vtru1/utilities/massupdates.h"
#include "vtru1/utilities/removedata.h"
#include "vtru1/utilities/tipofday.h"

#include "vtrgl/store/stationlock.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtru1;

namespace {

// Runs the maintenance utilities against a temporary data folder and checks what they leave in the
// files and what they tell the user. A test builds a Utility, plants rows through the folder's own
// file context, runs the code under test on the separate thread context, and reads the rows back
// through the folder's context, so that a result counts once it has reached the data. Scripted
// answers stand in for the user and keep the messages for checking. The alarm queue and the tip
// position live in globals(), which is initialised before a test or data row starts. Some tests
// step an update by hand, to let another station write between two steps.
Decimal price(const QString &text) {
    return Decimal::fromString(text, 4);
}

// A data folder and a utility's thread on it; rows are written through the folder's own
// file context, as another program would find them.
struct Utility {
    // The order of these members matters: ctx is built from the database of data, so data has to
    // be constructed before it and destroyed after it.
    TempData data;
    ThreadContext ctx{data.db()};
    ScriptedAnswerer answers;

    // Works on the context of the data folder, not on ctx, so its record buffer is separate from
    // the one a utility uses. Repeated calls reach the same open file: a test may read an event
    // through file() and then look at rec() through a second call.
    template <class F> File<F> &file() { return openedFile<F>(data.context()); }
    // A failing QCOMPARE returns from this helper and not from the test that called it. The test
    // is marked as failed but runs on, so later mismatches in the same test may just follow from a
    // row that was not added.
    template <class F> void add(const typename F::Record &record) {
        File<F> &f = file<F>();
        f.rec() = record;
        QCOMPARE(f.add(), Condition::Ok);
    }

    // Class 1 gives cost plus 25 %, so a cost of 8 becomes 10.00. Class 2 asks for a margin of 100
    // %, which no price can reach, and so exercises the path that keeps the old price. Rounding C
    // is to the cent.
    void addCompany(const QString &tax1 = "0.0725", const QString &tax2 = "0.0100") {
        DefaultsRecord def{};
        def.COMPANYNAME = "Our Firm";
        def.SALESTAX1 = Decimal::fromString(tax1, 4);
        def.SALESTAX2 = Decimal::fromString(tax2, 4);
        def.PC1METHOD = "MARKUP";
        def.PRICECLASS1 = price("25");
        def.PC2METHOD = "MARGIN";
        def.PRICECLASS2 = price("100");
        def.ROUNDPC = "C";
        add<Defaults>(def);
    }
    // The stored class 2 price has four decimals on purpose: when the update keeps it, rounding to
    // the cent still has to turn 3.3333 into 3.3300, which shows that the product was handled.
    void addProduct(const QString &part, const QString &cost, const QString &onHand = "0") {
        ProductsRecord prd{};
        prd.PartNum = part;
        prd.COST = price(cost);
        prd.PRICECLASS2 = price("3.3333");
        prd.OnHand = money(onHand);
        add<Products>(prd);
    }
    // The starting rates of 0.0500 and 0.0300 differ from the company rates in addCompany, so a
    // test can tell a rate that was replaced from one that was left alone.
    void addCustomer(const QString &name, bool exempt1 = false, const QString &balance = "0") {
        CustomerRecord cus{};
        cus.Name = name;
        cus.TAX1EXEMPT = exempt1 ? 1 : 0;
        cus.SALESTAX1 = price("0.0500");
        cus.SALESTAX2 = price("0.0300");
        cus.BALANCEDUE = money(balance);
        add<Customer>(cus);
    }
    // The unpaid amount and the paid flag are taken as given and not derived from the amount,
    // which lets a test plant charges that contradict themselves. An invoice number of 0 means
    // that the charge belongs to no order.
    void addCharge(Long id, const QString &customer, const QString &amount, const QString &unpaid,
                   Long invoice = 0, Byte paid = 0) {
        ChargesRecord c{};
        c.Id = id;
        c.Customer = customer;
        c.InvoiceNum = invoice;
        c.AMOUNT = money(amount);
        c.UNPAIDBAL = money(unpaid);
        c.Paid = paid;
        add<Charges>(c);
    }
    void addPayment(Long id, const QString &customer, const QString &amount,
                    const QString &unapplied, Byte applied = 0) {
        PaymentsRecord p{};
        p.Id = id;
        p.Customer = customer;
        p.AMOUNT = money(amount);
        p.UNAPPAMT = money(unapplied);
        p.Applied = applied;
        add<Payments>(p);
    }
    // Neither id is checked against its file, so applications that point to a missing payment or
    // charge can be planted as well.
    void addApplied(Long payId, Long chgId, const QString &amount) {
        AppliedRecord a{};
        a.PayId = payId;
        a.ChgId = chgId;
        a.AMOUNT = money(amount);
        add<Applied>(a);
    }

    // Every record of a file in key order, one text each.
    template <class F, class Show> QString rows(int key, Show show) {
        File<F> &f = file<F>();
        QStringList out;
        // Positions before the first record of the key, so the first next() delivers that record.
        // The loop ends at whatever condition is not Ok, and a file without records gives an empty
        // string.
        f.set(key);
        while (f.next() == Condition::Ok)
            out.append(show(f.rec()));
        return out.join(u',');
    }
    // "id:unpaid/paid"
    QString charges() {
        return rows<Charges>(Charges::byId, [](const ChargesRecord &c) {
            return QString("%1:%2/%3").arg(c.Id).arg(c.UNPAIDBAL.value().toString()).arg(c.Paid);
        });
    }
    QString payments() {
        return rows<Payments>(Payments::byId, [](const PaymentsRecord &p) {
            return QString("%1:%2/%3").arg(p.Id).arg(p.UNAPPAMT.value().toString()).arg(p.Applied);
        });
    }
    // Written as payment>charge:amount, so 1>9:30.00 is 30.00 of payment 1 applied to charge 9.
    QString applied() {
        return rows<Applied>(Applied::byPayId, [](const AppliedRecord &a) {
            return QString("%1>%2:%3").arg(a.PayId).arg(a.ChgId).arg(a.AMOUNT.value().toString());
        });
    }
    QString balances() {
        return rows<Customer>(Customer::byName, [](const CustomerRecord &c) {
            return c.Name.str() + u'=' + c.BALANCEDUE.value().toString();
        });
    }
    // Returns a copy, so a test can hold one product while it reads another through the same
    // buffer. The part has to be on file, because the condition of the get is not looked at here.
    ProductsRecord product(const QString &part) {
        File<Products> &f = file<Products>();
        f.clear();
        f.rec().PartNum = part;
        f.get(Products::byPartNum);
        return f.rec();
    }
    CustomerRecord customer(const QString &name) {
        File<Customer> &f = file<Customer>();
        f.clear();
        f.rec().Name = name;
        f.get(Customer::byName);
        return f.rec();
    }
    // The receivables of the verification's story: Baker Co paid 60.00 of its 100.00 charge,
    // P1 paid the rest of that and a charge of a customer no longer on file.
    void addBakerStory() {
        // The stored balance of 55.55 is wrong from the start. Once charge 9 and its application
        // are gone, payment 1 has 90.00 - 60.00 = 30.00 left unapplied, and the balance becomes
        // 40.00 unpaid less 30.00 unapplied, which is 10.00.
        addCustomer("Baker Co", false, "55.55");
        addOrder(1001);
        addCharge(1, "Baker Co", "100.00", "40.00", 1001);
        // Fully paid, so it holds no money and the verification may drop it without a question.
        addCharge(9, "Ghost", "30.00", "0.00", 0, 1);
        addPayment(1, "Baker Co", "90.00", "0.00", 1);
        addApplied(1, 1, "60.00");
        addApplied(1, 9, "30.00");
    }
    // One record in every record file.
    void fillEveryFile() {
        // Walks the same definitions, again without the aliases, as filesWithRecords, so that a
        // test can compare the state before and after a removal.
        for (const FileDef *def : allFileDefs()) {
            if (def->isAlias())
                continue;
            RecordFile f(data.db(), *def);
            // A file that does not exist yet is created and then opened again, since creating it
            // is not relied on to leave it open.
            if (f.open() == Condition::NoFile) {
                QCOMPARE(f.create(), Condition::Ok);
                QCOMPARE(f.open(), Condition::Ok);
            }
            f.clear();
            QCOMPARE(f.add(), Condition::Ok);
        }
    }
    // The files that hold records, by label; a missing one is "-".
    QStringList filesWithRecords() {
        // The labels come in the order of allFileDefs, so the lists a test expects have to be in
        // that order too. A file that opens but is empty adds no entry, which is how a removed
        // file shows.
        QStringList out;
        for (const FileDef *def : allFileDefs()) {
            if (def->isAlias())
                continue;
            RecordFile f(data.db(), *def);
            // The dash stands for whatever condition other than Ok the open gives.
            if (f.open() != Condition::Ok)
                out << u'-' + def->label;
            else if (f.records() > 0)
                out << def->label;
        }
        return out;
    }
    void addOrder(Long invoice) {
        OrdersRecord o{};
        o.OrdNum = invoice;
        o.InvoiceNum = invoice;
        add<Orders>(o);
    }
};

} // namespace

class TstUtilities : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before a test function and again before each of its data rows. The rows
    // of postpone depend on it: they append one alarm to the shared queue and then expect a queue
    // of exactly one.
    void init() { globals().init(); }

    // Qt Test finds the table of a test by name: the slot with the suffix _data runs first and
    // fills the rows that QFETCH reads in the slot without it. Renaming one of the pair without
    // the other breaks the link.
    void classPrices_data();
    void classPrices();
    void massUpdateKeepsOtherStationsChanges();
    void massUpdateTellsFailuresAndMissingDefaults();
    void customerTaxes();
    void customerTaxesStopAtFailedWrite();

    void verificationRepairsTheStory();
    void verificationRepairsPlantedFaults();
    void verificationAsksAboutOrphansHoldingMoney_data();
    void verificationAsksAboutOrphansHoldingMoney();
    void verificationOfEmptyFiles();
    void verificationCountsFailedReads();
    void verificationKeepsAPostingMadeMeanwhile();

    void removeDataFiles_data();
    void removeDataFiles();
    void removeDataFilesRefusedWhileAnotherStationRuns();

    void postpone_data();
    void postpone();
    void completeAndFailedWrite();

    void tipSequence();
    void deliveredTipsFillAnEmptyFile();
};

void TstUtilities::classPrices_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("msrp");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("rounding");
    QTest::addColumn<QString>("expected");
    // True where the method yields no price, so that the class number has to appear in the list
    // ComputePriceClasses returns.
    QTest::addColumn<bool>("kept");
    // Markup works on the cost: 8 * 1.25 = 10.
    QTest::newRow("markup") << "MARKUP"
                            << "25"
                            << "8"
                            << "0"
                            << "0"
                            << "C"
                            << "10.0000" << false;
    // Margin is a share of the selling price, so the cost is divided and not multiplied: 8 / (1 -
    // 0.20) = 10.
    QTest::newRow("margin") << "MARGIN"
                            << "20"
                            << "8"
                            << "0"
                            << "0"
                            << "C"
                            << "10.0000" << false;
    // Discount starts from the MSRP and needs no cost: 12.5 * 0.90 = 11.25.
    QTest::newRow("discount") << "DISCOUNT"
                              << "10"
                              << "0"
                              << "12.5"
                              << "0"
                              << "C"
                              << "11.2500" << false;
    // 10 / 0.70 is 14.285714 and so on. The next three rows take this one value through the
    // rounding codes: H leaves the four decimals of the field, C rounds to the cent and D to the
    // whole unit.
    QTest::newRow("margin H") << "MARGIN"
                              << "30"
                              << "10"
                              << "0"
                              << "0"
                              << "H"
                              << "14.2857" << false;
    QTest::newRow("margin C") << "MARGIN"
                              << "30"
                              << "10"
                              << "0"
                              << "0"
                              << "C"
                              << "14.2900" << false;
    QTest::newRow("margin D") << "MARGIN"
                              << "30"
                              << "10"
                              << "0"
                              << "0"
                              << "D"
                              << "14.0000" << false;
    // The stored price has to be rounded in one step. Going to the cent first would make 7.4999
    // into 7.50 and then 8, where 7 is right. The percent, cost and MSRP are filled in to show
    // that they are ignored without a method.
    QTest::newRow("no method D") << ""
                                 << "50"
                                 << "8"
                                 << "9"
                                 << "7.4999"
                                 << "D"
                                 << "7.0000" << false;
    QTest::newRow("no method C") << ""
                                 << "50"
                                 << "8"
                                 << "9"
                                 << "7.4999"
                                 << "C"
                                 << "7.5000" << false;
    QTest::newRow("no method H") << ""
                                 << "50"
                                 << "8"
                                 << "9"
                                 << "7.4999"
                                 << "H"
                                 << "7.4999" << false;
    // Method names are compared with their case, so this one counts as no method: the price stays
    // 6.1234 instead of becoming 10, and the class is not reported as kept.
    QTest::newRow("lower-case method") << "markup"
                                       << "25"
                                       << "8"
                                       << "0"
                                       << "6.1234"
                                       << "H"
                                       << "6.1234" << false;
    // A half goes up to 3. Rounding halves to the even neighbour would give 2.
    QTest::newRow("half a unit up") << ""
                                    << "0"
                                    << "0"
                                    << "0"
                                    << "2.5000"
                                    << "D"
                                    << "3.0000" << false;
    // Exact decimal arithmetic matters here: as a binary double, 1.005 lies slightly below the
    // half and would round to 1.00.
    QTest::newRow("half a cent up") << ""
                                    << "0"
                                    << "0"
                                    << "0"
                                    << "1.0050"
                                    << "C"
                                    << "1.0100" << false;
    QTest::newRow("negative half away from zero") << ""
                                                  << "0"
                                                  << "0"
                                                  << "0"
                                                  << "-2.5000"
                                                  << "D"
                                                  << "-3.0000" << false;
    // A margin of 100 % would divide by 1 - 1 = 0, so the old price stays and the class is
    // reported.
    QTest::newRow("margin at 100 keeps the price") << "MARGIN"
                                                   << "100"
                                                   << "8"
                                                   << "0"
                                                   << "9.9900"
                                                   << "H"
                                                   << "9.9900" << true;
    // At 120 % the divisor is -0.20 and the price would be -40. The old price is kept instead, but
    // it still goes through the rounding: 5.5555 becomes 5.56.
    QTest::newRow("margin above 100 keeps it, rounded") << "MARGIN"
                                                        << "120"
                                                        << "8"
                                                        << "0"
                                                        << "5.5555"
                                                        << "C"
                                                        << "5.5600" << true;
}

void TstUtilities::classPrices() {
    QFETCH(QString, method);
    QFETCH(QString, percent);
    QFETCH(QString, cost);
    QFETCH(QString, msrp);
    QFETCH(QString, stored);
    QFETCH(QString, rounding);
    QFETCH(QString, expected);
    QFETCH(bool, kept);
    DefaultsRecord def{};
    def.PC3METHOD = method;
    def.PRICECLASS3 = price(percent);
    def.ROUNDPC = rounding;
    ProductsRecord prd{};
    prd.COST = price(cost);
    prd.MSRP = price(msrp);
    prd.PRICECLASS3 = price(stored);
    prd.PRICECLASS5 = price("1.2345");
    // The prices are changed in place, and the returned list names the classes whose method could
    // give no price. Class 5 has no method and must not be listed, even though its price is kept
    // as well.
    QCOMPARE(ComputePriceClasses(def, prd), kept ? QList<int>{3} : QList<int>{});
    QCOMPARE(prd.PRICECLASS3.value().toString(), expected);
    // A class without a method keeps its price, rounded like every class.
    const QString fifth = rounding == "D" ? "1.0000" : rounding == "C" ? "1.2300" : "1.2345";
    QCOMPARE(prd.PRICECLASS5.value().toString(), fifth);
}

void TstUtilities::massUpdateKeepsOtherStationsChanges() {
    Utility u;
    u.addCompany();
    u.addProduct("A", "8");
    u.addProduct("B", "4");
    PriceClassUpdate update(u.ctx);
    QVERIFY(update.start());
    QCOMPARE(update.total(), 2);
    // One step handles one product, in order of part number. After it A is written and B is still
    // to come, which is the moment the other station needs for its change.
    QVERIFY(update.next());
    QCOMPARE(update.partNum(), "A");
    // Another station counts stock of B while the update runs.
    File<Products> &other = u.file<Products>();
    other.clear();
    other.rec().PartNum = "B";
    QCOMPARE(other.get(Products::byPartNum), Condition::Ok);
    other.rec().OnHand = money("7");
    QCOMPARE(other.put(), Condition::Ok);
    // Runs the steps until next() returns false, with B among them.
    while (update.next()) {
    }
    QCOMPARE(update.done(), 2);
    QCOMPARE(update.percent(), 100);
    const ProductsRecord b = u.product("B");
    // The update has to work on B as it is on file at its step. Writing back a copy read earlier
    // would put OnHand back to 0.00.
    QCOMPARE(b.OnHand.value().toString(), "7.00");
    // 4 * 1.25 = 5.
    QCOMPARE(b.PRICECLASS1.value().toString(), "5.0000");
    QCOMPARE(u.product("A").PRICECLASS1.value().toString(), "10.0000");
    // Class 2 is a margin of 100 %: no price, so every product kept its own.
    QCOMPARE(b.PRICECLASS2.value().toString(), "3.3300");
    // A class without a price is no failure: the caption stays SUCCESS, and the closing text just
    // names the class and the number of products it concerns.
    QCOMPARE(update.failures(), 0);
    const Message closing = update.closing();
    QCOMPARE(closing.caption, "SUCCESS");
    QVERIFY(closing.text.startsWith("Update Complete|"));
    QVERIFY2(closing.text.contains("Price class 2") && closing.text.contains("2 product(s)"),
             qPrintable(closing.text));
}

void TstUtilities::massUpdateTellsFailuresAndMissingDefaults() {
    Utility u;
    {
        PriceClassUpdate update(u.ctx);
        // Without a defaults record there are no methods to apply, so start() tells the user and
        // refuses before a product is touched.
        QVERIFY(!update.start());
        QCOMPARE(u.answers.texts(), QStringList{"Please set company defaults first"});
    }
    u.addCompany();
    u.addProduct("A", "8");
    u.addProduct("B", "4");
    u.addProduct("C", "2");
    // Makes the database refuse updates of the Products row with part number B, while A and C can
    // still be written.
    QVERIFY(
        u.data.db().exec(writeTrap("UPDATE", "Products", "refused", "PartNum", "B")).status.ok());
    PriceClassUpdate update(u.ctx);
    QVERIFY(update.start());
    while (update.next()) {
    }
    QVERIFY(u.data.db().exec(dropWriteTrap()).status.ok());
    // The failure is counted and the run goes on: C comes after B and still gets 2 * 1.25 = 2.50.
    // The tax update behaves differently and stops at its first failed write.
    QCOMPARE(update.failures(), 1);
    QCOMPARE(u.product("B").PRICECLASS1.value().toString(), "0.0000");
    QCOMPARE(u.product("C").PRICECLASS1.value().toString(), "2.5000");
    const Message closing = update.closing();
    QCOMPARE(closing.caption, "WARNING");
    QCOMPARE(closing.icon, Message::Icon::Exclamation);
    QVERIFY2(closing.text.contains("1 record"), qPrintable(closing.text));
    QVERIFY(!closing.text.contains("Update Complete"));
}

void TstUtilities::customerTaxes() {
    Utility u;
    u.addCompany("0.0725", "0.0100");
    u.addCustomer("Exempt", true);
    u.addCustomer("Taxed", false, "12.34");
    CustomerTaxUpdate update(u.ctx);
    QVERIFY(update.start());
    while (update.next()) {
    }
    QCOMPARE(update.done(), 2);
    const CustomerRecord exempt = u.customer("Exempt");
    // The exemption covers the first tax and nothing else: SALESTAX1 keeps 0.0500, while SALESTAX2
    // takes the company's 0.0100 as it does for a taxed customer.
    QCOMPARE(exempt.SALESTAX1.value().toString(), "0.0500");
    QCOMPARE(exempt.SALESTAX2.value().toString(), "0.0100");
    const CustomerRecord taxed = u.customer("Taxed");
    QCOMPARE(taxed.SALESTAX1.value().toString(), "0.0725");
    QCOMPARE(taxed.SALESTAX2.value().toString(), "0.0100");
    QCOMPARE(taxed.BALANCEDUE.value().toString(), "12.34");
    QVERIFY(u.answers.messages().isEmpty());
}

void TstUtilities::customerTaxesStopAtFailedWrite() {
    Utility u;
    u.addCompany("0.0725", "0.0100");
    u.addCustomer("First");
    u.addCustomer("Second");
    u.addCustomer("Third");
    QVERIFY(
        u.data.db().exec(writeTrap("UPDATE", "Customer", "refused", "Name", "Second")).status.ok());
    CustomerTaxUpdate update(u.ctx);
    QVERIFY(update.start());
    int steps = 0;
    while (update.next())
        ++steps;
    QVERIFY(u.data.db().exec(dropWriteTrap()).status.ok());
    // The step that meets the refused write returns false, so one successful step is counted.
    // First keeps its new rate, since the earlier write is not taken back, and Third is never
    // reached.
    QCOMPARE(steps, 1);
    QCOMPARE(u.answers.texts(), QStringList{"Error Updating customer dbase"});
    QCOMPARE(u.answers.last().caption, QString());
    QCOMPARE(u.customer("First").SALESTAX1.value().toString(), "0.0725");
    QCOMPARE(u.customer("Second").SALESTAX1.value().toString(), "0.0500");
    QCOMPARE(u.customer("Third").SALESTAX1.value().toString(), "0.0500");
    // A transaction left open by the failed step would hold up later writes on this connection.
    QVERIFY(!u.data.db().inTransaction());
}

void TstUtilities::verificationRepairsTheStory() {
    Utility u;
    u.addBakerStory();
    const Message closing = AnalyzeARFiles(u.ctx);
    QCOMPARE(closing.caption, "DONE");
    QCOMPARE(closing.text, "Analysis complete");
    // Charge 9 is gone because its customer is not on file. Its application of 30.00 goes with it,
    // and that amount returns to payment 1 as unapplied, which also clears the payment's applied
    // flag.
    QCOMPARE(u.charges(), "1:40.00/0");
    QCOMPARE(u.applied(), "1>1:60.00");
    QCOMPARE(u.payments(), "1:30.00/0");
    QCOMPARE(u.balances(), "Baker Co=10.00");
    QCOMPARE(ledgerFaults(u.data.context()), QStringList{});
    // Nothing held money without a customer: nobody was asked.
    QVERIFY(u.answers.messages().isEmpty());
}

void TstUtilities::verificationRepairsPlantedFaults() {
    Utility u;
    u.addCustomer("Baker Co");
    u.addOrder(1001);
    // A wrong unpaid amount, a charge calling 25.00 paid, a name in other letter case.
    u.addCharge(1, "Baker Co", "100.00", "70.00", 1001);
    u.addCharge(2, "Baker Co", "25.00", "25.00", 0, 1);
    u.addCharge(3, "baker co", "5.00", "5.00");
    // An invoice charge whose order is gone, a 0.00 charge that keeps its flag.
    u.addCharge(4, "Baker Co", "8.00", "8.00", 2002);
    u.addCharge(5, "Baker Co", "0.00", "0.00");
    // A payment calling 15.00 applied.
    u.addPayment(1, "Baker Co", "50.00", "15.00", 1);
    u.addApplied(1, 1, "35.00");
    // There is no payment 0, so this application has to go before charge 1 is summed. If it still
    // counted, the unpaid amount would be 64.00 and not 65.00.
    u.addApplied(0, 1, "1.00");
    u.addApplied(1, 4, "2.00");
    const Message closing = AnalyzeARFiles(u.ctx);
    QCOMPARE(closing.text, "Analysis complete");
    // Charge 1 becomes 100.00 - 35.00 = 65.00. Charge 2 has no applications, so it is wholly
    // unpaid and loses its flag. Charge 3 finds its customer in spite of the letter case. Charge 4
    // falls with its missing order.
    QCOMPARE(u.charges(), "1:65.00/0,2:25.00/0,3:5.00/0,5:0.00/0");
    // 50.00 - 35.00 = 15.00. The 2.00 applied to the removed charge 4 no longer counts.
    QCOMPARE(u.payments(), "1:15.00/0");
    QCOMPARE(u.applied(), "1>1:35.00");
    // The unpaid charges come to 65.00 + 25.00 + 5.00 + 0.00 = 95.00, less the 15.00 that payment
    // 1 has left.
    QCOMPARE(u.balances(), "Baker Co=80.00");
    QCOMPARE(ledgerFaults(u.data.context()), QStringList{});
}

void TstUtilities::verificationAsksAboutOrphansHoldingMoney_data() {
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QString>("charges");
    QTest::newRow("yes removes them") << true << "1:10.00/0";
    // Charge 4 is missing from this row too: it is paid in full, so it is removed whatever the
    // answer is.
    QTest::newRow("no keeps them") << false << "1:10.00/0,2:30.00/0,3:5.00/0";
}

void TstUtilities::verificationAsksAboutOrphansHoldingMoney() {
    QFETCH(bool, remove);
    QFETCH(QString, charges);
    Utility u;
    u.addCustomer("Baker Co");
    u.addCharge(1, "Baker Co", "10.00", "10.00");
    u.addCharge(2, "Ghost", "30.00", "30.00");
    u.addCharge(3, "", "5.00", "5.00");
    u.addCharge(4, "Ghost", "7.00", "0.00", 0, 1);
    u.addPayment(1, "Ghost", "4.00", "4.00");
    // The answer has to be queued before the run, because the question comes up inside
    // AnalyzeARFiles.
    u.answers.answer(remove ? Message::Button::Yes : Message::Button::No);
    AnalyzeARFiles(u.ctx);
    // One question covers charges and payments together: 30.00 + 5.00 + 4.00 = 39.00 in three
    // records. A blank customer name counts as an orphan like an unknown one, and No is the
    // default, so a hasty Enter deletes nothing.
    QCOMPARE(u.answers.messages().size(), 1);
    const Message asked = u.answers.messages().constFirst();
    QCOMPARE(asked.defaultButton, Message::Button::No);
    QVERIFY2(asked.text.contains("3 charge(s) or payment(s)") && asked.text.contains("39.00"),
             qPrintable(asked.text));
    QCOMPARE(u.charges(), charges);
    QCOMPARE(u.payments(), remove ? QString() : QString("1:4.00/0"));
}

void TstUtilities::verificationOfEmptyFiles() {
    Utility u;
    u.addCustomer("Able", false, "12.00");
    u.addCustomer("Baker Co", false, "-3.00");
    ARAnalysis analysis(u.ctx);
    QStringList statuses;
    // A pass with nothing to read must still return true once with its own status, or its text
    // would never be seen here and fewer than six would be collected.
    while (analysis.next())
        if (!statuses.contains(analysis.status()))
            statuses << analysis.status();
    QCOMPARE(statuses.size(), 6);
    QCOMPARE(statuses.first(), "Crossreferencing Charges to Customers / Orders");
    QCOMPARE(statuses.last(), "Calculating Customer Balances");
    // The two customers are the only records on file. With no charges or payments behind them,
    // both balances are reset to 0.00, the negative one included.
    QCOMPARE(analysis.records(), 2);
    QCOMPARE(u.balances(), "Able=0.00,Baker Co=0.00");
}

void TstUtilities::verificationCountsFailedReads() {
    Utility u;
    u.addBakerStory();
    u.addCustomer("Able", false, "12.00");
    ARAnalysis analysis(u.ctx);
    // Steps up to the point where pass 5 is next, so that the passes before it ran on an intact
    // file.
    while (analysis.pass() < 5)
        QVERIFY(analysis.next());
    // The charges go while pass 5 starts reading them: its walk and every balance fail.
    QVERIFY(u.data.db().exec("DROP TABLE \"Charges\"").status.ok());
    while (analysis.next()) {
    }
    // One failure for the walk over the charges and one for the balance of each of the two
    // customers. The run goes on after a failed read instead of stopping.
    QCOMPARE(analysis.failures(), 3);
    const Message closing = analysis.closing();
    QCOMPARE(closing.icon, Message::Icon::Exclamation);
    QVERIFY2(closing.text.contains("3 read(s)"), qPrintable(closing.text));
    // The balances that could not be summed stay as they were.
    QCOMPARE(u.balances(), "Able=12.00,Baker Co=55.55");
}

void TstUtilities::removeDataFiles_data() {
    QTest::addColumn<QString>("inUse");
    QTest::addColumn<bool>("withoutTerms");
    QTest::addColumn<QStringList>("left");
    // These files outlive a complete removal. They are listed in the order filesWithRecords
    // delivers.
    const QStringList kept = {"Schedule", "PO",       "Defaults", "ShipMthd",
                              "POItems",  "TipOfDay", "Comments"};
    QTest::newRow("all removed") << QString() << false << kept;
    QTest::newRow("a missing file passed over")
        << QString() << true << QStringList{"Schedule", "PO",       "Defaults", "ShipMthd",
                                            "POItems",  "TipOfDay", "-Terms",   "Comments"};
    // The customers go before the run meets the vendors a list shows.
    QTest::newRow("another window uses the vendors")
        << "Vendors" << false
        << QStringList{"Schedule", "PO",       "Defaults", "Products", "Groups",
                       "Orders",   "ItemsOrd", "Vendors",  "Charges",  "VenProds",
                       "ShipMthd", "Payments", "Applied",  "Manufact", "POItems",
                       "TipOfDay", "Salesmen", "Serials",  "Terms",    "Comments"};
}

void TstUtilities::removeDataFiles() {
    QFETCH(QString, inUse);
    QFETCH(bool, withoutTerms);
    QFETCH(QStringList, left);
    Utility u;
    u.fillEveryFile();
    if (withoutTerms)
        QVERIFY(u.data.db().exec("DROP TABLE \"Terms\"").status.ok());
    // The callback tells whether a window still has the file open, and here it answers yes for the
    // one label of the data row.
    const bool done =
        RemoveDataFiles(u.ctx, [&inUse](const FileDef &file) { return file.label == inUse; });
    QCOMPARE(done, inUse.isEmpty());
    // A refused run does not put back what it already removed: with Vendors in use the customers
    // are gone, while the files from Vendors onward keep their records.
    QCOMPARE(u.filesWithRecords(), left);
    if (inUse.isEmpty()) {
        QVERIFY(u.answers.messages().isEmpty());
    } else {
        QCOMPARE(u.answers.captions(), QStringList{"FILE DELETE ERROR"});
        QCOMPARE(u.answers.last().text,
                 "All files are not closed.  Make sure everyone is out of Vantorra and that you "
                 "have closed all other windows in this copy of Vantorra|vendors.tps is in use "
                 "in another window.");
    }
}

void TstUtilities::removeDataFilesRefusedWhileAnotherStationRuns() {
    Utility u;
    u.fillEveryFile();
    const QStringList before = u.filesWithRecords();
    StationLock other;
    // A shared lock on the folder is what a running station holds. While it exists the removal
    // must refuse before it deletes a first record, which the comparison with the earlier list
    // confirms.
    QVERIFY(other.acquire(u.data.folder(), StationLock::Mode::Shared).ok());
    QVERIFY(!RemoveDataFiles(u.ctx, {}));
    QCOMPARE(u.answers.captions(), QStringList{"FILE DELETE ERROR"});
    QCOMPARE(u.answers.last().text,
             "All files are not closed.  Make sure everyone is out of Vantorra and that you "
             "have closed all other windows in this copy of Vantorra");
    QCOMPARE(u.filesWithRecords(), before);
    // A removal that fails for another reason names the file and stops there.
    other.release();
    u.answers.clear();
    QVERIFY(u.data.db().exec(writeTrap("DELETE", "Products")).status.ok());
    QVERIFY(!RemoveDataFiles(u.ctx, {}));
    QVERIFY(u.data.db().exec(dropWriteTrap()).status.ok());
    QCOMPARE(u.answers.captions(), QStringList{"FILE DELETE ERROR"});
    QVERIFY2(u.answers.last().text.startsWith("products.tps could not be removed"),
             qPrintable(u.answers.last().text));
    // Customer was emptied before the run met Products, and Salesmen would have come later. The
    // three checks together show that the run stops at the failing file and neither skips it nor
    // undoes the earlier ones.
    QVERIFY(!u.filesWithRecords().contains("Customer"));
    QVERIFY(u.filesWithRecords().contains("Products"));
    QVERIFY(u.filesWithRecords().contains("Salesmen"));
}

// Another station applies a payment while pass 4 reads the payments: the repair reads the
// payment and its applications again, so the posting stays and nothing failed.
void TstUtilities::verificationKeepsAPostingMadeMeanwhile() {
    Utility u;
    u.addCustomer("Baker Co");
    u.addCharge(1, "Baker Co", "50.00", "50.00");
    u.addPayment(1, "Baker Co", "10.00", "10.00");
    u.addPayment(2, "Baker Co", "30.00", "30.00");
    ARAnalysis analysis(u.ctx);
    while (analysis.pass() < 4)
        QVERIFY(analysis.next());
    QVERIFY(analysis.next());
    // The count pins the moment of the posting: payment 1 is done and payment 2 is not. At another
    // count the posting would fall elsewhere, and the test would no longer cover the overlap.
    QCOMPARE(analysis.records(), 4); // payment 1 is the first of pass 4

    // A second connection to the same folder, so its writes reach the analysis as those of another
    // station would.
    std::unique_ptr<Database> other = u.data.openStation();
    QVERIFY(other);
    {
        FileContext station(*other);
        // The application, the payment and the charge change in one transaction, so the analysis
        // never sees the 30.00 applied while the payment still calls it unapplied. The block ends
        // the transaction and its file context before the analysis goes on.
        Transaction posting(*other);
        QVERIFY(posting.started());
        File<Applied> &applied = openedFile<Applied>(station);
        applied.clear();
        applied.rec().PayId = 2;
        applied.rec().ChgId = 1;
        applied.rec().AMOUNT = money("30.00");
        QCOMPARE(applied.add(), Condition::Ok);
        File<Payments> &payments = openedFile<Payments>(station);
        payments.clear();
        payments.rec().Id = 2;
        QCOMPARE(payments.get(Payments::byId), Condition::Ok);
        payments.rec().UNAPPAMT = money("0.00");
        payments.rec().Applied = 1;
        QCOMPARE(payments.put(), Condition::Ok);
        File<Charges> &charges = openedFile<Charges>(station);
        charges.clear();
        charges.rec().Id = 1;
        QCOMPARE(charges.get(Charges::byId), Condition::Ok);
        charges.rec().UNPAIDBAL = money("20.00");
        QCOMPARE(charges.put(), Condition::Ok);
        QVERIFY(posting.commit().ok());
    }
    while (analysis.next()) {
    }
    QCOMPARE(analysis.failures(), 0);
    // Payment 2 keeps its posting. A repair from what was read before it would have set the
    // payment back to 30.00 unapplied.
    QCOMPARE(u.payments(), "1:10.00/0,2:0.00/1");
    QCOMPARE(u.charges(), "1:20.00/0");
    // 50.00 - 30.00 leaves 20.00 unpaid, less the 10.00 of payment 1 that is still unapplied.
    QCOMPARE(u.balances(), "Baker Co=10.00");
    QCOMPARE(ledgerFaults(u.data.context()), QStringList{});
}

void TstUtilities::postpone_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("now");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("time");
    // Times count hundredths of a second from 1 at midnight, so a day runs from 1 to 8,640,000 and
    // 10:15 is 10 * 360,000 + 15 * 6,000 + 1 = 3,690,001.
    const auto at = [](int h, int m) { return h * 360'000 + m * 6'000 + 1; };
    // 23:58 is 8,628,001. Five minutes are 30,000, which gives 8,658,001; less a day of 8,640,000
    // that is 18,001, or 00:03 on the next day.
    QTest::newRow("5 minutes at 23:58") << 0 << at(23, 58) << 1 << 18'001;
    QTest::newRow("8 hours at 17:00") << 6 << at(17, 0) << 1 << at(1, 0);
    QTest::newRow("8 hours at 15:59") << 6 << at(15, 59) << 0 << at(23, 59);
    // Choices of whole days move the date and leave the time of day as it is.
    QTest::newRow("1 day at 10:15") << 7 << at(10, 15) << 1 << at(10, 15);
    QTest::newRow("3 days at 10:15") << 9 << at(10, 15) << 3 << at(10, 15);
    // Fifteen minutes are 90,000, and the sum lands exactly on 8,640,000. That is still a valid
    // time of the same day; wrapping at it would give the next day with a time of 0.
    QTest::newRow("to the last hundredth") << 1 << 8'640'000 - 90'000 << 0 << 8'640'000;
}

void TstUtilities::postpone() {
    QFETCH(int, choice);
    QFETCH(int, now);
    QFETCH(int, days);
    QFETCH(int, time);
    const Long today = 80'000;
    QCOMPARE(postponedAlarm(choice, today, now), (AlarmMoment{today + days, time}));

    Utility u;
    ScheduleRecord event{};
    event.SchID = 7;
    event.ALARMDATE = 79'000;
    event.ALARMTIME = 100;
    u.add<Schedule>(event);
    // The queue row repeats the date, time and id of the event, so that postponing it has a row to
    // move.
    globals().SCHQ.append({79'000, 100, 7, 1});
    FileUse held(u.ctx);
    File<Schedule> &events = held.use<Schedule>();
    // PostponeAlarm is given no event: it works on the record that ctx's Schedule file holds at
    // that moment, so the event has to be read into it first.
    QCOMPARE(readEvent(events, 7), Condition::Ok);
    QVERIFY(PostponeAlarm(u.ctx, choice, today, now));
    // The existing row is moved to the new moment. A second row for the same event would make the
    // alarm go off twice.
    QCOMPARE(globals().SCHQ.size(), 1);
    const ScheduleQueueEntry row = globals().SCHQ.constFirst();
    QCOMPARE(row.EVENTDATE, today + days);
    QCOMPARE(row.EVENTTIME, time);
    QCOMPARE(row.EVENTDONE, 0);
    // Read through the folder's own context, so this checks the stored event and not the buffer
    // the utility has just changed.
    QCOMPARE(readEvent(u.file<Schedule>(), 7), Condition::Ok);
    QCOMPARE(u.file<Schedule>().rec().ALARMTIME, time);
}

void TstUtilities::completeAndFailedWrite() {
    Utility u;
    ScheduleRecord event{};
    event.SchID = 7;
    event.ALARMDATE = 79'000;
    event.ALARMTIME = 100;
    u.add<Schedule>(event);
    globals().SCHQ.append({79'000, 100, 7, 1});
    FileUse held(u.ctx);
    File<Schedule> &events = held.use<Schedule>();

    // Another station changed the event since the window read it: the queue stays.
    QCOMPARE(readEvent(events, 7), Condition::Ok);
    File<Schedule> &other = u.file<Schedule>();
    QCOMPARE(readEvent(other, 7), Condition::Ok);
    other.rec().ACTION = "call";
    QCOMPARE(other.put(), Condition::Ok);
    // The put is refused with error 89 because the stored record no longer matches the one that
    // was read. Taking the alarm off the queue anyway would lose it, while the event on file is
    // still open.
    QVERIFY(!CompleteAlarm(u.ctx, 80'000, 5'000));
    QCOMPARE(u.answers.captions(), QStringList{"ERROR"});
    QCOMPARE(u.answers.last().text, "Error 89 saving event record");
    QCOMPARE(globals().SCHQ.size(), 1);

    // Reading the event again picks up the other station's change, so the second attempt can be
    // saved and ACTION still holds that change afterwards.
    QCOMPARE(readEvent(events, 7), Condition::Ok);
    QVERIFY(CompleteAlarm(u.ctx, 80'000, 5'000));
    QVERIFY(globals().SCHQ.isEmpty());
    QCOMPARE(readEvent(u.file<Schedule>(), 7), Condition::Ok);
    const ScheduleRecord done = u.file<Schedule>().rec();
    QCOMPARE(done.Completed, 1);
    QCOMPARE(done.COMPLETEDDATE, 80'000);
    QCOMPARE(done.COMPLETEDTIME, 5'000);
    // A date and time of 0 leave the completed event without an alarm.
    QCOMPARE(done.ALARMDATE, 0);
    QCOMPARE(done.ALARMTIME, 0);
    QCOMPARE(done.ACTION.str(), "call");
}

void TstUtilities::tipSequence() {
    Utility u;
    for (Long id = 1; id <= 5; ++id) {
        TipOfDayRecord tip{};
        tip.TipID = id;
        tip.Comment = QString("tip %1").arg(id);
        u.add<TipOfDay>(tip);
    }
    // Looks at the record that nextTip left in ctx's own file buffer, so it has to be called after
    // a successful nextTip.
    const auto shown = [&u] { return u.ctx.file<TipOfDay>().rec().Comment.str(); };
    // The position names the tip to show and then moves on by one. After tip 5 there is no tip 6,
    // so the sequence starts again at 1, goes on to 2 and leaves 3 behind.
    globals().MODPosition = 5;
    QVERIFY(nextTip(u.ctx, true));
    QCOMPARE(shown(), "tip 5");
    QVERIFY(nextTip(u.ctx, false));
    QCOMPARE(shown(), "tip 1");
    QVERIFY(nextTip(u.ctx, false));
    QCOMPARE(shown(), "tip 2");
    QCOMPARE(globals().MODPosition, 3);

    QTemporaryDir dir;
    const IniFile ini(dir.filePath("nimbral.ini"));
    QVERIFY(saveTipSettings(ini, true));
    // The position is not passed in: saveTipSettings takes it from globals(), where the last tip
    // shown left 3.
    QCOMPARE(ini.value("Defaults", "MODPosition"), "3");
    QCOMPARE(ini.value("Defaults", "TipOfDay"), "True");
    QVERIFY(saveTipSettings(ini, false));
    QCOMPARE(ini.value("Defaults", "TipOfDay"), "False");

    // A position of 0 starts at tip 1; a gap sends the sequence back to it.
    globals().MODPosition = 0;
    QVERIFY(nextTip(u.ctx, true));
    QCOMPARE(shown(), "tip 1");
    // No tip 9 exists, so tip 1 is shown and the position becomes 2, just as after the end of the
    // list.
    globals().MODPosition = 9;
    QVERIFY(nextTip(u.ctx, false));
    QCOMPARE(shown(), "tip 1");
    QCOMPARE(globals().MODPosition, 2);
}

void TstUtilities::deliveredTipsFillAnEmptyFile() {
    Utility u;
    // With no tips on file there is nothing to go back to, so the call returns false instead of
    // searching on.
    QVERIFY(!nextTip(u.ctx, true));
    const QStringList delivered = deliveredTips();
    // Ends the test early if the list is too short. With an empty list the count below would prove
    // nothing, and first() may not be called.
    QVERIFY(delivered.size() >= 5);
    QVERIFY(addDeliveredTips(u.ctx).ok());
    // The second call has to succeed without adding anything, so the number of records stays that
    // of the delivered list.
    QVERIFY(addDeliveredTips(u.ctx).ok());
    QCOMPARE(u.file<TipOfDay>().records(), delivered.size());
    globals().MODPosition = 1;
    QVERIFY(nextTip(u.ctx, true));
    QCOMPARE(u.ctx.file<TipOfDay>().rec().Comment.str(), delivered.first());
}

QTEST_MAIN(TstUtilities)
#include "tst_utilities.moc"
