// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/orders/orderconvert.h"

#include "vtrgl/services/globals.h"
#include "vtrptd/tests/salesdata.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrptd;
using namespace vtrptd::test;

namespace {

// Invoice 12 (order 5) of 100.00 as the save left it, with an initial payment of 40.00 (p1) and
// a later payment p2 of 80.00 that went 50.00 to it and 30.00 to a manual charge c2. Its lines:
// 20 of product A, which adjusts stock, 21 of B, which does not, and 22 of C, which is no longer
// on file. Quotation 3 has a line of A too.
struct Invoice : SalesData {
    FileUse view{ctx};

    Invoice() {
        addProduct("A", "8.00");
        addProduct("B", "5.00", false);
        addOrder(3, "Q", 0);
        addOrder(5, "I", 12, "100.00", "40.00");
        addLine(20, 5, "A", "2.00", "2.00");
        addLine(21, 5, "B", "1.00", "1.00");
        addLine(22, 5, "C", "3.00");
        addLine(30, 3, "A", "4.00");
        addSerial(20, "SN-1");
        addSerial(20, "SN-2");
        addCharge(1, 12, "100.00", "10.00");
        addCharge(2, 0, "30.00", "0.00");
        addPayment(1, "40.00", "0.00");
        addPayment(2, "80.00", "0.00");
        addApplied(1, 1, "40.00");
        addApplied(2, 1, "50.00");
        addApplied(2, 2, "30.00");
        show(5);
    }

    // The invoice view holds the order in the thread's buffer and its number in Glo:OrdNum.
    void show(Long ordNum) {
        auto &orders = view.use<Orders>();
        orders.clear();
        orders.rec().OrdNum = ordNum;
        orders.get(Orders::byOrdNum);
        ctx.OrdNum = ordNum;
    }

    // "line:delivered" of every line.
    QString deliveries() {
        return rows<ItemsOrd>([](const ItemsOrdRecord &l) {
            return QString("%1:%2").arg(l.IteNum).arg(l.QTYDELIVERED.value().toString());
        });
    }
};

} // namespace

class TstOrderConvert : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void givesBackWhatTheInvoiceSaveWrote();
    void invoiceWithoutCharge();
    void failureAtAnyWriteChangesNothing();
    void refusedUnlessStillAnInvoice_data();
    void refusedUnlessStillAnInvoice();
    void twoStations();
    void question_data();
    void question();
};

void TstOrderConvert::givesBackWhatTheInvoiceSaveWrote() {
    Invoice d;
    const OrdersRecord before = d.order(5);
    const QString serials = d.serials();
    const OrdersRecord quotation = d.order(3);

    QVERIFY(ConvertInvoiceToQuote(d.ctx));
    QCOMPARE(d.answers.messages().size(), 0);
    QVERIFY(!d.data.db().inTransaction());

    OrdersRecord expected = before;
    expected.Status = "Q";
    expected.InvoiceNum = 0;
    expected.DOWNPAYMENT = money("0.00");
    QVERIFY(d.order(5) == expected); // dates, totals and notes as they were
    QVERIFY(d.ctx.file<Orders>().rec() == expected);
    QCOMPARE(globals().InvoiceNum, 12);
    QCOMPARE(d.deliveries(), "20:0.00,21:0.00,22:0.00,30:0.00");
    QCOMPARE(d.stock(), "A:10.00,B:5.00");
    QCOMPARE(d.serials(), serials);
    // The charge goes; its payments become credits; the manual charge keeps its 30.00.
    QCOMPARE(d.charges(), "2:0.00/1");
    QCOMPARE(d.payments(), "1:40.00/0,2:50.00/0");
    QCOMPARE(d.applications(), "p2>c2:30.00");
    QVERIFY(d.order(3) == quotation);
}

void TstOrderConvert::invoiceWithoutCharge() {
    Invoice d;
    d.addOrder(6, "I", 13);
    d.addLine(40, 6, "A", "1.50", "1.50");
    d.show(6);
    const QString charges = d.charges(), payments = d.payments(), rows = d.applications();

    QVERIFY(ConvertInvoiceToQuote(d.ctx));
    QCOMPARE(d.order(6).Status.str(), "Q");
    QCOMPARE(d.stock(), "A:9.50,B:5.00");
    QCOMPARE(d.charges(), charges);
    QCOMPARE(d.payments(), payments);
    QCOMPARE(d.applications(), rows);
}

