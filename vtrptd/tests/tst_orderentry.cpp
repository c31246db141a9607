// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/orders/orderentry.h"

#include "vtrgl/services/pricing.h"
#include "vtrptd/tests/salesdata.h"

#include <QTest>

using namespace vtrptd;
using namespace vtrptd::test;

namespace {

// Checks how an order is edited in memory and how a stored quotation is deleted. The editing tests
// build lines here and pass them to an OrderEntry, which works on the order record and the line
// and serial queues held beside it in Queues, so results are read from either side. Adding or
// removing a line brings the order's totals up to date, while a field set directly on the order
// needs a recompute. The deletion tests use SalesData tables instead and compare what is left in
// them.
OrderLineQueueEntry line(const QString &part, const QString &qty, const QString &price,
                         Byte taxable = 1) {
    OrderLineQueueEntry l;
    l.PARTNUM = part;
    l.QTY = money(qty);
    l.PRICE = Decimal::fromString(price, 4);
    l.TOTAL = extendedPrice(l.QTY, l.PRICE);
    l.SALESTAXABLE1 = taxable;
    l.COST = Decimal::fromString(u"1.0000", 4);
    return l;
}

QString positions(const OrderEntry &entry) {
    QStringList out;
    for (const OrderLineQueueEntry &l : entry.lines())
        out.append(QString::number(l.POSITION));
    return out.join(u',');
}

QString serialsByLine(const OrderEntry &entry) {
    QStringList out;
    for (const SerialQueueEntry &s : entry.serials())
        out.append(QString("%1@%2").arg(s.SERIALNUMBER.str()).arg(s.ITEQNUM));
    return out.join(u',');
}

// The entry works on the three members above it and does not keep its own copies: tests change
// q.lines directly and read totals from q.order. It is declared last because members are built in
// order of declaration and it needs the others first.
struct Queues {
    QList<OrderLineQueueEntry> lines;
    QList<SerialQueueEntry> serials;
    OrdersRecord order;
    OrderEntry entry{order, {lines, serials}};
};

} // namespace

class TstOrderEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so serial numbers left in the
    // globals by one test do not reach another.
    void init() { globals().init(); }

    void positionsOutliveRemovedLines() {
        Queues q;
        q.order.CustName = "acme";
        QVERIFY(!q.entry.canWorkOnLines());
        QVERIFY(q.entry.hasCustomer());
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(q.entry.addLine(line("P", "1.00", "2.0000")), Long(i));
        // Serial numbers are tied to a line by its position, here 4, not by its place in the list.
        // The last argument is the line's number on file, 0 for a line not yet saved.
        q.entry.setSerials(4, {{"SN-B"}, {"SN-A"}}, 0);
        q.entry.setSerials(3, {{"SN-X"}}, 0);
        QCOMPARE(q.entry.removeLine(3), 1); // the line before is highlighted next
        QCOMPARE(q.entry.addLine(line("P", "1.00", "2.0000")), Long(6));
        QCOMPARE(positions(q.entry), "1,2,4,5,6");
        QCOMPARE(serialsByLine(q.entry), "SN-B@4,SN-A@4");
        // Starts at -1 so that the 0 checked below can only come from the call.
        Long iteNum = -1;
        const QList<LineSerialQueueEntry> numbers = q.entry.serialsOf(4, iteNum);
        QCOMPARE(numbers.size(), 2);
        // The queue keeps the numbers as entered, SN-B first, but serialsOf hands them out sorted.
        QCOMPARE(numbers.at(0).SERIALNUMBER.str(), "SN-A");
        QCOMPARE(iteNum, 0);
        QVERIFY(!q.entry.hasSerials(5));
        // Five lines of 2.00 remain after one removal and one addition.
        QCOMPARE(q.order.LISTSUB.value(), money("10.00"));

        QCOMPARE(q.entry.removeLine(1), 0); // the first goes: the new first line
        for (const Long p : {2, 4, 5})
            q.entry.removeLine(p);
        // The result is an index from 0 into the remaining lines, so -1 says that there is none
        // left to highlight.
        QCOMPARE(q.entry.removeLine(6), -1);
        QVERIFY(!q.entry.canWorkOnLines());
        QCOMPARE(serialsByLine(q.entry), QString());
        QCOMPARE(q.order.TOTAL.value(), money("0.00"));
    }

    // Work on lines needs both a customer and at least one line. The test above has a customer
    // without lines; here there is a line, but a name of spaces counts as no customer.
    void blankCustomerOffersNothing() {
        Queues q;
        q.order.CustName = "   ";
        q.entry.addLine(line("P", "1.00", "2.0000"));
        QVERIFY(!q.entry.hasCustomer());
        QVERIFY(!q.entry.canWorkOnLines());
    }

    void taxExemptionMovesTaxableAmounts() {
        Queues q;
        // The rate has to be set before the lines, since addLine computes the tax: 8.25 % of the
        // taxable 100.00 is 8.25, and the line of 50.00 adds nothing.
        q.order.SLSTAXRATE1 = Decimal::fromString(u"8.2500", 4);
        q.entry.addLine(line("P", "1.00", "100.0000"));
        q.entry.addLine(line("Q", "1.00", "50.0000", 0));
        QCOMPARE(q.order.SALESTAX1.value(), money("8.25"));
        q.order.TAX1EXEMPT = 1;
        // Setting the flag alone changes no totals. The recompute moves the 100.00 to the exempt
        // amount and leaves the 50.00 non-taxable, so the two are never mixed.
        q.entry.recompute();
        QCOMPARE(q.order.SALESTAX1.value(), money("0.00"));
        QCOMPARE(q.order.EXEMPT1.value(), money("100.00"));
        QCOMPARE(q.order.NONTAXABLE1.value(), money("50.00"));
        QCOMPARE(q.entry.sums().costTotal.value(), money("2.00"));
    }

    void saveAsDropsSerialsAndNumbers() {
        Queues q;
        SalesData sales;
        q.order.OrdNum = 7;
        q.order.InvoiceNum = 9;
        q.order.Status = "Q";
        sales.ctx.OrdNum = 7;
        q.entry.addLine(line("P", "1.00", "2.0000"));
        // Makes the line look saved, so that the zeros checked below show that its link to order 7
        // was cut. A number left in place would still point at the old order's line.
        q.lines[0].ITENUM = 31;
        q.lines[0].ORDNUM = 7;
        q.entry.setSerials(1, {{"SN-1"}}, 31);
        globals().SERQ1.append({"SN-1"});
        q.entry.makeNewOrderCopy(sales.ctx);
        QCOMPARE(q.order.OrdNum, 0);
        QCOMPARE(q.order.InvoiceNum, 0);
        QCOMPARE(sales.ctx.OrdNum, 0);
        QCOMPARE(q.order.Status.str(), "Q");
        QCOMPARE(q.lines[0].ITENUM, 0);
        QCOMPARE(q.lines[0].ORDNUM, 0);
        QVERIFY(q.serials.isEmpty());
        QVERIFY(globals().SERQ1.isEmpty());
    }

    void customerDataCopied() {
        CustomerRecord cus;
        cus.BillTo = "head office";
        cus.PRICECLASS = "3";
        cus.TAX2EXEMPT = 1;
        cus.TAXLIC1 = "L-1";
        cus.SALESTAX1 = Decimal::fromString(u"7.0000", 4);
        OrdersRecord ord;
        ord.ST_NAME = "dock 4";
        ord.TERMS = "Net 30";
        // The customer is not exempt from the first tax, so this 1 must be overwritten with 0. The
        // order's ST_NAME and TERMS stay as they are.
        ord.TAX1EXEMPT = 1;
        copyCustomerIntoOrder(cus, ord);
        QCOMPARE(ord.BILLTO.str(), "head office");
        QCOMPARE(ord.PRICECLASS.str(), "3");
        QCOMPARE(ord.TAX1EXEMPT, 0);
        QCOMPARE(ord.TAX2EXEMPT, 1);
        QCOMPARE(ord.TAXLIC1.str(), "L-1");
        QCOMPARE(ord.SLSTAXRATE1.value(), Decimal::fromString(u"7.0000", 4));
        QCOMPARE(ord.ST_NAME.str(), "dock 4");
        QCOMPARE(ord.TERMS.str(), "Net 30");
    }

    void lowStockByPolicy_data() {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<int>("adjustStock");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<bool>("warns");
        // 5 on hand, 2 on order
        QTest::newRow("equal to on hand and on order") << "W" << 1 << "7.00" << false;
        // The limit is 5.00 on hand plus 2.00 on order. Only a quantity above 7.00 warns, and only
        // if the policy is "W" and the product adjusts stock.
        QTest::newRow("one more") << "W" << 1 << "8.00" << true;
        QTest::newRow("ignored policy") << "I" << 1 << "80.00" << false;
        QTest::newRow("product keeps no stock") << "W" << 0 << "80.00" << false;
    }
    void lowStockByPolicy() {
        QFETCH(QString, policy);
        QFETCH(int, adjustStock);
        QFETCH(QString, qty);
        ProductsRecord prd;
        prd.OnHand = money("5.00");
        prd.OnOrder = money("2.00");
        prd.ADJUSTSTOCK = Byte(adjustStock);
        QFETCH(bool, warns);
        QCOMPARE(lineExceedsStock(policy, prd, line("P", qty, "1.0000")), warns);
        QVERIFY(lineHasNoPrice(line("P", qty, "0.0000")));
        // Prices have four decimals, so 0.0001 is still a price; rounded to two decimals it would
        // pass for none.
        QVERIFY(!lineHasNoPrice(line("P", qty, "0.0001")));
    }

    void deleteQuotationTakesLinesAndSerials() {
        SalesData s;
        s.addProduct("W-1", "10.00");
        s.addOrder(5, "Q", 0);
        s.addLine(1, 5, "W-1", "1.00");
        s.addLine(2, 5, "W-1", "1.00");
        s.addSerial(1, "SN-1");
        s.addSerial(2, "SN-2");
        s.addOrder(6, "Q", 0);
        s.addLine(3, 6, "W-1", "1.00");
        s.addSerial(3, "SN-3");
        // This charge belongs to no invoice, and the deletion has to leave it alone, as it does
        // order 6 with its line and serial number.
        s.addCharge(1, 0, "20.00", "20.00");
        QVERIFY(DeleteQuotation(s.ctx, 5));
        QCOMPARE(s.rows<Orders>([](const OrdersRecord &o) { return QString::number(o.OrdNum); }),
                 "6");
        QCOMPARE(
            s.rows<ItemsOrd>([](const ItemsOrdRecord &l) { return QString::number(l.IteNum); }),
            "3");
        QCOMPARE(s.serials(), "SN-3@3");
        QCOMPARE(s.stock(), "W-1:10.00");
        QCOMPARE(s.charges(), "1:20.00/0");
        QVERIFY(s.answers.messages().isEmpty());
    }

    // Whichever write fails, the quotation stays whole and the user is told.
    void failedDeleteChangesNothing_data() {
        QTest::addColumn<int>("failing");
        // The deletion makes five writes: the order, two lines and two serial numbers. Failing the
        // fifth leaves the most to undo, since the other four are already done.
        QTest::newRow("order") << 1;
        QTest::newRow("serial number") << 2;
        QTest::newRow("second line") << 5;
    }
    void failedDeleteChangesNothing() {
        SalesData s;
        s.addOrder(5, "Q", 0);
        s.addLine(1, 5, "W-1", "1.00");
        s.addLine(2, 5, "W-1", "1.00");
        s.addSerial(1, "SN-1");
        s.addSerial(2, "SN-2");
        const QString before = dumpTables(s.data.db());
        QFETCH(int, failing);
        s.failWrite(failing);
        QVERIFY(!DeleteQuotation(s.ctx, 5));
        s.failWrite(0);
        QCOMPARE(dumpTables(s.data.db()), before);
        QCOMPARE(s.answers.messages().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstOrderEntry)
#include "tst_orderentry.moc"
