// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/ordertotals.h"

#include <QMap>
#include <QTest>

using namespace vtrgl;

namespace {

// Checks order sums, totals and profit figures against tables written as short text. A row's order
// text becomes a header and its line text a queue of lines; SumOrderLines adds up the lines, and
// CalcOrderTotals then works from the header and those sums, so the two must run in that order.
// The same lines are also passed as file records and must give an identical order. Amounts are
// parsed with two decimal places and compared as text, so the number of places counts as well as
// the value.
Decimal money(QStringView text) {
    return Decimal::fromString(text, 2);
}

// The money fields of the order by name, for setting the header and reading the results.
const QMap<QString, Dec13_2 OrdersRecord::*> &moneyFields() {
    // Maps a name to a pointer to member, so one table serves for both writing and reading. A name
    // in a row that is neither listed here nor handled separately would yield a null member
    // pointer, so new fields must be added here before rows use them.
    static const QMap<QString, Dec13_2 OrdersRecord::*> fields{
        {"SLSTAXABLE1", &OrdersRecord::SLSTAXABLE1},
        {"SLSTAXABLE2", &OrdersRecord::SLSTAXABLE2},
        {"NONTAXABLE1", &OrdersRecord::NONTAXABLE1},
        {"NONTAXABLE2", &OrdersRecord::NONTAXABLE2},
        {"EXEMPT1", &OrdersRecord::EXEMPT1},
        {"EXEMPT2", &OrdersRecord::EXEMPT2},
        {"LISTSUB", &OrdersRecord::LISTSUB},
        {"SUBTOTAL", &OrdersRecord::SUBTOTAL},
        {"SALESTAX1", &OrdersRecord::SALESTAX1},
        {"SALESTAX2", &OrdersRecord::SALESTAX2},
        {"DISCOUNTPCT", &OrdersRecord::DISCOUNTPCT},
        {"DISCOUNT", &OrdersRecord::DISCOUNT},
        {"SURCHARGEPCT", &OrdersRecord::SURCHARGEPCT},
        {"SURCHARGE", &OrdersRecord::SURCHARGE},
        {"SHIPPING", &OrdersRecord::SHIPPING},
        {"HANDLING", &OrdersRecord::HANDLING},
        {"COD", &OrdersRecord::COD},
        {"TOTAL", &OrdersRecord::TOTAL},
        {"PROFIT", &OrdersRecord::PROFIT},
    };
    return fields;
}

// A header as "FIELD=value ..."; TAX1EXEMPT, TAX2EXEMPT and the two rates besides the money
// fields. Every derived figure starts as a stale 999.99 that the sums must not keep.
OrdersRecord header(const QString &description) {
    OrdersRecord ord;
    for (auto it = moneyFields().cbegin(); it != moneyFields().cend(); ++it)
        ord.*it.value() = money(u"999.99");
    // These are inputs that the calculation reads and does not replace. A row that leaves one out
    // means zero, so the stale figure must not stay in it.
    for (const char *input : {"DISCOUNTPCT", "SURCHARGEPCT", "SHIPPING", "HANDLING", "COD"})
        (ord.*moneyFields().value(QString::fromLatin1(input))).clear();
    // Items are separated by blanks, so a value cannot contain one. Tax rates are parsed with four
    // decimal places, unlike the money fields, so that 8.3750 keeps its digits.
    for (const QString &item : description.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = item.section(u'=', 0, 0);
        const QString value = item.section(u'=', 1);
        if (name == u"TAX1EXEMPT")
            ord.TAX1EXEMPT = Byte(value.toInt());
        else if (name == u"TAX2EXEMPT")
            ord.TAX2EXEMPT = Byte(value.toInt());
        else if (name == u"SLSTAXRATE1")
            ord.SLSTAXRATE1 = Decimal::fromString(value, 4);
        else if (name == u"SLSTAXRATE2")
            ord.SLSTAXRATE2 = Decimal::fromString(value, 4);
        else
            ord.*moneyFields().value(name) = money(value);
    }
    return ord;
}

// Lines as "total/qty/cost/taxable1/taxable2" separated by "|".
QList<OrderLineQueueEntry> lines(const QString &description) {
    // Each line needs its five parts in this order, because they are taken by position. An empty
    // description gives an empty list, the case of an order without lines. Cost keeps four places,
    // as in 0.3333.
    QList<OrderLineQueueEntry> result;
    for (const QString &line : description.split(u'|', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u'/');
        OrderLineQueueEntry entry;
        entry.TOTAL = money(parts.at(0));
        entry.QTY = money(parts.at(1));
        entry.COST = Decimal::fromString(parts.at(2), 4);
        entry.SALESTAXABLE1 = Byte(parts.at(3).toInt());
        entry.SALESTAXABLE2 = Byte(parts.at(4).toInt());
        result << entry;
    }
    return result;
}

// Carries over the same five values, so that any difference between the two runs of SumOrderLines
// comes from the record type and not from the data.
QList<ItemsOrdRecord> fileLines(const QList<OrderLineQueueEntry> &queue) {
    QList<ItemsOrdRecord> result;
    for (const OrderLineQueueEntry &entry : queue) {
        ItemsOrdRecord ite;
        ite.TOTAL = entry.TOTAL;
        ite.QTY = entry.QTY;
        ite.COST = entry.COST;
        ite.SALESTAXABLE1 = entry.SALESTAXABLE1;
        ite.SALESTAXABLE2 = entry.SALESTAXABLE2;
        result << ite;
    }
    return result;
}

} // namespace

