// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Orders, lines, serial numbers, stock and receivables written straight through the store, as
// the order save and the payment window leave them, for the tests of the sales documents.

#include "vtrgl/records/records.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"

#include <QStringList>
#include <QTest>

namespace vtrptd::test {

using namespace vtrgl;
using namespace vtrgl::test;

// A fresh data folder, a list's thread on it and the scripted answerer. Rows are written and
// read back through the folder's own file context, as a second window would.
struct SalesData {
    TempData data;
    ThreadContext ctx{data.db()};
    ScriptedAnswerer answers;

    template <class F> File<F> &file() {
        File<F> &f = data.context().file<F>();
        if (!f.isOpen())
            f.open();
        return f;
    }

    void addProduct(const QString &part, const QString &onHand, bool adjustStock = true) {
        auto &f = file<Products>();
        f.clear();
        f.rec().PartNum = part;
        f.rec().Description = "product " + part;
        f.rec().OnHand = money(onHand);
        f.rec().ADJUSTSTOCK = adjustStock ? 1 : 0;
        QCOMPARE(f.add(), Condition::Ok);
    }

    // An order of "acme" with distinct values in the fields a copy or conversion keeps.
    OrdersRecord &addOrder(Long ordNum, const QString &status, Long invoiceNum,
                           const QString &total = "100.00", const QString &downPayment = "0.00") {
        auto &f = file<Orders>();
        f.clear();
        OrdersRecord &o = f.rec();
        o.OrdNum = ordNum;
        o.Status = status;
        o.InvoiceNum = invoiceNum;
        o.ENTRYDATE = 80000;
        o.LASTMODDATE = 80001;
        o.OrdDate = 80002;
        o.CustName = "acme";
        o.BILLTO = "acme head office";
        o.REFERENCE = "order " + QString::number(ordNum);
        o.PONUM = "PO-7";
        o.PRICECLASS = "2";
        o.SLSTAXRATE1 = Decimal::fromString(u"8.2500", 4);
        o.LISTSUB = money(total);
        o.TOTAL = money(total);
        o.DOWNPAYMENT = money(downPayment);
        o.Notes = "deliver to the back door";
        [&] { QCOMPARE(f.add(), Condition::Ok); }();
        return o;
    }

    void addLine(Long iteNum, Long ordNum, const QString &part, const QString &qty,
                 const QString &delivered = "0.00") {
        auto &f = file<ItemsOrd>();
        f.clear();
        f.rec().IteNum = iteNum;
        f.rec().OrdNum = ordNum;
        f.rec().PartNum = part;
        f.rec().DESCRIPTION = "product " + part;
        f.rec().QTY = money(qty);
        f.rec().QTYDELIVERED = money(delivered);
        f.rec().PRICE = Decimal::fromString(u"12.5000", 4);
        f.rec().TOTAL = money(qty) * Decimal::fromString(u"12.5000", 4);
        f.rec().DUEDATE = 80010;
        f.rec().Comments = "line " + QString::number(iteNum);
        QCOMPARE(f.add(), Condition::Ok);
    }

    void addSerial(Long iteNum, const QString &serial) {
        auto &f = file<Serials>();
        f.clear();
        f.rec().IteNum = iteNum;
        f.rec().SerialNumber = serial;
        QCOMPARE(f.add(), Condition::Ok);
    }

    void addCharge(Long id, Long invoiceNum, const QString &amount, const QString &unpaid) {
        auto &f = file<Charges>();
        f.clear();
        f.rec().Id = id;
        f.rec().Customer = "acme";
        f.rec().InvoiceNum = invoiceNum;
        f.rec().Date = 80002;
        f.rec().REASON = invoiceNum ? QString("Invoice %1").arg(invoiceNum) : QString("manual");
        f.rec().AMOUNT = money(amount);
        f.rec().UNPAIDBAL = money(unpaid);
        f.rec().Paid = money(unpaid) == money("0") ? 1 : 0;
        QCOMPARE(f.add(), Condition::Ok);
    }

