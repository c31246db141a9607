// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/report/salesanalysis.h"
#include "vtrgl/report/selection.h"
#include "vtrgl/tests/support/fixtures.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;

// Checks the profit figures worked out for one order and the lookup that decides whether a name
// was picked. Each data function fills a table of rows, and the slot of the same stem runs once
// per row. The profit test writes order lines to a temporary items file, calculates through that
// file and compares cost, sub total, profit and margin as money. The pick test needs no database:
// it builds a queue in memory and asks an index made from it.
class TstSalesAnalysis : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void calcOrderProfit_data();
    void calcOrderProfit();
    void linesUnreadable();
    void pickIndex_data();
    void pickIndex();
};

// Each row gives the order's lines and stored sub total, the two switches, and then the four
// expected figures. Profit is the shown sub total less cost, and margin is profit as a percentage
// of cost: 150.00 - 100.00 = 50.00, which is 50.00 percent.
void TstSalesAnalysis::calcOrderProfit_data() {
    QTest::addColumn<QStringList>("lines"); // quantity@cost
    QTest::addColumn<QString>("subTotal");
    QTest::addColumn<bool>("useDiscount");
    QTest::addColumn<bool>("useSurcharge");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("shownSubTotal");
    QTest::addColumn<QString>("profit");
    QTest::addColumn<QString>("margin"); // empty: none
    // The order carries a discount of 10.00 and a surcharge of 5.00 in every row.
    const QStringList eight{"8.00@12.5000"};
    QTest::newRow("stored sub total") << eight << "150.00" << false << false << "100.00"
                                      << "150.00"
                                      << "50.00"
                                      << "50.00";
    // The discount lowers the sub total before profit is taken: 150.00 - 10.00 = 140.00, less the
    // cost of 100.00 leaves 40.00.
    QTest::newRow("discount") << eight << "150.00" << true << false << "100.00"
                              << "140.00"
                              << "40.00"
                              << "40.00";
    QTest::newRow("surcharge only") << eight << "150.00" << false << true << "100.00"
                                    << "155.00"
                                    << "55.00"
                                    << "55.00";
    // Both adjustments apply to the same stored sub total: 150.00 - 10.00 + 5.00 = 145.00.
    QTest::newRow("both") << eight << "150.00" << true << true << "100.00"
                          << "145.00"
                          << "45.00"
                          << "45.00";
    // With a cost of zero there is nothing to divide by, so the margin must be absent rather than
    // zero, while the profit is still the whole sub total.
    QTest::newRow("no lines: no margin") << QStringList{} << "80.00" << false << false << "0.00"
                                         << "80.00"
                                         << "80.00"
                                         << "";
    // 0.3333 a line is 0.33 once brought to the cent: 0.99, not 1.00.
    QTest::newRow("cost to the cent per line")
        << QStringList{"1.00@0.3333", "1.00@0.3333", "1.00@0.3333"} << "2.00" << false << false
        << "0.99"
        << "2.00"
        << "1.01"
        << "102.02";
    // A loss keeps its sign in both figures: 270.00 - 300.00 = -30.00, and -30.00 / 300.00 is
    // -10.00 percent.
    QTest::newRow("loss") << QStringList{"3.00@100.0000"} << "270.00" << false << false << "300.00"
                          << "270.00"
                          << "-30.00"
                          << "-10.00";
}