// The conversion writes the order, three lines, one product, two applications, two payments
// and the charge; whichever of them fails, every file stays as it was and the view keeps the
// invoice.
void TstOrderConvert::failureAtAnyWriteChangesNothing() {
    Invoice d;
    const QString before = dumpTables(d.data.db());
    const OrdersRecord shown = d.ctx.file<Orders>().rec();
    const QString ar = "Error updating AR records (%1).  Please repair database.";
    const QStringList expected = {"Error Updating Orders File",
                                  "Error Updating Items Ordered File",
                                  "Error Products File",
                                  "Error Updating Items Ordered File",
                                  "Error Updating Items Ordered File",
                                  ar.arg("Applied"),
                                  ar.arg("Applied"),
                                  ar.arg("Payments"),
                                  ar.arg("Payments"),
                                  ar.arg("Charges")};

    QStringList told;
    for (int n = 1; n <= expected.size(); ++n) {
        d.failWrite(n);
        d.answers.clear();
        QVERIFY2(!ConvertInvoiceToQuote(d.ctx), qPrintable(QString::number(n)));
        QVERIFY(!d.data.db().inTransaction());
        QCOMPARE(dumpTables(d.data.db()), before);
        QVERIFY(d.ctx.file<Orders>().rec() == shown);
        QCOMPARE(d.answers.captions(), QStringList{"ERROR"});
        QCOMPARE(d.answers.last().icon, Message::Icon::Exclamation);
        told.append(d.answers.last().text);
    }
    QCOMPARE(told, expected);

    // Nothing of the failed attempts stays behind: the stock comes back once.
    d.failWrite(0);
    QVERIFY(ConvertInvoiceToQuote(d.ctx));
    QCOMPARE(d.stock(), "A:10.00,B:5.00");
    QCOMPARE(d.charges(), "2:0.00/1");
}

void TstOrderConvert::refusedUnlessStillAnInvoice_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("invoiceNum");
    QTest::addColumn<int>("ordNum");
    QTest::addColumn<QString>("told");
    const QString noInvoice = "This order is no longer an invoice.  Nothing was changed.";
    QTest::newRow("a quotation") << "Q" << 0 << 6 << noInvoice;
    QTest::newRow("an invoice without its number") << "I" << 0 << 6 << noInvoice;
    QTest::newRow("a quotation that kept a number") << "Q" << 13 << 6 << noInvoice;
    QTest::newRow("the order is gone") << "I" << 13 << 99 << "Error getting current order";
}

void TstOrderConvert::refusedUnlessStillAnInvoice() {
    QFETCH(QString, status);
    QFETCH(int, invoiceNum);
    QFETCH(int, ordNum);
    QFETCH(QString, told);
    Invoice d;
    d.addOrder(6, status, invoiceNum);
    d.addLine(40, 6, "A", "1.00");
    d.addCharge(3, 13, "100.00", "100.00");
    d.show(6);
    d.ctx.OrdNum = ordNum;
    const QString before = dumpTables(d.data.db());
    const OrdersRecord shown = d.ctx.file<Orders>().rec();

    QVERIFY(!ConvertInvoiceToQuote(d.ctx));
    QCOMPARE(d.answers.texts(), QStringList{told});
    QCOMPARE(dumpTables(d.data.db()), before);
    QVERIFY(d.ctx.file<Orders>().rec() == shown);
}

// Two stations show the same invoice: while one converts the other cannot start, and once the
// first is done the second is refused; the stock comes back once.
void TstOrderConvert::twoStations() {
    Invoice d;
    auto otherDb = d.data.openStation();
    QVERIFY(otherDb);
    ThreadContext other(*otherDb);
    FileUse otherView(other);
    auto &otherOrders = otherView.use<Orders>();
    otherOrders.rec().OrdNum = 5;
    QCOMPARE(otherOrders.get(Orders::byOrdNum), Condition::Ok);
    other.OrdNum = 5;
    const QString before = dumpTables(d.data.db());
    {
        Transaction converting(*otherDb);
        QVERIFY(converting.started());
        QVERIFY(!ConvertInvoiceToQuote(d.ctx));
        QCOMPARE(d.answers.texts(), QStringList{"Files cannot be locked"});
    }
    QCOMPARE(dumpTables(d.data.db()), before);

    d.answers.clear();
    QVERIFY(ConvertInvoiceToQuote(other));
    QVERIFY(!ConvertInvoiceToQuote(d.ctx));
    QCOMPARE(d.answers.texts(),
             QStringList{"This order is no longer an invoice.  Nothing was changed."});
    QCOMPARE(d.stock(), "A:10.00,B:5.00");
    QCOMPARE(d.payments(), "1:40.00/0,2:50.00/0");
}

void TstOrderConvert::question_data() {
    QTest::addColumn<Message::Button>("answer");
    QTest::addColumn<bool>("converts");
    QTest::newRow("yes") << Message::Button::Yes << true;
    QTest::newRow("no") << Message::Button::No << false;
}

void TstOrderConvert::question() {
    QFETCH(Message::Button, answer);
    QFETCH(bool, converts);
    ScriptedAnswerer answers;
    answers.answer(answer, "Convert back to Quote");
    QCOMPARE(convertToQuoteConfirmed(), converts);
    const Message asked = answers.last();
    QCOMPARE(asked.defaultButton, Message::Button::No);
    QCOMPARE(asked.icon, Message::Icon::Question);
    QVERIFY(asked.text.endsWith("customer credits.|Do you want to Continue?"));
}

QTEST_GUILESS_MAIN(TstOrderConvert)
#include "tst_orderconvert.moc"
