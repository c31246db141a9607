// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/orders/orderqueues.h"
#include "vtrptd/orders/ordersave.h"

#include "vtrgl/records/records.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/ledgercheck.h"
#include "vtrgl/tests/support/stationprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <iostream>
#include <memory>
#include <qcoro/qcorotask.h>
#include <string>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtrptd;

namespace {

constexpr int stationCount = 8;

// How long the stations save invoices: VTR_STATION_SECONDS, 60 when unset (CTest sets less).
int savingSeconds() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VTR_STATION_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 60;
}

// The user of a station: leaves the proposed invoice number, reads the dialog for a moment
// (long enough for another station to take the number), and pays 4.00 down on every third
// invoice.
class Clerk final : public SaveOrderDialogs {
public:
    Long proposed = 0; // in the last dialog
    bool lastPaid = false;
    QCoro::Task<Response> SaveInvoiceForm(ThreadContext &, InvoiceDetails &details) override {
        proposed = details.invoiceNum;
        QThread::msleep(QRandomGenerator::global()->bounded(5, 30));
        lastPaid = ++m_invoices % 3 == 0;
        details.downPayment = money(lastPaid ? "4.00" : "0.00");
        co_return Response::Completed;
    }
    QCoro::Task<Response> PostInvoicePayment(ThreadContext &, PaymentsRecord &) override {
        co_return Response::Completed;
    }

private:
    int m_invoices = 0;
};

// Counts the boxes a station shows and answers each as a user would: its default button.
class Boxes final : public MessageService {
public:
    Boxes()
        : m_previous(MessageService::setCurrent(this)) {}
    ~Boxes() override { MessageService::setCurrent(m_previous); }
    int show(const Message &message) override {
        // A transaction that cannot start within its wait under this load is the specified
        // refusal, not a numbering fault; it is counted apart.
        if (message.text.contains(u"Duplicate Invoice Number"))
            ++duplicates;
        else if (message.text == u"Files cannot be locked")
            ++lockWaits;
        else
            ++others;
        std::cerr << "box: " << message.text.toStdString() << std::endl;
        return code(message.answerByDefault());
    }
    int duplicates = 0;
    int lockWaits = 0;
    int others = 0;

private:
    MessageService *m_previous;
};

// A station: "open PASSWORD", then "invoice SECONDS CUSTOMER" saves new invoices of one
// widget for CUSTOMER, each a new order, until SECONDS have passed, and answers
// "completed notCompleted duplicateBoxes renumbered lockWaitBoxes otherBoxes paid"
// (renumbered: saved under another number than the one proposed, which another station had
// taken meanwhile; paid: completed with a down payment).
int runStation(const QString &folder) {
    Database db;
    std::unique_ptr<ThreadContext> ctx;
    std::unique_ptr<FileUse> form;
    std::string line;
    const auto answer = [](const QString &text) { std::cout << text.toStdString() << std::endl; };
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(u' ');
        const QString customer = words.mid(2).join(u' ');
        const QString command = words.value(0);
        if (command == u"open") {
            const Status s = db.open(folder, words.value(1));
            ctx = std::make_unique<ThreadContext>(db, QStringLiteral("Station"));
            form = std::make_unique<FileUse>(*ctx);
            form->use<Orders>();
            form->use<Defaults>();
            form->use<Products>();
            GETCOMPANYDEFAULTS(*ctx, 1);
            answer(QString::number(number(s.condition)));
        } else if (command == u"invoice") {
            Boxes boxes;
            Clerk clerk;
            int completed = 0;
            int notCompleted = 0;
            int renumbered = 0;
            int paid = 0;
            QElapsedTimer running;
            running.start();
            while (running.elapsed() < words.value(1).toLongLong() * 1000) {
                QList<OrderLineQueueEntry> lines(1);
                OrderLineQueueEntry &widget = lines.first();
                widget.PARTNUM = "WIDGET";
                widget.QTY = money("1.00");
                widget.PRICE = Decimal::fromString(u"10", 4);
                widget.TOTAL = money("10.00");
                widget.TRACKSERIAL = "NO";
                widget.POSITION = 1;
                QList<SerialQueueEntry> serials;
                File<Orders> &orders = ctx->file<Orders>();
                orders.clear();
                orders.rec().Status = "Q";
                orders.rec().CustName = customer;
                orders.rec().TOTAL = money("10.00");
                const Long saved = Long(QCoro::waitFor(
                    SaveOrder(*ctx, clerk, OrderKind::Invoice, Request::Insert, {lines, serials})));
                ++(saved == 1 ? completed : notCompleted);
                if (saved == 1 && orders.rec().InvoiceNum != clerk.proposed)
                    ++renumbered;
                if (saved == 1 && clerk.lastPaid)
                    ++paid;
            }
            answer(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(completed)
                       .arg(notCompleted)
                       .arg(boxes.duplicates)
                       .arg(renumbered)
                       .arg(boxes.lockWaits)
                       .arg(boxes.others)
                       .arg(paid));
        } else if (command == u"quit") {
            break;
        } else {
            answer(QStringLiteral("?"));
        }
    }
    return 0;
}