void TstSalesAnalysis::calcOrderProfit() {
    QFETCH(QStringList, lines);
    QFETCH(QString, subTotal);
    QFETCH(bool, useDiscount);
    QFETCH(bool, useSurcharge);
    QFETCH(QString, cost);
    QFETCH(QString, shownSubTotal);
    QFETCH(QString, profit);
    QFETCH(QString, margin);
    TempData data;
    auto &ite = openedFile<ItemsOrd>(data.context());
    // Runs on across all three orders, so no two lines in the file share an IteNum.
    Long number = 0;
    // The lines of the orders before and after count for neither.
    const auto addLine = [&](Long ordNum, const QString &line) {
        ite.clear();
        ite.rec().IteNum = ++number;
        ite.rec().OrdNum = ordNum;
        ite.rec().QTY = money(line.section(u'@', 0, 0));
        // Cost is read with four decimals, so 0.3333 reaches the calculation unrounded; reading it
        // as money would hide the rounding that the per-line row tests.
        ite.rec().COST = Decimal::fromString(line.section(u'@', 1), 4);
        QCOMPARE(ite.add(), Condition::Ok);
    };
    // Orders 6 and 8 enclose order 7 in the file. A read that starts too early or runs too far
    // would add 999.00 to the cost.
    addLine(6, "1.00@999.0000");
    for (const QString &line : std::as_const(lines))
        addLine(7, line);
    addLine(8, "1.00@999.0000");
    OrdersRecord ord;
    ord.OrdNum = 7;
    ord.SUBTOTAL = money(subTotal);
    // Both amounts are set for every row, so a figure that ignores the switches would show up in
    // the rows where they are off.
    ord.DISCOUNT = money("10.00");
    ord.SURCHARGE = money("5.00");

    OrderProfit figures;
    QList<ItemsOrdRecord> scratch;
    QCOMPARE(CalcOrderProfit(ite, ord, useDiscount, useSurcharge, figures, scratch), Condition::Ok);
    QCOMPARE(figures.cost, money(cost));
    QCOMPARE(figures.subTotal, money(shownSubTotal));
    QCOMPARE(figures.profit, money(profit));
    // Compared before the value is read, so a margin that is missing or unexpected fails here and
    // an empty optional is never dereferenced.
    QCOMPARE(figures.margin.has_value(), !margin.isEmpty());
    if (figures.margin)
        QCOMPARE(*figures.margin, money(margin));
}

// A cost short of the lines that could not be read is never taken for the order's cost.
void TstSalesAnalysis::linesUnreadable() {
    TempData data;
    auto &ite = openedFile<ItemsOrd>(data.context());
    // The open file is closed again on purpose, so the calculation meets a file it cannot read and
    // has to hand the condition back to its caller.
    QCOMPARE(ite.close(), Condition::Ok);
    OrdersRecord ord;
    ord.OrdNum = 7;
    OrderProfit figures;
    QList<ItemsOrdRecord> scratch;
    QCOMPARE(CalcOrderProfit(ite, ord, false, false, figures, scratch), Condition::NotOpen);
}

// The queue is the same for each row; only the Used count and the name asked for change.
void TstSalesAnalysis::pickIndex_data() {
    QTest::addColumn<int>("used");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("picked");
    QTest::newRow("other letter case, trailing blanks") << 2 << "ACME  " << true;
    // Acme stands in the queue twice, first marked and later as an unmarked ACME. The first row
    // wins, so the answer is yes.
    QTest::newRow("a name's first row decides") << 2 << "acme" << true;
    QTest::newRow("unmarked") << 2 << "Zenith" << false;
    QTest::newRow("marked late in the list") << 2 << "baker" << true;
    QTest::newRow("no row") << 2 << "Nobody" << false;
    // A Used count of zero means no choice was made, so even a name without a row counts as
    // picked.
    QTest::newRow("list not in use") << 0 << "Nobody" << true;
}

void TstSalesAnalysis::pickIndex() {
    QFETCH(int, used);
    QFETCH(QString, value);
    QFETCH(bool, picked);
    PickQueue<CustPickEntry> queue;
    for (const auto &[name, marked] :
         {std::pair{"Acme", 1}, {"zenith ", 0}, {"Baker", 1}, {"ACME", 0}}) {
        CustPickEntry row;
        row.NAME = name;
        row.MARKED = Byte(marked);
        queue.rows.append(row);
    }
    // Set by hand and not counted from the rows, which lets the last data row keep its marked rows
    // while the list is not in use.
    queue.Used = used;
    const PickIndex index = PickIndex::of(queue, &CustPickEntry::NAME);
    QCOMPARE(index.picked(value), picked);
}

QTEST_GUILESS_MAIN(TstSalesAnalysis)
#include "tst_salesanalysis.moc"