class TstOrderTotals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void totals_data();
    void totals();
    void profitWindow_data();
    void profitWindow();
};

// A row names only the figures it is about; the others go unchecked against fixed values but are
// still compared between the queue and the file records.
void TstOrderTotals::totals_data() {
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("lineSpec");
    QTest::addColumn<QString>("expected"); // "FIELD=value ..." plus COSTTOTAL and SHC

    // Discount, surcharge and tax are each taken from the full 100.00, not from one another's
    // result: 100.00 - 10.00 + 5.00 + 8.25 + 7.50 = 110.75. Cost is 1 x 30 + 2 x 15 = 60.00.
    // Profit leaves out tax and shipping: 100.00 - 60.00 - 10.00 + 5.00 = 35.00.
    QTest::newRow("discount, surcharge, tax and shipping")
        << "SLSTAXRATE1=8.25 DISCOUNTPCT=10 SURCHARGEPCT=5 SHIPPING=7.50"
        << "60.00/1/30/1/0|40.00/2/15/1/0"
        << "LISTSUB=100.00 SUBTOTAL=100.00 SLSTAXABLE1=100.00 NONTAXABLE2=100.00 DISCOUNT=10.00 "
           "SURCHARGE=5.00 SALESTAX1=8.25 SALESTAX2=0.00 TOTAL=110.75 COSTTOTAL=60.00 "
           "PROFIT=35.00 SHC=7.50";
    // The exemption applies to one tax alone. The line moves from the taxable to the exempt sum
    // for tax 1, while tax 2 is still charged at 1.5 % of 100.00.
    QTest::newRow("customer exempt from tax 1")
        << "TAX1EXEMPT=1 SLSTAXRATE1=8.25 SLSTAXRATE2=1.5"
        << "100.00/1/60/1/1"
        << "SLSTAXABLE1=0.00 EXEMPT1=100.00 SALESTAX1=0.00 SLSTAXABLE2=100.00 EXEMPT2=0.00 "
           "SALESTAX2=1.50 TOTAL=101.50 PROFIT=40.00";
    // Tax is calculated on the sum of the taxable lines: 100.00 + 25.55 = 125.55, and 8.25 % of
    // that is 10.357875, so 10.36. Each tax sorts the lines by its own flag, so the 25.55 is
    // taxable for tax 1 and non-taxable for tax 2.
    QTest::newRow("mixed taxable and non-taxable lines")
        << "SLSTAXRATE1=8.25 SLSTAXRATE2=2"
        << "100.00/1/0/1/1|50.00/1/0/0/0|25.55/1/0/1/0"
        << "SLSTAXABLE1=125.55 NONTAXABLE1=50.00 SLSTAXABLE2=100.00 NONTAXABLE2=75.55 "
           "EXEMPT1=0.00 EXEMPT2=0.00 LISTSUB=175.55 SALESTAX1=10.36 SALESTAX2=2.00 "
           "TOTAL=187.91";
    // The line's flag is decided first and the customer's exemption second: only lines that would
    // be taxed count as exempt, and the 50.00 stays non-taxable.
    QTest::newRow("non-taxable lines stay so for an exempt customer")
        << "TAX1EXEMPT=1 TAX2EXEMPT=1 SLSTAXRATE1=8.25 SLSTAXRATE2=2"
        << "100.00/1/0/1/1|50.00/1/0/0/0|25.55/1/0/1/0"
        << "SLSTAXABLE1=0.00 SLSTAXABLE2=0.00 EXEMPT1=125.55 EXEMPT2=100.00 NONTAXABLE1=50.00 "
           "NONTAXABLE2=75.55 SALESTAX1=0.00 SALESTAX2=0.00 TOTAL=175.55";
    // The stale figures must be set to zero even though there is no line to add. Percentages of
    // nothing are zero, but the fixed charges remain: 7.50 + 2.25 + 5.00 = 14.75.
    QTest::newRow("no lines")
        << "SLSTAXRATE1=8.25 DISCOUNTPCT=10 SURCHARGEPCT=5 SHIPPING=7.50 HANDLING=2.25 COD=5.00"
        << ""
        << "SLSTAXABLE1=0.00 SLSTAXABLE2=0.00 NONTAXABLE1=0.00 NONTAXABLE2=0.00 EXEMPT1=0.00 "
           "EXEMPT2=0.00 LISTSUB=0.00 SUBTOTAL=0.00 SALESTAX1=0.00 SALESTAX2=0.00 DISCOUNT=0.00 "
           "SURCHARGE=0.00 TOTAL=14.75 PROFIT=0.00 COSTTOTAL=0.00 SHC=14.75";
    // 10.05 x 7.5 % = 0.75375 and 10.10 x 7.5 % = 0.7575; 20.15 x 12.5 % = 2.51875 and
    // 20.15 x 2.5 % = 0.50375.
    QTest::newRow("each figure to the cent")
        << "SLSTAXRATE1=7.5 SLSTAXRATE2=7.5 DISCOUNTPCT=12.5 SURCHARGEPCT=2.5"
        << "10.05/1/0/1/0|10.10/1/0/0/1"
        << "SALESTAX1=0.75 SALESTAX2=0.76 DISCOUNT=2.52 SURCHARGE=0.50 TOTAL=19.64";
    // Exact halves round up: 2.5 % of 0.20 is 0.005 and becomes 0.01, and 7.5 % is 0.015 and
    // becomes 0.02. The total is 0.20 + 0.01 - 0.01 + 0.02 = 0.22.
    QTest::newRow("half cents of tax, discount and surcharge")
        << "SLSTAXRATE1=2.5 DISCOUNTPCT=2.5 SURCHARGEPCT=7.5"
        << "0.20/1/0/1/0"
        << "SALESTAX1=0.01 DISCOUNT=0.01 SURCHARGE=0.02 TOTAL=0.22";
    // 19.99 x 8.375 % = 1.6741625, which rounds to 1.67.
    QTest::newRow("rate with four places") << "SLSTAXRATE1=8.3750"
                                           << "19.99/1/0/1/0"
                                           << "SALESTAX1=1.67 TOTAL=21.66";
    // 3 x 0.3333 = 0.9999 and 2.5 x 1.3333 = 3.33325: the running cost total keeps cents.
    QTest::newRow("cost total to the cent") << ""
                                            << "3.00/3/0.3333/0/0|5.00/2.5/1.3333/0/0"
                                            << "COSTTOTAL=4.33 PROFIT=3.67";
    // The negative quantity turns the cost around as well: 60 - 60 = 0.00, so the whole remaining
    // 80.00 is profit.
    QTest::newRow("credit line")
        << "SLSTAXRATE1=8.25"
        << "100.00/1/60/1/0|-20.00/-1/60/1/0"
        << "SLSTAXABLE1=80.00 SALESTAX1=6.60 LISTSUB=80.00 TOTAL=86.60 COSTTOTAL=0.00 "
           "PROFIT=80.00";
}