// A shop of one counted widget, a customer per station and no credit-limit test.
void setUpShop(FileContext &files) {
    auto &def = openedFile<Defaults>(files);
    def.clear();
    def.rec().CompanyNum = 1;
    def.rec().CREDITLIMIT = "I";
    def.rec().DEFAULTTOAR = 1;
    QCOMPARE(def.add(), Condition::Ok);
    auto &product = openedFile<Products>(files);
    product.clear();
    product.rec().PartNum = "WIDGET";
    product.rec().ADJUSTSTOCK = 1;
    product.rec().OnHand = money("0.00");
    QCOMPARE(product.add(), Condition::Ok);
    auto &customers = openedFile<Customer>(files);
    for (int i = 1; i <= stationCount; ++i) {
        customers.clear();
        customers.rec().Name = QStringLiteral("Station %1").arg(i);
        QCOMPARE(customers.add(), Condition::Ok);
    }
    openedFile<Orders>(files);
    openedFile<ItemsOrd>(files);
    openedFile<Serials>(files);
    openedFile<Charges>(files);
    openedFile<Payments>(files);
    openedFile<Applied>(files);
}

} // namespace

class TstInvoiceStations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eightStationsInvoicing();
};

// Eight stations save invoices under the proposed numbers at once: none is asked about a
// duplicate number, every invoice is there under a number of its own with its charge, and the
// ledger holds together.
void TstInvoiceStations::eightStationsInvoicing() {
    TempData data;
    QVERIFY(data.ok());
    setUpShop(data.context());
    if (QTest::currentTestFailed())
        return;
    const int seconds = savingSeconds();

    std::vector<std::unique_ptr<StationProcess>> stations;
    for (int i = 0; i < stationCount; ++i)
        stations.push_back(std::make_unique<StationProcess>(data));
    for (const auto &station : stations)
        QCOMPARE(station->answer(), "0");
    for (int i = 0; i < stationCount; ++i)
        stations.at(i)->send(QStringLiteral("invoice %1 Station %2").arg(seconds).arg(i + 1));
    QMap<QString, int> saved; // by customer
    int total = 0;
    int paid = 0;
    int duplicates = 0;
    int renumbered = 0;
    int lockWaits = 0;
    for (int i = 0; i < stationCount; ++i) {
        const QStringList counts = stations.at(i)->answer(seconds + 120).split(u' ');
        QCOMPARE(counts.size(), 7);
        // A save not made is one the writer's lock wait refused, and said so.
        QCOMPARE(counts.at(1), counts.at(4));
        QCOMPARE(counts.at(5), "0");
        saved[QStringLiteral("Station %1").arg(i + 1)] = counts.at(0).toInt();
        total += counts.at(0).toInt();
        duplicates += counts.at(2).toInt();
        renumbered += counts.at(3).toInt();
        lockWaits += counts.at(4).toInt();
        paid += counts.at(6).toInt();
    }
    qInfo("%d stations, %d s: %d invoices, %d of them saved under another number than proposed, "
          "%d duplicate boxes, %d saves refused by the lock wait",
          stationCount, seconds, total, renumbered, duplicates, lockWaits);
    QCOMPARE(duplicates, 0);
    QVERIFY(total > 0);

    // Every invoice under a number of its own, 1 to the count without a gap, with its charge.
    auto &orders = openedFile<Orders>(data.context());
    auto &charges = openedFile<Charges>(data.context());
    QMap<QString, int> found;
    Long expected = 0;
    orders.set(Orders::byInvoiceNum);
    while (orders.next() == Condition::Ok) {
        const OrdersRecord order = orders.rec();
        QCOMPARE(order.InvoiceNum, ++expected);
        QCOMPARE(order.Status.str(), QString("I"));
        ++found[order.CustName.str()];
        charges.clear();
        charges.rec().InvoiceNum = order.InvoiceNum;
        QCOMPARE(charges.get(Charges::byInvoiceNum), Condition::Ok);
        QCOMPARE(charges.rec().Customer.str(), order.CustName.str());
        QCOMPARE(charges.rec().AMOUNT.value().toString(), QString("10.00"));
    }
    QCOMPARE(found, saved);
    QCOMPARE(charges.records(), qint64(total));
    QCOMPARE(openedFile<Payments>(data.context()).records(), qint64(paid));

    auto &products = openedFile<Products>(data.context());
    products.clear();
    products.rec().PartNum = "WIDGET";
    QCOMPARE(products.get(Products::byPartNum), Condition::Ok);
    QCOMPARE(products.rec().OnHand.value().toString(), QString::number(-total) + ".00");
    QCOMPARE(ledgerFaults(data.context()), QStringList());
}

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (isStation(argc, argv))
        return runStation(QString::fromLocal8Bit(argv[2]));
    TstInvoiceStations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_invoicestations.moc"
