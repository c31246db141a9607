// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/orders/ordercopy.h"

#include "vtrgl/core/datetime.h"
#include "vtrptd/tests/salesdata.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrptd;
using namespace vtrptd::test;

namespace {

// Invoice 12 (order 5) with lines 20 to 22, serial numbers, its charge and stock sold; order 9,
// an invoice too, is the highest on file and line 500 the highest line. The quotation list
// that calls the copy shows only quotations, through a filter on its Orders file.
struct Orders5 : SalesData {
    // Held for the life of the fixture, so the filter set on its Orders file stays in force while
    // a test calls the copy.
    FileUse list{ctx};

    Orders5() {
        addProduct("A", "8.00");
        addOrder(5, "I", 12, "100.00", "40.00");
        addOrder(9, "I", 14);
        addLine(21, 5, "B", "1.00", "1.00");
        addLine(20, 5, "A", "2.00", "2.00");
        addLine(500, 9, "A", "1.00");
        addLine(22, 5, "C", "3.00");
        addSerial(20, "SN-1");
        addCharge(1, 12, "100.00", "60.00");
        addPayment(1, "40.00", "0.00");
        addApplied(1, 1, "40.00");
        auto &orders = list.use<Orders>();
        // Order 5 has status "I" and so fails this filter; reading it for the copy has to succeed
        // nevertheless.
        orders.setFilter(Filter().where(ORD::Status, Filter::Compare::Equal, "Q"));
        ctx.OrdNum = 5;
    }

    // The lines of an order in the order of ITE:byOrdNum.
    QList<ItemsOrdRecord> lines(Long ordNum) {
        // Clearing first keeps values of an earlier read out of the positioning. The loop then
        // ends at the first line of another order or at the end of the file, so an order without
        // lines gives an empty list.
        auto &f = file<ItemsOrd>();
        f.clear();
        f.rec().OrdNum = ordNum;
        f.setAt(ItemsOrd::byOrdNum);
        QList<ItemsOrdRecord> out;
        while (f.next() == Condition::Ok && f.rec().OrdNum == ordNum)
            out.append(f.rec());
        return out;
    }
};

} // namespace

// Each case that works on files builds its own Orders5, and so does each data row, so a trap or a
// deleted order never reaches the next run.
class TstOrderCopy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copiesIntoNewQuotation();
    void orderWithoutLines();
    void failureAddsNothing_data();
    void failureAddsNothing();
    void orderNoLongerThere();
    void question_data();
    void question();
};

void TstOrderCopy::copiesIntoNewQuotation() {
    Orders5 d;
    QVERIFY(readOrderToCopy(d.ctx));
    const OrdersRecord source = d.order(5);
    QVERIFY(d.ctx.file<Orders>().rec() == source);
    // Taken before the copy, because a quotation must leave stock, charges, payments and serial
    // numbers untouched even when its source is an invoice.
    const QString stock = d.stock(), charges = d.charges(), payments = d.payments();
    const QString serials = d.serials(), rows = d.applications();
    const QList<ItemsOrdRecord> sourceLines = d.lines(5);

    QVERIFY(CopyOrderRecords(d.ctx));
    QCOMPARE(d.answers.captions(), QStringList{"SUCCESS"});
    QCOMPARE(d.answers.last().text, "Order copied successfully");
    QVERIFY(!d.data.db().inTransaction());

    // Everything but the number, the status, the invoice number and the dates is the source's,
    // the initial payment and the notes included.
    OrdersRecord expected = source;
    expected.OrdNum = 10;
    expected.Status = "Q";
    expected.InvoiceNum = 0;
    expected.ENTRYDATE = expected.LASTMODDATE = expected.OrdDate = DateTime::today();
    QVERIFY(d.order(10) == expected);
    QVERIFY(d.ctx.file<Orders>().rec() == expected);
    QVERIFY(d.order(5) == source);
    // The buffer has moved on to order 10, but the thread's order number still names the source.
    QCOMPARE(d.ctx.OrdNum, 5);

    const QList<ItemsOrdRecord> copied = d.lines(10);
    QCOMPARE(copied.size(), 3);
    for (int i = 0; i < copied.size(); ++i) {
        ItemsOrdRecord line = sourceLines.at(i);
        // The source lines become 501, 502 and 503 in the order they are read. All other fields
        // must match, the delivered quantity included.
        line.IteNum = 501 + i;
        line.OrdNum = 10;
        QVERIFY2(copied.at(i) == line, qPrintable(QString::number(i)));
    }
    QCOMPARE(d.lines(5).size(), 3);
    QCOMPARE(d.serials(), serials);
    QCOMPARE(d.stock(), stock);
    QCOMPARE(d.charges(), charges);
    QCOMPARE(d.payments(), payments);
    QCOMPARE(d.applications(), rows);
}

