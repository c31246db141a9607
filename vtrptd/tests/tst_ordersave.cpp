// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/orders/orderentry.h"
#include "vtrptd/orders/orderqueues.h"
#include "vtrptd/orders/ordersave.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/custbalance.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/ledgercheck.h"
#include "vtrgl/tests/support/scriptedanswerer.h"

#include <QTest>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtrptd;

namespace {

// Drives the order save end to end against a temporary data folder and compares what is left on
// file, in the form and on screen with expected texts. A Shop owns the data, the scripted message
// answers and the transaction watch; one or more Stations on it hold an order buffer, its lines
// and serial numbers, and scripted dialogs. A test fills a Station, calls save, then reads the
// files back through the Shop as one string per record. A Shop has to exist before a Station,
// because the Station reads the company record while it is being built.
constexpr Long invoiceDate = 80100;

// Every record of a file in key order, one text each.
template <class F, class Show> QStringList rows(FileContext &files, Show show, int key = 0) {
    // The loop stops at the first condition other than Ok, so an empty file gives an empty list.
    // The texts come in the order of the chosen key, not of entry: with the default key the
    // products list as LABOUR, WIDGET although WIDGET is added first.
    QStringList out;
    auto &f = openedFile<F>(files);
    f.set(key);
    while (f.next() == Condition::Ok)
        out.append(show(f.rec()));
    return out;
}

// The save's two windows as a test drives them: OK unless told otherwise, after `fillInvoice`
// and `fillPayment` had their say; what the windows were shown is kept.
class Dialogs final : public SaveOrderDialogs {
public:
    std::function<bool(InvoiceDetails &)> fillInvoice = [](InvoiceDetails &) { return true; };
    std::function<bool(PaymentsRecord &)> fillPayment = [](PaymentsRecord &) { return true; };
    QList<InvoiceDetails> invoicesShown;
    QList<PaymentsRecord> paymentsShown;
    QStringList steps;
    std::function<void(const QString &)> onStep;
    int open = 0; // the "Saving....." window

    // The details are copied into invoicesShown before fillInvoice runs, so the list holds what
    // the save proposed and not what the test typed. It also means the list already counts the
    // current showing when the callback is called, which a callback can use to tell the first
    // showing from a retry.
    QCoro::Task<Response> SaveInvoiceForm(ThreadContext &, InvoiceDetails &details) override {
        invoicesShown.append(details);
        co_return fillInvoice(details) ? Response::Completed : Response::Cancelled;
    }
    // Keeps the payment as the save primed it, before fillPayment changes it, in the same way as
    // SaveInvoiceForm. A false from the callback stands for the user cancelling.
    QCoro::Task<Response> PostInvoicePayment(ThreadContext &, PaymentsRecord &payment) override {
        paymentsShown.append(payment);
        co_return fillPayment(payment) ? Response::Completed : Response::Cancelled;
    }
    void showStep(const QString &step) override {
        // Repeats in a row are kept once, so two lines without serial numbers between them leave a
        // single entry. onStep is still called for each repeat, so a callback that must act once
        // has to remember that it did.
        if (steps.isEmpty() || steps.constLast() != step)
            steps.append(step);
        open = 1;
        if (onStep)
            onStep(step);
    }
    void endSteps() override { open = 0; }
};

// Notes every message box shown while the station's transaction is still open.
class TransactionWatch final : public MessageService {
public:
    // Puts itself in front of the message service that is current at this moment and keeps that
    // one to forward to. The destructor puts it back, so watches and services must be taken down
    // in the reverse order of their setup.
    explicit TransactionWatch(Database &db)
        : m_db(db)
        , m_inner(MessageService::setCurrent(this)) {}
    ~TransactionWatch() override { MessageService::setCurrent(m_inner); }
    // Counts first and then forwards, so the scripted answer still reaches the caller and a test
    // goes on as usual; the count is judged in cleanup. Just the one database given to the
    // constructor is looked at, not that of a second station.
    int show(const Message &message) override {
        if (m_db.inTransaction())
            ++shownInTransaction;
        return m_inner->show(message);
    }
    int shownInTransaction = 0;

private:
    Database &m_db;
    MessageService *m_inner;
};

// One station's order form: its thread with the form's files open, the company record in the
// Defaults buffer, and its own lines and serial numbers.
struct Station {
    // The order of these members matters: form is built from ctx, so ctx has to come first, and it
    // is also destroyed last.
    ThreadContext ctx;
    FileUse form{ctx};
    Dialogs dialogs;
    QList<OrderLineQueueEntry> lines;
    QList<SerialQueueEntry> serials;

    // Company record 1 must be on file by now, which the Shop constructor sees to. The three files
    // stay open as long as the Station lives.
    explicit Station(Database &db)
        : ctx(db) {
        form.use<Orders>();
        form.use<Defaults>();
        form.use<Products>();
        GETCOMPANYDEFAULTS(ctx, 1);
    }
    // This is the live buffer of the Orders file, which the save itself changes. A test that wants
    // to compare before and after has to take a copy of the record, not a reference.
    OrdersRecord &order() { return ctx.file<Orders>().rec(); }

    // Starts a fresh order by emptying both lists and the whole record buffer, so nothing of an
    // earlier order, its number included, is carried over. The dates are 80000, distinct from
    // invoiceDate, so that a test can see whether the invoice took the date of the dialog. The
    // total is given by the caller and not worked out from the lines.
    void newQuote(const QString &customer, const QString &total) {
        lines.clear();
        serials.clear();
        ctx.file<Orders>().clear();
        order().Status = "Q";
        order().CustName = customer;
        order().ENTRYDATE = 80000;
        order().OrdDate = 80000;
        order().TOTAL = money(total);
        order().Notes = "Deliver to the back door";
    }
    // Adds a line the way the form holds it before a save: it has a position, but its ITENUM is
    // left for the save to fill. Giving serial numbers is what makes the line a tracked one; their
    // count need not match the quantity. The cost of 4 differs from the 5.5 of the Shop's
    // products, so the cost found on file tells which of the two was used.
    void addLine(const QString &part, const QString &qty, const QStringList &numbers = {}) {
        OrderLineQueueEntry e;
        e.PARTNUM = part;
        e.DESCRIPTION = part.toLower();
        e.QTY = money(qty);
        e.PRICE = Decimal::fromString(u"10", 4);
        e.TOTAL = money(qty);
        e.COST = Decimal::fromString(u"4", 4);
        e.TRACKSERIAL = numbers.isEmpty() ? "NO" : "YES";
        // One more than the highest position in use, not the list's size plus one, so a position
        // stays unique even after a line was taken out: with positions 1 and 3 the next is 4.
        Long position = 0;
        for (const auto &l : lines)
            position = std::max(position, l.POSITION);
        e.POSITION = position + 1;
        lines.append(e);
        for (const QString &n : numbers) {
            SerialQueueEntry s;
            s.SERIALNUMBER = n;
            // A serial number is tied to its line by position, since an unsaved line has no line
            // number yet.
            s.ITEQNUM = e.POSITION;
            serials.append(s);
        }
    }
    // The order as the quotation list hands it to the form for a change.
    void loadOrder(Long ordNum) {
        // The record is fetched by its number into the cleared buffer, then its lines and serial
        // numbers are read into the two lists. A failed check here leaves just this helper: the
        // test is marked as failed, but the caller carries on.
        auto &orders = ctx.file<Orders>();
        orders.clear();
        orders.rec().OrdNum = ordNum;
        QCOMPARE(orders.get(Orders::byOrdNum), Condition::Ok);
        QVERIFY(LoadOrderLines(ctx, ordNum, {lines, serials}).ok());
    }
    // Runs the save coroutine to its end and gives its response as a number: the tests expect 1
    // for a save that was made and 2 for one that was not. The tests pass request 1 for an order
    // that is not on file and 2 for one that is. The lists are handed over so that the save can
    // write line numbers back into them.
    Long save(bool invoice, Long request) {
        const OrderKind kind = invoice ? OrderKind::Invoice : OrderKind::Quotation;
        return Long(
            QCoro::waitFor(SaveOrder(ctx, dialogs, kind, Request(request), {lines, serials})));
    }
    // The numbers of the lines on file, in list order, as opposed to their positions in the form.
    QList<Long> lineNumbers() const {
        QList<Long> out;
        for (const auto &l : lines)
            out.append(l.ITENUM);
        return out;
    }
};

// A data folder with the company record, two customers and two products: WIDGET is counted
// (on hand 10), LABOUR is not (on hand 0).
struct Shop {
    // The order of these three matters. The watch needs the database of data and has to wrap the
    // message service in use once answers exists; on the way out it goes first and restores that
    // service while it is still alive.
    TempData data;
    ScriptedAnswerer answers;
    TransactionWatch watch{data.db()};