void TstOrderTotals::totals() {
    QFETCH(QString, order);
    QFETCH(QString, lineSpec);
    QFETCH(QString, expected);

    OrdersRecord ord = header(order);
    OrderSums sums;
    // A stale start value shows that the running cost is reset and not added to.
    sums.costTotal = money(u"999.99");
    const QList<OrderLineQueueEntry> queue = lines(lineSpec);
    SumOrderLines(ord, queue, sums);
    CalcOrderTotals(ord, sums);

    for (const QString &item : expected.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = item.section(u'=', 0, 0);
        const QString value = item.section(u'=', 1);
        QString got;
        if (name == u"COSTTOTAL")
            got = sums.costTotal.value().toString();
        else if (name == u"SHC")
            got = sums.shippingHandlingCod.value().toString();
        else
            got = (ord.*moneyFields().value(name)).value().toString();
        // The message names the field, since one row checks many of them in this loop.
        QVERIFY2(got == value, qPrintable(QStringLiteral("%1: %2 != %3").arg(name, got, value)));
    }

    // The lines of an order read from the file give the same figures.
    OrdersRecord fromFile = header(order);
    OrderSums fileSums;
    const QList<ItemsOrdRecord> records = fileLines(queue);
    SumOrderLines(fromFile, records, fileSums);
    CalcOrderTotals(fromFile, fileSums);
    // Compares the whole record, so fields that the row does not list must agree too. Both headers
    // start from the same text and the same stale figures.
    QVERIFY(fromFile == ord);
    // orderCost works from the lines alone and must arrive at the same cent as the running total.
    QCOMPARE(orderCost(records).toString(), sums.costTotal.value().toString());

    // The profit window shows the order's own profit.
    QCOMPARE(profitFigures(sums.costTotal, ord.LISTSUB, discountAmount(ord)).profit.toString(),
             ord.PROFIT.value().toString());
}