    void addPayment(Long id, const QString &amount, const QString &unapplied) {
        auto &f = file<Payments>();
        f.clear();
        f.rec().Id = id;
        f.rec().Customer = "acme";
        f.rec().Method = "Cash";
        f.rec().AMOUNT = money(amount);
        f.rec().UNAPPAMT = money(unapplied);
        f.rec().Applied = money(unapplied) == money("0") ? 1 : 0;
        QCOMPARE(f.add(), Condition::Ok);
    }

    void addApplied(Long payId, Long chgId, const QString &amount) {
        auto &f = file<Applied>();
        f.clear();
        f.rec().PayId = payId;
        f.rec().ChgId = chgId;
        f.rec().AMOUNT = money(amount);
        QCOMPARE(f.add(), Condition::Ok);
    }

    // The stored order.
    OrdersRecord order(Long ordNum) {
        auto &f = file<Orders>();
        f.clear();
        f.rec().OrdNum = ordNum;
        [&] { QCOMPARE(f.get(Orders::byOrdNum), Condition::Ok); }();
        return f.rec();
    }

    // Every record of a file in the order it was added, one text each.
    template <class F, class Show> QString rows(Show show) {
        auto &f = file<F>();
        QStringList out;
        f.setPhysical();
        while (f.next() == Condition::Ok)
            out.append(show(f.rec()));
        return out.join(u',');
    }
    // "part:on hand" of every product.
    QString stock() {
        return rows<Products>([](const ProductsRecord &p) {
            return p.PartNum.str() + u':' + p.OnHand.value().toString();
        });
    }
    // "id:unpaid/paid" of every charge.
    QString charges() {
        return rows<Charges>([](const ChargesRecord &c) {
            return QString("%1:%2/%3").arg(c.Id).arg(c.UNPAIDBAL.value().toString()).arg(c.Paid);
        });
    }
    // "id:unapplied/applied" of every payment.
    QString payments() {
        return rows<Payments>([](const PaymentsRecord &p) {
            return QString("%1:%2/%3").arg(p.Id).arg(p.UNAPPAMT.value().toString()).arg(p.Applied);
        });
    }
    // "p1>c1:40.00" of every application.
    QString applications() {
        return rows<Applied>([](const AppliedRecord &a) {
            return QString("p%1>c%2:%3").arg(a.PayId).arg(a.ChgId).arg(a.AMOUNT.value().toString());
        });
    }
    // "serial@line" of every serial number.
    QString serials() {
        return rows<Serials>([](const SerialsRecord &s) {
            return QString("%1@%2").arg(s.SerialNumber.str()).arg(s.IteNum);
        });
    }

    // Makes the n-th write to any record file of a transaction fail (0: none); the count goes
    // back with the rollback, so each attempt counts from 1.
    void failWrite(int n) {
        Database &db = data.db();
        if (db.exec("SELECT 1 FROM sqlite_master WHERE name = 'trap'").rows.isEmpty()) {
            QVERIFY(db.exec("CREATE TABLE trap(n INTEGER, fail INTEGER)").status.ok());
            QVERIFY(db.exec("INSERT INTO trap VALUES (0, 0)").status.ok());
            for (const FileDef *def : allFileDefs()) {
                if (def->isAlias())
                    continue;
                for (const char *op : {"INSERT", "UPDATE", "DELETE"}) {
                    const QString trigger =
                        QString("CREATE TRIGGER \"trap_%1_%2\" BEFORE %2 ON \"%1\" BEGIN "
                                "UPDATE trap SET n = n + 1; "
                                "SELECT RAISE(ABORT, 'refused') FROM trap WHERE n = fail; END")
                            .arg(def->table, op);
                    QVERIFY2(db.exec(trigger).status.ok(), qPrintable(trigger));
                }
            }
        }
        QVERIFY(db.exec("UPDATE trap SET n = 0, fail = ?", {n}).status.ok());
    }
};

} // namespace vtrptd::test