    explicit Shop(const QString &policy = "I") {
        auto &def = openedFile<Defaults>(files());
        def.clear();
        def.rec().CompanyNum = 1;
        def.rec().COMPANYNAME = "Acme Supply";
        def.rec().CREDITLIMIT = policy;
        def.rec().DEFAULTTOAR = 1;
        def.rec().UPDATECOSTSATINV = 1;
        QCOMPARE(def.add(), Condition::Ok);
        addCustomer("Acme Tools", "1000.00");
        addCustomer("Beta Works", "1000.00");
        addProduct("WIDGET", 1, "10.00");
        addProduct("LABOUR", 0, "0.00");
    }
    FileContext &files() { return data.context(); }

    // Clearing first keeps the fields of the customer added before out of the new record, as the
    // buffer is shared by successive calls.
    void addCustomer(const QString &name, const QString &limit) {
        auto &f = openedFile<Customer>(files());
        f.clear();
        f.rec().Name = name;
        f.rec().CREDITLIMIT = money(limit);
        QCOMPARE(f.add(), Condition::Ok);
    }
    // The adjust flag decides whether an invoice lowers the stock: 3 widgets take WIDGET from
    // 10.00 to 7.00, while 2 hours of LABOUR leave it at 0.00.
    void addProduct(const QString &part, Byte adjust, const QString &onHand) {
        auto &f = openedFile<Products>(files());
        f.clear();
        f.rec().PartNum = part;
        f.rec().COST = Decimal::fromString(u"5.5", 4);
        f.rec().ADJUSTSTOCK = adjust;
        f.rec().OnHand = money(onHand);
        QCOMPARE(f.add(), Condition::Ok);
    }

    // The number after inv is 0 for an order that was not invoiced. Amounts are printed with their
    // decimals, so the expected texts need dp0.00 and not dp0.
    QStringList orders() {
        return rows<Orders>(files(), [](const OrdersRecord &o) {
            return QString("o%1 %2 inv%3 %4 date%5 po'%6' dp%7 '%8'")
                .arg(o.OrdNum)
                .arg(o.Status.str())
                .arg(o.InvoiceNum)
                .arg(o.CustName.str())
                .arg(o.OrdDate)
                .arg(o.PONUM.str(), o.DOWNPAYMENT.value().toString(), o.Notes.str());
        });
    }
    QStringList lines() {
        return rows<ItemsOrd>(files(), [](const ItemsOrdRecord &i) {
            return QString("i%1 o%2 %3 %4 cost%5")
                .arg(i.IteNum)
                .arg(i.OrdNum)
                .arg(i.PartNum.str(), i.QTY.value().toString(), i.COST.value().toString());
        });
    }
    QStringList serials() {
        return rows<Serials>(files(), [](const SerialsRecord &s) {
            return QString("i%1:%2").arg(s.IteNum).arg(s.SerialNumber.str());
        });
    }
    QStringList stock() {
        return rows<Products>(files(), [](const ProductsRecord &p) {
            return QString("%1 %2").arg(p.PartNum.str(), p.OnHand.value().toString());
        });
    }
    // The two amounts are the charge and what is still unpaid of it: 80.00/50.00 is a charge of
    // 80.00 with 30.00 settled.
    QStringList charges() {
        return rows<Charges>(files(), [](const ChargesRecord &c) {
            return QString("c%1 %2 inv%3 %4/%5 paid%6 date%7 '%8'")
                .arg(c.Id)
                .arg(c.Customer.str())
                .arg(c.InvoiceNum)
                .arg(c.AMOUNT.value().toString(), c.UNPAIDBAL.value().toString())
                .arg(c.Paid)
                .arg(c.Date)
                .arg(c.REASON.str());
        });
    }
    // The two amounts are the payment and what is not yet applied of it, so 30.00/0.00 is a
    // payment wholly used up.
    QStringList payments() {
        return rows<Payments>(files(), [](const PaymentsRecord &p) {
            return QString("p%1 %2 %3/%4 applied%5 %6 '%7' date%8")
                .arg(p.Id)
                .arg(p.Customer.str(), p.AMOUNT.value().toString(), p.UNAPPAMT.value().toString())
                .arg(p.Applied)
                .arg(p.Method.str(), p.CCNUM.str())
                .arg(p.Date);
        });
    }
    // Reads as payment, charge, amount, then the date and time of the application; p1>c1:30.00 0/0
    // is 30.00 of payment 1 put to charge 1 with date and time zero.
    QStringList applications() {
        return rows<Applied>(files(), [](const AppliedRecord &a) {
            return QString("p%1>c%2:%3 %4/%5")
                .arg(a.PayId)
                .arg(a.ChgId)
                .arg(a.AMOUNT.value().toString())
                .arg(a.DATEAPPLIED)
                .arg(a.TIMEAPPLIED);
        });
    }
};

// The quotation most tests start from: 3 counted widgets with two serial numbers, 2 hours of
// labour, 80.00 in all.
void quoteForAcme(Station &s) {
    // The total is a given figure and not the sum of the lines: 3 and 2 at a price of 10 would
    // make 50. Expected charges therefore follow the 80.00. The lines get positions 1 and 2, and
    // both serial numbers belong to the first.
    s.newQuote("Acme Tools", "80.00");
    s.addLine("WIDGET", "3.00", {"S1", "S2"});
    s.addLine("LABOUR", "2.00");
}

// The invoice dialog as a user fills it: the date, a purchase order and an initial payment.
std::function<bool(InvoiceDetails &)> invoiceWith(const QString &downPayment) {
    // The amount is captured by value because the returned function outlives this call. The
    // invoice number is left alone, which stands for a user who keeps the proposal; a test that
    // types a number sets it separately.
    return [downPayment](InvoiceDetails &d) {
        d.date = invoiceDate;
        d.poNum = "PO-7";
        d.downPayment = money(downPayment);
        return true;
    };
}

} // namespace

