// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/orders/serialsearch.h"

#include "vtrptd/orders/orderconvert.h"
#include "vtrptd/tests/salesdata.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrptd;
using namespace vtrptd::test;

namespace {

// Invoices 12 (order 5) and 13 (order 6) both sold serial number SN-100, in different letter
// case; quotation 7 has one on its line, and one serial number's line is gone.
struct Sold : SalesData {
    Sold() {
        addProduct("A", "0.00");
        addOrder(5, "I", 12);
        addOrder(6, "I", 13);
        addOrder(7, "Q", 0);
        addLine(20, 5, "A", "2.00", "2.00");
        addLine(30, 6, "B", "1.00", "1.00");
        addLine(40, 7, "A", "1.00");
        addSerial(30, "sn-100");
        addSerial(20, "SN-100");
        addSerial(20, "ab-7");
        addSerial(40, "QS-1");
        addSerial(99, "AA-1");
    }

    // "serial part invoice#" of every row from where `rows` stands.
    QString read(InvoiceSerialRows &rows) {
        // Anything but Ok ends the loop, so a read error looks like the end of the list and shows
        // up as missing rows in the comparison.
        QStringList out;
        while (rows.next() == Condition::Ok)
            out.append(shown());
        return out.join(u',');
    }
    // next() hands back no row; it leaves the matching serial, line and order records current in
    // ctx, and they are read from there.
    QString shown() {
        return QString("%1 %2 %3")
            .arg(ctx.file<Serials>().rec().SerialNumber.str(),
                 ctx.file<ItemsOrd>().rec().PartNum.str())
            .arg(ctx.file<Orders>().rec().InvoiceNum);
    }
};

} // namespace

class TstSerialSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsInvoicedSerialNumbers();
    void locates_data();
    void locates();
    void convertedInvoiceLeavesTheList();
};

void TstSerialSearch::listsInvoicedSerialNumbers() {
    Sold d;
    InvoiceSerialRows rows(d.ctx);
    QVERIFY(rows.ok());
    QCOMPARE(rows.set(), Condition::Ok);
    QCOMPARE(d.read(rows), "ab-7 A 12,SN-100 A 12,sn-100 B 13");
    // A second set() after the list ran out must start over, so next() gives ab-7 again, whose
    // order 5 supplies the customer and date.
    QCOMPARE(rows.set(), Condition::Ok);
    QCOMPARE(rows.next(), Condition::Ok);
    QCOMPARE(d.ctx.file<Orders>().rec().CustName.str(), "acme");
    QCOMPARE(d.ctx.file<Orders>().rec().OrdDate, 80002);
}

void TstSerialSearch::locates_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("invoice"); // found for exactly the typed serial number; 0 none
    QTest::newRow("lower case") << "sn-100"
                                << "SN-100 A 12,sn-100 B 13" << 12;
    // A prefix is enough to place the list, but finding an invoice needs the whole serial number,
    // hence 0.
    QTest::newRow("mixed case prefix") << "Sn"
                                       << "SN-100 A 12,sn-100 B 13" << 0;
    QTest::newRow("upper case of a lower-case serial") << "AB-7"
                                                       << "ab-7 A 12,SN-100 A 12,sn-100 B 13" << 12;
    QTest::newRow("a quotation's serial is passed by") << "QS-1"
                                                       << "SN-100 A 12,sn-100 B 13" << 0;
    // SN-100 and 14 blanks fill the 20 characters, so "tail" falls off and the rest matches
    // SN-100.
    QTest::newRow("cut to the key's 20 characters") << "SN-100" + QString(14, u' ') + "tail"
                                                    << "SN-100 A 12,sn-100 B 13" << 12;
}

void TstSerialSearch::locates() {
    QFETCH(QString, typed);
    QFETCH(QString, rows);
    QFETCH(int, invoice);
    Sold d;
    {
        // The inner block destroys this search before findInvoiceBySerial works on the same ctx.
        InvoiceSerialRows search(d.ctx);
        QCOMPARE(search.locate(typed), Condition::Ok);
        QCOMPARE(d.read(search), rows);
    }
    QCOMPARE(findInvoiceBySerial(d.ctx, typed), invoice != 0);
    if (invoice)
        QCOMPARE(d.ctx.file<Orders>().rec().InvoiceNum, invoice);
}

void TstSerialSearch::convertedInvoiceLeavesTheList() {
    Sold d;
    FileUse view(d.ctx);
    view.use<Orders>();
    // The conversion takes its order from ctx.OrdNum; order 6 is invoice 13, which carried sn-100.
    d.ctx.OrdNum = 6;
    QVERIFY(ConvertInvoiceToQuote(d.ctx));
    InvoiceSerialRows rows(d.ctx);
    QCOMPARE(rows.set(), Condition::Ok);
    QCOMPARE(d.read(rows), "ab-7 A 12,SN-100 A 12");
    // The same serial number is still found, now through invoice 12 alone.
    QVERIFY(findInvoiceBySerial(d.ctx, "SN-100"));
    QCOMPARE(d.ctx.file<Orders>().rec().InvoiceNum, 12);
}

QTEST_GUILESS_MAIN(TstSerialSearch)
#include "tst_serialsearch.moc"