// Order 7 lies below the highest number, so its copy is 10 and not 8. Having no lines is no
// failure.
void TstOrderCopy::orderWithoutLines() {
    Orders5 d;
    d.addOrder(7, "Q", 0);
    d.ctx.OrdNum = 7;
    QVERIFY(readOrderToCopy(d.ctx));
    QVERIFY(CopyOrderRecords(d.ctx));
    QCOMPARE(d.order(10).REFERENCE.str(), "order 7");
    QCOMPARE(d.lines(10).size(), 0);
}

void TstOrderCopy::failureAddsNothing_data() {
    QTest::addColumn<QString>("trap");
    QTest::addColumn<QString>("told");
    QTest::newRow("the order") << writeTrap("INSERT", "Orders", "no") << "Error adding new order";
    // With 501 going to the first copied line, 502 is the second. The order and one line are
    // already written when this fails, so both have to be taken back.
    QTest::newRow("the second line")
        << writeTrap("INSERT", "ItemsOrd", "no", "IteNum", 502) << "Error adding new item";
    QTest::newRow("locked by another station") << ""
                                               << "Files cannot be locked";
}

void TstOrderCopy::failureAddsNothing() {
    QFETCH(QString, trap);
    QFETCH(QString, told);
    Orders5 d;
    QVERIFY(readOrderToCopy(d.ctx));
    const OrdersRecord shown = d.ctx.file<Orders>().rec();
    if (!trap.isEmpty())
        QVERIFY(d.data.db().exec(trap).status.ok());
    const QString before = dumpTables(d.data.db());
    auto other = d.data.openStation();
    // Every row opens this transaction, but a row with a trap gives it up at once, so that the
    // trap and not the lock stops the copy. The trap itself is installed earlier, while nothing
    // holds the files.
    Transaction held(*other);
    if (!trap.isEmpty())
        held.rollback();

    QVERIFY(!CopyOrderRecords(d.ctx));
    QCOMPARE(d.answers.texts(), QStringList{told});
    QCOMPARE(d.answers.last().caption, QString());
    QCOMPARE(d.answers.last().icon, Message::Icon::None);
    QCOMPARE(dumpTables(d.data.db()), before);
    QVERIFY(d.ctx.file<Orders>().rec() == shown);
}

// Another station deleted the order: neither the window nor the copy goes on with it.
void TstOrderCopy::orderNoLongerThere() {
    Orders5 d;
    QVERIFY(readOrderToCopy(d.ctx));
    auto &orders = d.file<Orders>();
    orders.rec().OrdNum = 5;
    QCOMPARE(orders.get(Orders::byOrdNum), Condition::Ok);
    QCOMPARE(orders.remove(), Condition::Ok);
    const QString before = dumpTables(d.data.db());
    const QString warning = "Error: (Record not found (35)) attempting to access a record from "
                            "the Orders file.  Returning to previous window.";

    // The buffer still holds the order read above. The copy fails because it looks the record up
    // again instead of relying on that buffer.
    QVERIFY(!CopyOrderRecords(d.ctx));
    QCOMPARE(d.answers.texts(), QStringList{warning});
    QCOMPARE(dumpTables(d.data.db()), before);

    d.answers.clear();
    QVERIFY(!readOrderToCopy(d.ctx));
    QCOMPARE(d.answers.texts(), QStringList{warning});
}

void TstOrderCopy::question_data() {
    QTest::addColumn<Message::Button>("answer");
    QTest::addColumn<bool>("copies");
    QTest::newRow("yes") << Message::Button::Yes << true;
    QTest::newRow("no") << Message::Button::No << false;
}

void TstOrderCopy::question() {
    QFETCH(Message::Button, answer);
    QFETCH(bool, copies);
    ScriptedAnswerer answers;
    answers.answer(answer, "Are you sure?");
    QCOMPARE(copyOrderConfirmed(), copies);
    QCOMPARE(answers.last().text, "Are you sure you want to copy this order?");
    QCOMPARE(answers.last().defaultButton, Message::Button::Yes);
}

QTEST_GUILESS_MAIN(TstOrderCopy)
#include "tst_ordercopy.moc"