// The test framework runs the private slots as tests, with init and cleanup around each data row,
// and takes the rows from the slot of the same name ending in _data. Each row therefore starts
// with a new Shop, and numbers for orders, lines and invoices start from 1 again.
class TstOrderSave : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void quotationSavedAndChanged();
    void linesNumberedFromOneRead();
    void invoiceFromQuotation_data();
    void invoiceFromQuotation();
    void creditLimit_data();
    void creditLimit();
    void creditLimitUnknownBalance_data();
    void creditLimitUnknownBalance();
    void failureChangesNothing_data();
    void failureChangesNothing();
    void filesCannotBeLocked();
    void connectionLostMidSave();
    void twoStationsAtOnce_data();
    void twoStationsAtOnce();
    void quotationInvoicedElsewhere_data();
    void quotationInvoicedElsewhere();
    void invoiceNumberOfACharge_data();
    void invoiceNumberOfACharge();
    void initialPaymentRange_data();
    void initialPaymentRange();
    void dialogFields();

private:
    // A shop under another credit-limit policy; the first one goes before, with its answerer.
    Shop &reopen(const QString &policy) {
        // The old Shop must be gone before the new one is built. Otherwise its destructor would
        // run last and put an older message service back over the new Shop's watch and answers.
        // References to the former Shop are dangling after this call.
        m_shop.reset();
        m_shop = std::make_unique<Shop>(policy);
        return *m_shop;
    }
    std::unique_ptr<Shop> m_shop;
};

void TstOrderSave::init() {
    m_shop = std::make_unique<Shop>();
}

// Whatever a test did, the ledger holds together and no box waited inside a transaction.
void TstOrderSave::cleanup() {
    // Both checks need the Shop, so they come before it is dropped. Stations are local to the test
    // functions and have closed their files by the time this runs.
    QCOMPARE(ledgerFaults(m_shop->files()), QStringList());
    QCOMPARE(m_shop->watch.shownInTransaction, 0);
    m_shop.reset();
}

void TstOrderSave::quotationSavedAndChanged() {
    Shop &shop = *m_shop;
    Station form(shop.data.db());
    quoteForAcme(form);
    // The save writes its results back into the form: the order number into the context and the
    // buffer, the date of the change, and a line number for each line. The next steps rely on
    // that, as a change is saved from the same form.
    QCOMPARE(form.save(false, 1), 1);
    QCOMPARE(form.ctx.OrdNum, 1);
    QCOMPARE(form.order().OrdNum, 1);
    QCOMPARE(form.order().LASTMODDATE, DateTime::today());
    QCOMPARE(form.lineNumbers(), QList<Long>({1, 2}));
    QCOMPARE(form.dialogs.open, 0);

    // Another quotation takes line 3, so a line added to the first gets 4.
    Station other(shop.data.db());
    other.newQuote("Beta Works", "10.00");
    other.addLine("LABOUR", "1.00");
    QCOMPARE(other.save(false, 1), 1);

    // The form still held its two lines and two serial numbers, so finding the same counts after
    // loading shows that they are replaced and not appended.
    form.loadOrder(1);
    QCOMPARE(form.lineNumbers(), QList<Long>({1, 2}));
    QCOMPARE(form.serials.size(), 2);
    // One save has to handle the three kinds of change together: a line altered, a serial number
    // (S2) removed, and a line with its own number N1 added. The new line has position 3 in the
    // form but gets line number 4, because 3 belongs to the other quotation.
    form.lines[1].QTY = money("5.00");
    form.serials.removeLast();
    form.addLine("WIDGET", "1.00", {"N1"});
    form.order().PONUM = "changed";
    // The steps of the first save are dropped, so the list checked at the end is that of the
    // change alone.
    form.dialogs.steps.clear();
    QCOMPARE(form.save(false, 2), 1);
    QCOMPARE(form.lineNumbers(), QList<Long>({1, 2, 4}));

    QCOMPARE(
        shop.orders(),
        QStringList({"o1 Q inv0 Acme Tools date80000 po'changed' dp0.00 'Deliver to the "
                     "back door'",
                     "o2 Q inv0 Beta Works date80000 po'' dp0.00 'Deliver to the back door'"}));
    // Quotations keep the costs the form had.
    QCOMPARE(shop.lines(),
             QStringList({"i1 o1 WIDGET 3.00 cost4.0000", "i2 o1 LABOUR 5.00 cost4.0000",
                          "i3 o2 LABOUR 1.00 cost4.0000", "i4 o1 WIDGET 1.00 cost4.0000"}));
    QCOMPARE(shop.serials(), QStringList({"i1:S1", "i4:N1"}));
    QCOMPARE(shop.stock(), QStringList({"LABOUR 0.00", "WIDGET 10.00"}));
    QCOMPARE(shop.charges(), QStringList());
    QCOMPARE(shop.answers.messages().size(), 0);
    QCOMPARE(form.dialogs.steps, QStringList({"Saving Quote", "Removing Old Order Information",
                                              "Saving Order Information", "Saving Items Ordered",
                                              "Saving Serial Numbers", "Saving Items Ordered",
                                              "Saving Serial Numbers"}));
}

// Each further line of a quotation costs its product's read and its own add: the highest line
// number is read once a save.
void TstOrderSave::linesNumberedFromOneRead() {
    Shop &shop = *m_shop;
    if (!shop.data.db().onServer())
        QSKIP("counts the exchanges with the database server");
    const Backend &store = *shop.data.db().backend();
    // Saves a new quotation of the given number of lines and returns the exchanges it took. A
    // failed or incomplete save gives 0, so it cannot pass for a cheap one.
    const auto exchangesOfSave = [&](int lineCount) {
        Station form(shop.data.db());
        form.newQuote("Acme Tools", "10.00");
        for (int i = 0; i < lineCount; ++i)
            form.addLine("LABOUR", "1.00");
        // Counted from here, after the Station was built, so that opening its files and reading
        // the company record stay out of the figure.
        const quint64 before = store.exchanges();
        const Long saved = form.save(false, 1);
        const quint64 exchanges = store.exchanges() - before;
        return saved == 1 && form.lineNumbers().size() == lineCount ? exchanges : 0;
    };
    exchangesOfSave(1); // the files' first opens check them whole
    const quint64 oneLine = exchangesOfSave(1);
    // Four lines against one are three further lines, so the difference is 3, one exchange each.
    // Reading the highest line number again for each line would raise it.
    QVERIFY(oneLine > 0);
    // A further line costs its product's read; its add goes with the next statement.
    QCOMPARE(exchangesOfSave(4) - oneLine, 3u);
    // The warm-up save, the measured one with one line and the one with four lines.
    QCOMPARE(shop.lines().size(), 1 + 1 + 4);
}

// Rows: the initial payment, then the charge, payment and application it leaves.
void TstOrderSave::invoiceFromQuotation_data() {
    QTest::addColumn<QString>("downPayment");
    QTest::addColumn<QString>("charge");
    QTest::addColumn<QStringList>("payments");
    QTest::addColumn<QStringList>("applications");
    QTest::addColumn<QString>("balance");

    // 30.00 of the 80.00 is paid, so 50.00 stays unpaid on the charge and is also the customer's
    // balance. The payment is applied in full, which leaves 0.00 of it open.
    QTest::newRow("part paid by card")
        << "30.00"
        << "c1 Acme Tools inv1 80.00/50.00 paid0 date80100 'Invoice 1'"
        << QStringList{"p1 Acme Tools 30.00/0.00 applied1 Credit '************1111' date80100"}
        << QStringList{"p1>c1:30.00 0/0"} << "50.00";
    QTest::newRow("paid in full")
        << "80.00"
        << "c1 Acme Tools inv1 80.00/0.00 paid1 date80100 'Invoice 1'"
        << QStringList{"p1 Acme Tools 80.00/0.00 applied1 Credit '************1111' date80100"}
        << QStringList{"p1>c1:80.00 0/0"} << "0.00";
    // With nothing paid now, no payment and no application may be written, and the whole 80.00 is
    // owed.
    QTest::newRow("all on account") << "0.00"
                                    << "c1 Acme Tools inv1 80.00/80.00 paid0 date80100 'Invoice 1'"
                                    << QStringList{} << QStringList{} << "80.00";
}