void TstOrderTotals::profitWindow_data() {
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("listSubTotal");
    QTest::addColumn<QString>("discountAmount");
    QTest::addColumn<QString>("profit");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("margin");

    // Markup is profit over cost, 35 / 60 = 58.33 %. Margin is profit over net sales, 35 / (100 -
    // 5) = 36.84 %.
    QTest::newRow("discount less surcharge") << "60.00"
                                             << "100.00"
                                             << "5.00"
                                             << "35.00"
                                             << "58.33"
                                             << "36.84";
    // A negative amount adds to the sales: the net is 105.00, the profit 45.00 and the margin 45 /
    // 105 = 42.86 %.
    QTest::newRow("surcharge above discount") << "60.00"
                                              << "100.00"
                                              << "-5.00"
                                              << "45.00"
                                              << "75.00"
                                              << "42.86";
    QTest::newRow("loss") << "90.00"
                          << "80.00"
                          << "0.00"
                          << "-10.00"
                          << "-11.11"
                          << "-12.50";
    // With no cost there is nothing to divide by, so markup is given as zero, while margin is
    // still 50 / 50.
    QTest::newRow("no cost") << "0.00"
                             << "50.00"
                             << "0.00"
                             << "50.00"
                             << "0.00"
                             << "100.00";
    // Net sales are 10.00 - 10.00 = 0, so here margin is the one given as zero; markup is -20 /
    // 20.
    QTest::newRow("no net sales") << "20.00"
                                  << "10.00"
                                  << "10.00"
                                  << "-20.00"
                                  << "-100.00"
                                  << "0.00";
    QTest::newRow("empty order") << "0.00"
                                 << "0.00"
                                 << "0.00"
                                 << "0.00"
                                 << "0.00"
                                 << "0.00";
}

void TstOrderTotals::profitWindow() {
    QFETCH(QString, cost);
    QFETCH(QString, listSubTotal);
    // Inside this slot the fetched text hides the function discountAmount, so the function cannot
    // be called here by its plain name.
    QFETCH(QString, discountAmount);
    QFETCH(QString, profit);
    QFETCH(QString, markup);
    QFETCH(QString, margin);

    const ProfitFigures figures =
        profitFigures(money(cost), money(listSubTotal), money(discountAmount));
    QCOMPARE(figures.profit.toString(), profit);
    QCOMPARE(figures.markup.toString(), markup);
    QCOMPARE(figures.margin.toString(), margin);
}

// The calculations need no event loop or windows, so the tests run without an application object.
QTEST_APPLESS_MAIN(TstOrderTotals)
#include "tst_ordertotals.moc"