void TstOrderSave::invoiceFromQuotation() {
    QFETCH(QString, downPayment);
    Shop &shop = *m_shop;
    Station form(shop.data.db());
    quoteForAcme(form);
    QCOMPARE(form.save(false, 1), 1);

    // The second save turns the quotation on file into an invoice under the same order number,
    // hence request 2. The callbacks are set after the first save.
    form.dialogs.fillInvoice = invoiceWith(downPayment);
    form.dialogs.fillPayment = [](PaymentsRecord &p) {
        p.Method = "Credit";
        // The form gets the whole number, but the expected record shows 12 asterisks and the last
        // four digits.
        p.CCNUM = "4111111111111111";
        return true;
    };
    QCOMPARE(form.save(true, 2), 1);

    // The dialog proposed the next invoice number, today and, as the company says, no payment.
    QCOMPARE(form.dialogs.invoicesShown.size(), 1);
    const InvoiceDetails &shown = form.dialogs.invoicesShown.constFirst();
    QCOMPARE(shown.invoiceNum, 1);
    QCOMPARE(shown.ordNum, 1);
    QCOMPARE(shown.date, DateTime::today());
    QCOMPARE(shown.downPayment.toString(), QString("0.00"));
    QCOMPARE(shown.total.toString(), QString("80.00"));
    // An initial payment of zero skips the payment dialog. Otherwise the dialog comes up filled
    // from the invoice details: the date typed there and not today's, the amount, and Cash as the
    // method until the user picks another.
    if (money(downPayment).isZero()) {
        QCOMPARE(form.dialogs.paymentsShown.size(), 0);
    } else {
        QCOMPARE(form.dialogs.paymentsShown.size(), 1);
        const PaymentsRecord &primed = form.dialogs.paymentsShown.constFirst();
        QCOMPARE(primed.Customer.str(), QString("Acme Tools"));
        QCOMPARE(primed.Date, invoiceDate);
        QCOMPARE(primed.AMOUNT.value().toString(), downPayment);
        QCOMPARE(primed.Method.str(), QString("Cash"));
    }

    QCOMPARE(shop.orders(), QStringList({QString("o1 I inv1 Acme Tools date80100 po'PO-7' dp%1 "
                                                 "'Deliver to the back door'")
                                             .arg(downPayment)}));
    // The form has to show the invoice as well as the file does, or a later save from it would
    // start from a stale quotation.
    QCOMPARE(form.order().InvoiceNum, 1);
    QCOMPARE(form.order().Status.str(), QString("I"));
    // The lines keep their numbers and take the product's cost; counted stock goes down.
    QCOMPARE(shop.lines(),
             QStringList({"i1 o1 WIDGET 3.00 cost5.5000", "i2 o1 LABOUR 2.00 cost5.5000"}));
    QCOMPARE(shop.serials(), QStringList({"i1:S1", "i1:S2"}));
    QCOMPARE(shop.stock(), QStringList({"LABOUR 0.00", "WIDGET 7.00"}));
    QFETCH(QString, charge);
    QCOMPARE(shop.charges(), QStringList{charge});
    QFETCH(QStringList, payments);
    QCOMPARE(shop.payments(), payments);
    QFETCH(QStringList, applications);
    QCOMPARE(shop.applications(), applications);
    QFETCH(QString, balance);
    // The balance is computed from the ledger and has to agree with the unpaid part of the one
    // charge.
    QCOMPARE(customerBalance(form.ctx, "Acme Tools").toString(), balance);
    QCOMPARE(shop.answers.messages().size(), 0);
}

// Rows: the policy, the invoice total against a limit of 100.00 with 20.00 already owed and
// 5.00 paid now, the answer to a warning, and whether the invoice is written.
void TstOrderSave::creditLimit_data() {
    QTest::addColumn<QString>("policy");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("written");

    // Zero stands for no scripted answer: those rows expect either no box or an error box that
    // leaves no choice.
    const int none = 0;
    const int yes = code(Message::Button::Yes);
    const int no = code(Message::Button::No);
    const QString error = "CREDIT LIMIT ERROR";
    const QString warning = "CREDIT LIMIT WARNING";
    struct Amount {
        const char *name;
        const char *total;
        bool over;
    };
    // What counts is the total less the payment plus the debt. 84.99 - 5.00 + 20.00 is 99.99;
    // 85.00 gives exactly 100.00, which is still allowed; 85.01 gives 100.01, which is over.
    const Amount amounts[] = {{"under", "84.99", false},
                              {"at the limit", "85.00", false},
                              {"a cent over", "85.01", true}};
    for (const Amount &a : amounts) {
        QTest::addRow("I %s", a.name) << "I" << a.total << none << QString() << true;
        if (a.over) {
            QTest::addRow("W %s, yes", a.name) << "W" << a.total << yes << warning << true;
            QTest::addRow("W %s, no", a.name) << "W" << a.total << no << warning << false;
            QTest::addRow("E %s", a.name) << "E" << a.total << none << error << false;
        } else {
            QTest::addRow("W %s", a.name) << "W" << a.total << none << QString() << true;
            QTest::addRow("E %s", a.name) << "E" << a.total << none << QString() << true;
        }
    }
}

void TstOrderSave::creditLimit() {
    QFETCH(QString, policy);
    QFETCH(QString, total);
    QFETCH(int, answer);
    QFETCH(QString, caption);
    QFETCH(bool, written);
    // The policy is part of the company record a Station reads when it is built, so the Shop is
    // replaced before the form exists. The customer has to be added again to the new Shop for the
    // same reason.
    Shop &shop = reopen(policy);
    shop.addCustomer("Limited", "100.00");
    addCharges(shop.files(), "Limited", {"20.00"});

    Station form(shop.data.db());
    form.newQuote("Limited", total);
    form.addLine("LABOUR", "1.00");
    form.dialogs.fillInvoice = invoiceWith("5.00");
    // The answer must be in place before the save, which shows its box and goes on within the same
    // call.
    if (answer != 0)
        shop.answers.answer(Message::Button(answer), caption);
    // Both are taken when the setup is complete, so any difference comes from the save. The record
    // is copied because order() refers to the buffer the save works on.
    const QString before = dumpTables(shop.data.db());
    const OrdersRecord unsaved = form.order();

    QCOMPARE(form.save(true, 1), written ? 1 : 2);
    QCOMPARE(shop.answers.captions(), caption.isEmpty() ? QStringList() : QStringList{caption});
    if (written) {
        QCOMPARE(shop.orders().size(), 1);
        // For the warning answered with Yes this is 85.01 - 5.00 + 20.00 = 100.01, a balance over
        // the limit that the user accepted.
        QCOMPARE(customerBalance(form.ctx, "Limited").toString(),
                 (money(total) - money("5.00") + money("20.00")).toString());
    } else {
        // A refused invoice leaves no trace in any table, and the form is back at the values it
        // had, so the user can correct it and try again.
        QCOMPARE(dumpTables(shop.data.db()), before);
        QCOMPARE(form.order().InvoiceNum, unsaved.InvoiceNum);
        QCOMPARE(form.order().Status, unsaved.Status);
        QCOMPARE(form.order().DOWNPAYMENT, unsaved.DOWNPAYMENT);
    }
}

// The payments cannot be summed (their table gone under the open connection): a small invoice
// is refused or asked about as an excess is, never taken for a balance of 0.
void TstOrderSave::creditLimitUnknownBalance_data() {
    // The invoice of 10.00 and the debt of 20.00 are far below the limit of 100.00. A box in these
    // rows can thus come from the unknown balance alone.
    QTest::addColumn<QString>("policy");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("allowed");
    const int yes = code(Message::Button::Yes);
    const int no = code(Message::Button::No);
    QTest::newRow("E") << "E" << 0 << "CREDIT LIMIT ERROR" << false;
    QTest::newRow("W, yes") << "W" << yes << "CREDIT LIMIT WARNING" << true;
    QTest::newRow("W, no") << "W" << no << "CREDIT LIMIT WARNING" << false;
    QTest::newRow("I") << "I" << 0 << QString() << true;
}

void TstOrderSave::creditLimitUnknownBalance() {
    QFETCH(QString, policy);
    QFETCH(int, answer);
    QFETCH(QString, caption);
    QFETCH(bool, allowed);
    Shop &shop = reopen(policy);
    shop.addCustomer("Limited", "100.00");
    addCharges(shop.files(), "Limited", {"20.00"});
    Station form(shop.data.db());
    OrdersRecord order;
    order.CustName = "Limited";
    order.TOTAL = money("10.00");

    // Both files are opened before the table is renamed, so that the failure hits the summing and
    // not the opening.
    FileUse held(form.ctx);
    held.use<Charges>();
    held.use<Payments>();
    const QString table = Payments::def().table;
    RawConnection other(shop.data.folder() + "/vantorra.db");
    QVERIFY(other.exec(QString("ALTER TABLE \"%1\" RENAME TO \"%1_gone\"").arg(table)));
    // The result goes to globals().BalanceDue, which has to be marked as not valid after a failed
    // sum, and not hold a 0 that would look like a customer without debt.
    GETCUSTBALANCE(form.ctx, "Limited");
    // The table gets its name back at once, since the ledger check in cleanup reads the payments.
    QVERIFY(other.exec(QString("ALTER TABLE \"%1_gone\" RENAME TO \"%1\"").arg(table)));
    QVERIFY(!globals().BalanceDue.isValid());

    if (answer != 0)
        shop.answers.answer(Message::Button(answer), caption);
    // The check is called directly, with the invalid balance as its argument, so no save and no
    // dialog takes part.
    QCOMPARE(creditLimitAllows(form.ctx, order, money("0.00"), policy, globals().BalanceDue),
             allowed);
    QCOMPARE(shop.answers.captions(), caption.isEmpty() ? QStringList() : QStringList{caption});
}

// Rows: a change to the data (a trap on one write of the save, or a product gone), the save,
// a dialog cancelled, and the message shown.
void TstOrderSave::failureChangesNothing_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("invoice");
    QTest::addColumn<Long>("request");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("text");

    // The word trap ends up in the SQL, and the test looks for it there to tell a trap, which it
    // can remove again, from a deleted product, which stays gone.
    const auto trap = [](const QString &operation, const QString &table) {
        return writeTrap(operation, table, "trap");
    };
    const QString repair = "  Please repair database.";
    const QString orders = "Error adding/updating Orders.tps.:90";
    // An order not yet on file is inserted, so this row needs request 1; the next one traps the
    // update of an order that is there, with request 2. The message is the same for both.
    QTest::newRow("adding the order")
        << trap("INSERT", "Orders") << true << Long(1) << QString() << orders;
    QTest::newRow("writing the order")
        << trap("UPDATE", "Orders") << true << Long(2) << QString() << orders;
    // The traps from here on use a quotation already on file, because a change removes the old
    // lines and serial numbers before it writes them again. That way both the deletes and the
    // inserts are reached in one save.
    QTest::newRow("deleting a serial number")
        << trap("DELETE", "Serials") << true << Long(2) << QString()
        << "Error deleting Serial Numbers in Serials.tps." + repair;
    QTest::newRow("deleting a line") << trap("DELETE", "ItemsOrd") << true << Long(2) << QString()
                                     << "Error deleting items in ItemsOrd.tps." + repair;
    QTest::newRow("adding a line") << trap("INSERT", "ItemsOrd") << true << Long(2) << QString()
                                   << "Error adding records to ItemsOrd.tps." + repair;
    QTest::newRow("adding a serial number")
        << trap("INSERT", "Serials") << true << Long(2) << QString()
        << "Error adding records to Serials.tps." + repair;
    QTest::newRow("writing the stock") << trap("UPDATE", "Products") << true << Long(2) << QString()
                                       << "Error updating inventory records (Products)." + repair;
    QTest::newRow("adding the charge") << trap("INSERT", "Charges") << true << Long(2) << QString()
                                       << "Error updating AR records (Charges)." + repair;
    QTest::newRow("adding the payment")
        << trap("INSERT", "Payments") << true << Long(2) << QString()
        << "Error updating AR records (Payments)." + repair;
    QTest::newRow("adding the application")
        << trap("INSERT", "Applied") << true << Long(2) << QString()
        << "Error updating AR records (Applied)." + repair;
    // The charge is inserted first and then updated when the initial payment of 30.00 is put
    // against it. This row fails at the second write, with the charge, payment and application
    // already written, and gives the same text as the failed insert.
    QTest::newRow("settling the charge")
        << trap("UPDATE", "Charges") << true << Long(2) << QString()
        << "Error updating AR records (Charges)." + repair;
    // Each line looks up its product, also in a quotation that leaves cost and stock alone, so a
    // missing product stops all three kinds of save below.
    const QString productGone = "DELETE FROM \"Products\" WHERE \"PartNum\" = 'LABOUR'";
    const QString noProduct = "Error finding inventory records (Products)." + repair;
    QTest::newRow("a product gone, invoice")
        << productGone << true << Long(2) << QString() << noProduct;
    QTest::newRow("a product gone, quotation")
        << productGone << false << Long(2) << QString() << noProduct;
    QTest::newRow("a product gone, new quotation")
        << productGone << false << Long(1) << QString() << noProduct;
    // The user's own cancel is no error, so the expected text is empty and no box may appear.
    QTest::newRow("invoice dialog cancelled")
        << QString() << true << Long(2) << "invoice" << QString();
    QTest::newRow("payment dialog cancelled")
        << QString() << true << Long(2) << "payment" << QString();
}

void TstOrderSave::failureChangesNothing() {
    QFETCH(QString, sql);
    QFETCH(bool, invoice);
    QFETCH(Long, request);
    QFETCH(QString, cancel);
    QFETCH(QString, text);
    Shop &shop = *m_shop;
    Station form(shop.data.db());
    quoteForAcme(form);
    // For a change the quotation is first saved without trouble. The edit after it exists in the
    // form alone and must survive the failed save.
    if (request == 2) {
        QCOMPARE(form.save(false, 1), 1);
        form.order().PONUM = "edited";
    }
    form.dialogs.fillInvoice = [&cancel](InvoiceDetails &d) {
        // A payment other than zero is needed here, or the save would not reach the payment dialog
        // nor the writes to Payments and Applied.
        d.downPayment = money("30.00");
        return cancel != "invoice";
    };
    form.dialogs.fillPayment = [&cancel](PaymentsRecord &) { return cancel != "payment"; };
    // A line added since the last save is numbered afresh by the next attempt.
    form.addLine("WIDGET", "1.00", {"N1"});
    // Run after the first save, so the trap catches the second one, and before the dump, so a
    // deleted product is already missing from the state to compare with.
    if (!sql.isEmpty())
        QVERIFY(shop.data.db().exec(sql).status.ok());
    const QString before = dumpTables(shop.data.db());
    const OrdersRecord unsaved = form.order();
    const QList<Long> numbers = form.lineNumbers();
    const Long ordNum = form.ctx.OrdNum;

    QCOMPARE(form.save(invoice, request), 2);
    QCOMPARE(dumpTables(shop.data.db()), before);
    // The save may have put an order number, an invoice number or line numbers into the form
    // before it failed. They must be taken back along with the data, or the next attempt would
    // refer to records that are not on file.
    QCOMPARE(form.order().OrdNum, unsaved.OrdNum);
    QCOMPARE(form.order().InvoiceNum, unsaved.InvoiceNum);
    QCOMPARE(form.order().Status, unsaved.Status);
    QCOMPARE(form.order().PONUM, unsaved.PONUM);
    QCOMPARE(form.order().DOWNPAYMENT, unsaved.DOWNPAYMENT);
    QCOMPARE(form.ctx.OrdNum, ordNum);
    QCOMPARE(form.lineNumbers(), numbers);
    // The window with the steps must be closed on the way out of a failed save too.
    QCOMPARE(form.dialogs.open, 0);
    if (text.isEmpty()) {
        QCOMPARE(shop.answers.messages().size(), 0);
    } else {
        QCOMPARE(shop.answers.captions(), QStringList{"Error"});
        QCOMPARE(shop.answers.last().text, text);
    }
    const bool trapped = sql.contains("trap");
    if (trapped)
        QVERIFY(shop.data.db().exec(dropWriteTrap()).status.ok());

    // Once the fault is gone the same form saves.
    if (sql.isEmpty() || trapped) {
        form.dialogs.fillInvoice = invoiceWith("30.00");
        form.dialogs.fillPayment = [](PaymentsRecord &) { return true; };
        QCOMPARE(form.save(invoice, request), 1);
        QCOMPARE(shop.lines().size(), 3);
        // The added line gets number 3, right after the two of the quotation, so the failed
        // attempt used up no line number. The numbers S1 and S2 appear once each, which shows that
        // nothing was written twice.
        QCOMPARE(shop.serials(), QStringList({"i1:S1", "i1:S2", "i3:N1"}));
    }
}

// Another station holds the data: the save gives up after the lock time-out.
void TstOrderSave::filesCannotBeLocked() {
    Shop &shop = *m_shop;
    Station form(shop.data.db());
    quoteForAcme(form);
    std::unique_ptr<Database> other = shop.data.openStation();
    // The open transaction of the second station is what blocks the save. The first dump is read
    // through that station while it holds the data; the second one through the Shop's own
    // connection after the rollback has let go.
    QVERIFY(other->begin().ok());
    const QString before = dumpTables(*other);

    QCOMPARE(form.save(false, 1), 2);
    other->rollback();
    QCOMPARE(shop.answers.texts(), QStringList{"Files cannot be locked"});
    QCOMPARE(dumpTables(shop.data.db()), before);
    QCOMPARE(form.order().OrdNum, 0);
}

// The server ends the station's connection in the middle of the save: nothing is on file, the
// user hears why with the server's own message, not to repair the data, and the same form saves
// on the next try.
void TstOrderSave::connectionLostMidSave() {
    if (!onServer())
        QSKIP("a lost connection is the server's");
    Shop &shop = *m_shop;
    Station form(shop.data.db());
    quoteForAcme(form);
    const QString before = dumpTables(shop.data.db());
    bool cut = false;
    // By this step the order record has been dealt with and the lines are about to follow, so the
    // loss falls in the middle of the transaction. The step is reported per line and again by the
    // second save; once cut is true the connection is left alone, which lets the retry succeed.
    form.dialogs.onStep = [&](const QString &step) {
        if (step == "Saving Items Ordered" && !cut)
            cut = cutServerConnection(shop.data.db());
    };

    QCOMPARE(form.save(false, 1), 2);
    QVERIFY(cut);
    // Read through the same Database object that lost its connection, so it must be usable again
    // by now.
    QCOMPARE(dumpTables(shop.data.db()), before);
    QCOMPARE(form.order().OrdNum, 0);
    QCOMPARE(shop.answers.captions(), QStringList{"Error"});
    const QString text = shop.answers.last().text;
    QVERIFY2(text.startsWith("The connection to the database server was lost, so the save was "
                             "not made.") &&
                 text.contains("terminating connection due to administrator command"),
             qPrintable(text));

    QCOMPARE(form.save(false, 1), 1);
    QCOMPARE(shop.lines().size(), 2);
    QCOMPARE(shop.serials(), QStringList({"i1:S1", "i1:S2"}));
}

// Station A is proposed invoice number 1 for its new order; while its invoice dialog is up,
// station B invoices an order of its own under A's number. A number A left as proposed is
// replaced by the next free one without a word; one A typed is asked about, and the retry
// proposes the next free number, which A keeps. Rows: the number both type (0: both keep the
// proposal), the initial payment A's second dialog leaves (the first took 10.00) under a
// limit of 75.00 for an invoice of 80.00, and the number A's invoice gets.
void TstOrderSave::twoStationsAtOnce_data() {
    QTest::addColumn<Long>("typed");
    QTest::addColumn<QString>("secondDownPayment");
    QTest::addColumn<Long>("response");
    QTest::addColumn<Long>("invoiceNum");

    // A sees its dialog once in this row, so there is no second payment to give. B has number 1,
    // and A moves on to 2.
    QTest::newRow("proposal kept") << Long(0) << QString() << Long(1) << Long(2);
    // Both type 5, B gets it first, and the retry proposes 6 to A. The 10.00 paid keeps the
    // invoice within the limit: 80.00 - 10.00 = 70.00 against 75.00.
    QTest::newRow("typed, same payment") << Long(5) << "10.00" << Long(1) << Long(6);
    // Without the payment the full 80.00 is over 75.00, so the limit has to be judged anew with
    // the figures of the second dialog. The number 0 is not compared, as no invoice results.
    QTest::newRow("typed, payment dropped, over the limit")
        << Long(5) << "0.00" << Long(2) << Long(0);
}

void TstOrderSave::twoStationsAtOnce() {
    QFETCH(Long, typed);
    QFETCH(QString, secondDownPayment);
    QFETCH(Long, response);
    QFETCH(Long, invoiceNum);
    Shop &shop = reopen("E");
    shop.addCustomer("Limited", "75.00");
    // Declared before the Station that uses it, so the connection outlives that Station's open
    // files.
    std::unique_ptr<Database> otherDb = shop.data.openStation();
    Station a(shop.data.db());
    Station b(*otherDb);

    b.newQuote("Beta Works", "60.00");
    b.addLine("WIDGET", "2.00", {"B1"});
    b.dialogs.fillInvoice = [typed](InvoiceDetails &d) {
        if (typed)
            d.invoiceNum = typed;
        return invoiceWith("0.00")(d);
    };
    a.newQuote("Limited", "80.00");
    a.addLine("WIDGET", "1.00", {"A1"});
    int shown = 0;
    // B's whole save runs inside A's first dialog. That can work only if A holds no lock while its
    // dialog is up.
    a.dialogs.fillInvoice = [&](InvoiceDetails &d) {
        if (++shown == 1) {
            // QCOMPARE returns without a value when it fails, which a function returning bool does
            // not allow, so it is wrapped in a small function called on the spot. A failure is
            // recorded, but A's save goes on.
            [&] { QCOMPARE(b.save(true, 1), 1); }();
            if (typed)
                d.invoiceNum = typed;
        }
        invoiceWith(shown == 1 ? "10.00" : secondDownPayment)(d);
        return true;
    };
    const QString duplicate = "Duplicate Invoice Number.  Press OK to Retry.";
    if (typed)
        shop.answers.answer(Message::Button::Ok, "Error");

    QCOMPARE(a.save(true, 1), response);
    QCOMPARE(a.dialogs.invoicesShown.at(0).invoiceNum, 1);
    if (typed) {
        QCOMPARE(a.dialogs.invoicesShown.size(), 2);
        // The typed number was taken, so the second showing has to propose the one after it: 5
        // gives 6.
        QCOMPARE(a.dialogs.invoicesShown.at(1).invoiceNum, typed + 1);
        QCOMPARE(shop.answers.messages().first().text, duplicate);
    } else {
        QCOMPARE(a.dialogs.invoicesShown.size(), 1);
        QCOMPARE(shop.answers.texts(), QStringList());
    }
    // The payment taken in the first attempt is not asked for again.
    QCOMPARE(a.dialogs.paymentsShown.size(), 1);

    // B keeps the typed number or, without one, the proposal 1 that A was shown as well.
    const Long bNum = typed ? typed : 1;
    if (response == 1) {
        QCOMPARE(shop.answers.captions(), typed ? QStringList{"Error"} : QStringList());
        QCOMPARE(shop.orders(),
                 QStringList({QString("o1 I inv%1 Beta Works date80100 po'PO-7' dp0.00 'Deliver "
                                      "to the back door'")
                                  .arg(bNum),
                              QString("o2 I inv%1 Limited date80100 po'PO-7' dp10.00 'Deliver to "
                                      "the back door'")
                                  .arg(invoiceNum)}));
        QCOMPARE(shop.lines(),
                 QStringList({"i1 o1 WIDGET 2.00 cost5.5000", "i2 o2 WIDGET 1.00 cost5.5000"}));
        QCOMPARE(shop.serials(), QStringList({"i1:B1", "i2:A1"}));
        QCOMPARE(shop.stock(), QStringList({"LABOUR 0.00", "WIDGET 7.00"}));
        QCOMPARE(shop.charges(),
                 QStringList({QString("c1 Beta Works inv%1 60.00/60.00 paid0 date80100 'Invoice "
                                      "%1'")
                                  .arg(bNum),
                              QString("c2 Limited inv%1 80.00/70.00 paid0 date80100 'Invoice %1'")
                                  .arg(invoiceNum)}));
        QCOMPARE(shop.applications(), QStringList{"p1>c2:10.00 0/0"});
        QCOMPARE(a.ctx.OrdNum, 2);
        QCOMPARE(a.order().InvoiceNum, invoiceNum);
        QCOMPARE(b.ctx.OrdNum, 1);
    } else {
        // Without the payment the invoice goes over the limit: only B's invoice is there.
        QCOMPARE(shop.answers.captions(), QStringList({"Error", "CREDIT LIMIT ERROR"}));
        QCOMPARE(shop.orders().size(), 1);
        QCOMPARE(shop.charges().size(), 1);
        // The payment entered in the first attempt must not stay on file without its invoice. The
        // stock is down by B's 2 widgets alone.
        QCOMPARE(shop.payments(), QStringList());
        QCOMPARE(shop.stock(), QStringList({"LABOUR 0.00", "WIDGET 8.00"}));
        QCOMPARE(a.order().OrdNum, 0);
    }
}

// A form still holds quotation 1 while another station turns it into an invoice; saving the
// form afterwards must not overwrite the invoice.
void TstOrderSave::quotationInvoicedElsewhere_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("as a quotation") << "saved";
    QTest::newRow("as an invoice") << "invoiced";
    QTest::newRow("deleted") << "deleted";
}

void TstOrderSave::quotationInvoicedElsewhere() {
    QFETCH(QString, action);
    Shop &shop = *m_shop;
    Station form(shop.data.db());
    quoteForAcme(form);
    QCOMPARE(form.save(false, 1), 1);

    // The other station works on its own connection and loads the quotation from file, so the
    // first form gets no notice and its buffer still says Q.
    std::unique_ptr<Database> otherDb = shop.data.openStation();
    Station other(*otherDb);
    other.loadOrder(1);
    other.dialogs.fillInvoice = invoiceWith("0.00");
    QCOMPARE(other.save(true, 2), 1);
    const QString before = dumpTables(shop.data.db());

    // An edit made too late; the comparison of the dumps would show it if it reached the invoice.
    form.order().PONUM = "late";
    form.dialogs.fillInvoice = invoiceWith("0.00");
    // Deleting has to refuse in the same way as saving. It returns false, while the save gives 2
    // with either kind of order.
    if (action == "deleted")
        QVERIFY(!DeleteQuotation(form.ctx, 1));
    else
        QCOMPARE(form.save(action == "invoiced", 2), 2);
    QCOMPARE(dumpTables(shop.data.db()), before);
    QCOMPARE(shop.answers.captions(), QStringList{"Error"});
    QCOMPARE(shop.answers.last().text,
             QString("Quote 1 has been saved as invoice 1 at another station.  The quote was not "
                     "%1.")
                 .arg(action == "deleted" ? "deleted" : "saved"));
    // The form keeps its own view of the order; the refusal does not turn it into the invoice of
    // the other station.
    QCOMPARE(form.order().Status.str(), QString("Q"));
}

// A charge already holds an invoice number (its invoice is gone) with 20.00 of its customer's
// payment applied. Rows: the charge's customer and number, the number the user types (0: the
// proposal 1 is kept), then the charges and applications afterwards.
void TstOrderSave::invoiceNumberOfACharge_data() {
    QTest::addColumn<QString>("customer");
    QTest::addColumn<Long>("held");
    QTest::addColumn<Long>("typed");
    QTest::addColumn<QStringList>("charges");
    QTest::addColumn<QStringList>("applications");

    // Another customer's: the save passes over its number.
    QTest::newRow("another customer's, proposal kept")
        << "Beta Works" << Long(1) << Long(0)
        << QStringList{"c1 Beta Works inv1 60.00/40.00 paid0 date80000 'Invoice 1'",
                       "c2 Acme Tools inv2 80.00/80.00 paid0 date80100 'Invoice 2'"}
        << QStringList{"p1>c1:20.00 0/0"};
    // Typed: a duplicate number; the user keeps the proposal of the retry.
    QTest::newRow("another customer's, typed")
        << "Beta Works" << Long(3) << Long(3)
        << QStringList{"c1 Beta Works inv3 60.00/40.00 paid0 date80000 'Invoice 3'",
                       "c2 Acme Tools inv1 80.00/80.00 paid0 date80100 'Invoice 1'"}
        << QStringList{"p1>c1:20.00 0/0"};
    // The customer's own charge is taken over and not doubled. It keeps its Id and the 20.00
    // already applied, while amount and date become those of the new invoice: 80.00 - 20.00 =
    // 60.00 unpaid.
    QTest::newRow("the customer's own")
        << "Acme Tools" << Long(1) << Long(0)
        << QStringList{"c1 Acme Tools inv1 80.00/60.00 paid0 date80100 'Invoice 1'"}
        << QStringList{"p1>c1:20.00 0/0"};
}

void TstOrderSave::invoiceNumberOfACharge() {
    QFETCH(QString, customer);
    QFETCH(Long, held);
    QFETCH(Long, typed);
    Shop &shop = *m_shop;
    // The three records are written by hand and have to agree, or the ledger check in cleanup
    // would report them: 60.00 less the applied 20.00 leaves 40.00 unpaid, and the payment of
    // 20.00 has nothing left to apply.
    auto &chg = openedFile<Charges>(shop.files());
    chg.clear();
    chg.rec().Id = 1;
    chg.rec().Customer = customer;
    chg.rec().InvoiceNum = held;
    chg.rec().Date = 80000;
    chg.rec().REASON = QString("Invoice %1").arg(held);
    chg.rec().AMOUNT = money("60.00");
    chg.rec().UNPAIDBAL = money("40.00");
    QCOMPARE(chg.add(), Condition::Ok);
    auto &pay = openedFile<Payments>(shop.files());
    pay.clear();
    pay.rec().Id = 1;
    pay.rec().Customer = customer;
    pay.rec().Method = "Cash";
    pay.rec().AMOUNT = money("20.00");
    pay.rec().UNAPPAMT = money("0.00");
    pay.rec().Applied = 1;
    QCOMPARE(pay.add(), Condition::Ok);
    auto &app = openedFile<Applied>(shop.files());
    app.clear();
    app.rec().PayId = 1;
    app.rec().ChgId = 1;
    app.rec().AMOUNT = money("20.00");
    QCOMPARE(app.add(), Condition::Ok);

    Station form(shop.data.db());
    quoteForAcme(form);
    form.dialogs.fillInvoice = [&form, typed](InvoiceDetails &d) {
        invoiceWith("0.00")(d);
        // The dialog is already in the list when this runs, so a size of 1 means the first
        // showing. On the retry the proposal is kept; typing the held number again would run into
        // the same duplicate.
        if (typed && form.dialogs.invoicesShown.size() == 1)
            d.invoiceNum = typed;
        return true;
    };
    QFETCH(QStringList, charges);
    if (typed)
        shop.answers.answer(Message::Button::Ok, "Error");
    QCOMPARE(form.save(true, 1), 1);

    QCOMPARE(shop.charges(), charges);
    QFETCH(QStringList, applications);
    QCOMPARE(shop.applications(), applications);
    // The initial payment is 0.00, so the one payment on file is the one written above.
    QCOMPARE(shop.payments().size(), 1);
    QCOMPARE(form.dialogs.invoicesShown.size(), typed ? 2 : 1);
    QCOMPARE(shop.answers.texts(),
             typed ? QStringList{"Duplicate Invoice Number.  Press OK to Retry."} : QStringList());
    // The condition covers two cases that end at 1: the customer's own charge, and a typed
    // duplicate followed by the proposal 1. With the proposal kept and number 1 held by another
    // customer it is 2.
    QCOMPARE(form.order().InvoiceNum, customer == "Acme Tools" || typed ? 1 : 2);
}

// The payment has to lie between zero and the total, both ends included, whatever the sign of the
// total: 0.00 to 80.00 for an invoice, -50.00 to 0.00 for a credit, and exactly 0.00 when nothing
// is due.
void TstOrderSave::initialPaymentRange_data() {
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<bool>("valid");

    QTest::newRow("none") << "80.00"
                          << "0.00" << true;
    QTest::newRow("all") << "80.00"
                         << "80.00" << true;
    QTest::newRow("above the total") << "80.00"
                                     << "80.01" << false;
    QTest::newRow("negative") << "80.00"
                              << "-0.01" << false;
    QTest::newRow("credit, all") << "-50.00"
                                 << "-50.00" << true;
    QTest::newRow("credit, none") << "-50.00"
                                  << "0.00" << true;
    QTest::newRow("credit, beyond") << "-50.00"
                                    << "-50.01" << false;
    QTest::newRow("credit, positive") << "-50.00"
                                      << "1.00" << false;
    QTest::newRow("nothing due, none") << "0.00"
                                       << "0.00" << true;
    QTest::newRow("nothing due, some") << "0.00"
                                       << "0.01" << false;
}

void TstOrderSave::initialPaymentRange() {
    QFETCH(QString, total);
    QFETCH(QString, payment);
    QFETCH(bool, valid);
    // The function takes the payment first and the total second, the reverse of the columns.
    // Swapped, 80.01 against 80.00 would wrongly count as valid.
    QCOMPARE(validInitialPayment(money(payment), money(total)), valid);
}

void TstOrderSave::dialogFields() {
    InvoiceDetails d;
    d.total = money("80.00");
    d.downPayment = money("20.00");
    d.invoiceNum = 12;
    QCOMPARE(d.balanceDue().toString(), QString("60.00"));
    QCOMPARE(invalidInvoiceField(d), InvoiceField::None);
    // 90.00 is more than the total of 80.00, and the number 12 is fine, so the payment is the
    // field reported.
    d.downPayment = money("90.00");
    QCOMPARE(invalidInvoiceField(d), InvoiceField::InitialPayment);
    // The payment is still the invalid 90.00 here, so this also fixes the order of the checks: a
    // number that is zero or negative is reported before the payment.
    for (const Long bad : {0, -3}) {
        d.invoiceNum = bad;
        QCOMPARE(invalidInvoiceField(d), InvoiceField::InvoiceNumber);
    }

    PaymentsRecord p;
    // With a date but no method the method is reported; once that is filled the date is set to 0
    // to see the other field named.
    p.Date = invoiceDate;
    QCOMPARE(invalidPaymentField(p), PaymentField::Method);
    p.Method = "Cash";
    QCOMPARE(invalidPaymentField(p), PaymentField::None);
    p.Date = 0;
    QCOMPARE(invalidPaymentField(p), PaymentField::Date);

    QCOMPARE(paymentMethods(), QStringList({"Cash", "Check", "Credit", "Accounting", "Other"}));
    QCOMPARE(paymentDetailsFor("Check"), PaymentDetails::Check);
    QCOMPARE(paymentDetailsFor("Credit"), PaymentDetails::Card);
    // A method that needs no further details, an empty one included, gives None and not an error.
    for (const char *other : {"Cash", "Accounting", "Other", ""})
        QCOMPARE(paymentDetailsFor(other), PaymentDetails::None);
}

// Creates an application object without a graphical interface, which is enough because Dialogs and
// the scripted answers stand in for the windows.
QTEST_GUILESS_MAIN(TstOrderSave)
#include "tst_ordersave.moc"
