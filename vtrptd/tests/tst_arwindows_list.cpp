// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/core/inifile.h"
#include "vtrgl/core/picture.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/custbalance.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/receivables.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/ledgercheck.h"
#include "vtrgl/tests/support/runninglist.h"
#include "vtrgl/tests/support/windowfit.h"
#include "vtrptd/orders/ordersave.h"
#include "vtrptd/receivables/arbrowse.h"
#include "vtrptd/receivables/chargeform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using B = ListDescription::Button;

namespace {

// The account window is found by this exact caption, so it must match the title the program sets.
const QString accountTitle = QStringLiteral("Customer Account Status Window");

// Receivables rows and customers written as another station would, on the test's folder.
struct Ledger {
    // Held by reference: the context belongs to the fixture's data folder and must outlive this
    // helper.
    FileContext &files;

    void customer(const QString &name, const QString &first = {}, const QString &last = {},
                  const QString &billTo = {}, const QString &balanceDue = "0.00") {
        CustomerRecord c;
        c.Name = name;
        c.FNAME = first;
        c.LNAME = last;
        c.BillTo = billTo;
        c.BALANCEDUE = money(balanceDue);
        c.CREDITLIMIT = money("100.00");
        [&] { QCOMPARE(addRecord<Customer>(files, c), Condition::Ok); }();
    }
    // The date grows with the id, so both orders agree. A positive invoice number makes it an
    // invoice's charge with a matching reason; 0 makes a manual one. It starts unpaid in full.
    void charge(Long id, const QString &customer, const QString &amount, Long invoiceNum = 0) {
        ChargesRecord c;
        c.Id = id;
        c.Customer = customer;
        c.InvoiceNum = invoiceNum;
        c.Date = 100 + id;
        c.REASON = invoiceNum > 0 ? QString("Invoice %1").arg(invoiceNum) : QString("Repair");
        c.AMOUNT = money(amount);
        settleCharge(c, money("0.00"));
        [&] { QCOMPARE(addRecord<Charges>(files, c), Condition::Ok); }();
    }
    void payment(Long id, const QString &customer, const QString &amount) {
        PaymentsRecord p;
        p.Id = id;
        p.Customer = customer;
        p.Date = 100 + id;
        p.Method = "Check";
        p.CHECKNUM = "1001";
        p.AMOUNT = money(amount);
        settlePayment(p, money("0.00"));
        [&] { QCOMPARE(addRecord<Payments>(files, p), Condition::Ok); }();
    }
    // `amount` of payment `payId` applied to charge `chgId`, both settled to match.
    void apply(Long payId, Long chgId, const QString &amount) {
        // Three writes keep the ledger consistent: the Applied row, then the charge, then the
        // payment. The caller must keep `amount` within what both still have open.
        AppliedRecord a;
        a.PayId = payId;
        a.ChgId = chgId;
        a.AMOUNT = money(amount);
        [&] { QCOMPARE(addRecord<Applied>(files, a), Condition::Ok); }();
        auto &chg = openedFile<Charges>(files);
        chg.clear();
        chg.rec().Id = chgId;
        [&] { QCOMPARE(chg.get(Charges::byId), Condition::Ok); }();
        // The second argument is the total applied so far, not the new part. For a fresh charge of
        // 60.00 and `amount` 60.00 it is 60.00 - 60.00 + 60.00 = 60.00, which leaves 0.00 unpaid
        // and marks the charge paid.
        settleCharge(chg.rec(),
                     chg.rec().AMOUNT.value() - chg.rec().UNPAIDBAL.value() + money(amount));
        [&] { QCOMPARE(chg.put(), Condition::Ok); }();
        auto &pay = openedFile<Payments>(files);
        pay.clear();
        pay.rec().Id = payId;
        [&] { QCOMPARE(pay.get(Payments::byId), Condition::Ok); }();
        // The same sum for the payment, with its unapplied amount in place of the unpaid balance.
        settlePayment(pay.rec(),
                      pay.rec().AMOUNT.value() - pay.rec().UNAPPAMT.value() + money(amount));
        [&] { QCOMPARE(pay.put(), Condition::Ok); }();
    }
    QString balanceDue(const QString &name) {
        auto &cus = openedFile<Customer>(files);
        cus.clear();
        cus.rec().Name = name;
        // The lambda is needed because QCOMPARE returns without a value, which a function
        // returning a string cannot do. After a failed get the function still returns what the
        // buffer holds.
        [&] { QCOMPARE(cus.get(Customer::byName), Condition::Ok); }();
        return cus.rec().BALANCEDUE.value().toString();
    }
    // Changes the stored figure alone, without touching charges or payments, so a test can make it
    // differ from what they add up to. The record is read first so that put keeps its other
    // fields.
    void storeBalance(const QString &name, const QString &balance) {
        auto &cus = openedFile<Customer>(files);
        cus.clear();
        cus.rec().Name = name;
        [&] { QCOMPARE(cus.get(Customer::byName), Condition::Ok); }();
        cus.rec().BALANCEDUE = money(balance);
        [&] { QCOMPARE(cus.put(), Condition::Ok); }();
    }
    // "id:amount/unpaid/paid" of every charge, in id order.
    QString charges() {
        // An empty file gives an empty string, which is how a test sees that no charge is left.
        QStringList out;
        auto &chg = openedFile<Charges>(files);
        chg.clear();
        chg.set(Charges::byId);
        while (chg.next() == Condition::Ok)
            out.append(QString("%1:%2/%3/%4")
                           .arg(chg.rec().Id)
                           .arg(chg.rec().AMOUNT.value().toString(),
                                chg.rec().UNPAIDBAL.value().toString())
                           .arg(chg.rec().Paid));
        return out.join(u',');
    }
};

// The receivables list on a thread of the test: Acme owes 100.00 and has 30.00 unapplied; a
// charge of 50.00 names a customer that is gone.
struct ReceivablesList : RunningList {
    // Can take the context here because `data` belongs to the base class, which is built before
    // this member.
    Ledger ledger{data.context()};

    // The outstanding total is 100.00 + 50.00 - 30.00 = 120.00, while Acme alone owes 70.00. The
    // stored 12.34 matches neither, so a test can tell a stored figure from a computed one.
    void acmeAndOrphan() {
        ledger.customer("Acme", "John", "Smith", {}, "12.34");
        ledger.charge(1, "Acme", "100.00");
        ledger.payment(1, "Acme", "30.00");
        ledger.charge(2, "Gone Ltd", "50.00");
    }
    bool start() { return RunningList::start(vtrptd::ARBrowse, "ARBrowse"); }
    QString outstanding() const { return window()->total(0)->text(); }
    // The row of `company` in the current tab, or -1.
    int rowOf(const QString &company) const {
        QAbstractItemModel *m = window()->list()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString().trimmed() == company)
                return r;
        return -1;
    }
    // A missing row gives an empty string instead of an invalid index, so a retrying comparison
    // can poll while the page is being read again.
    QString balanceShown(const QString &company) const {
        const int row = rowOf(company);
        return row < 0 ? QString()
                       : window()->list()->model()->index(row, 4).data().toString().trimmed();
    }
    // "&View" on the highlighted customer; the account window, when one opens, is left by
    // `button` ("Close") or, for an empty text, by its close box.
    bool view(const QString &button) {
        // The list is disabled while the account window is open, and a click on a disabled window
        // is lost. Being enabled again is also the sign that the call has returned; the result
        // says nothing about whether an account window appeared.
        if (!QTest::qWaitFor([this] { return window()->isEnabled(); }))
            return false;
        QTest::mouseClick(window()->button(B::Change), Qt::LeftButton);
        QWidget *account = waitFor<QWidget>(accountTitle);
        if (account) {
            if (button.isEmpty())
                account->close();
            else
                QTest::mouseClick(buttonWithText(account, button), Qt::LeftButton);
        }
        return QTest::qWaitFor([this] { return window()->isEnabled(); });
    }
};

// The charge form on a thread of the test, called as the account window calls it.
struct ChargeForm {
    TempData data;
    ThreadContext ctx{data.db()};
    FileUse caller{ctx};
    ScriptedAnswerer answers;
    Ledger ledger{data.context()};
    // Filled anew by each open(). The running call writes to `done` and uses `ctx` by reference,
    // so this object must stay in place until the call has ended.
    std::optional<QCoro::Task<>> task;
    bool done = false;

    ChargeForm() {
        // Settings go to a file in the test's own folder. The override is static, so the
        // destructor has to withdraw it or it would carry over into the next test.
        IniFile::setDefaultPathOverride(data.folder() + QStringLiteral("/nimbral.ini"));
        // The account window would have these files in use before calling the form, and open()
        // reads the charge from this context.
        caller.use<Charges>();
        caller.use<Customer>();
        caller.use<Payments>();
        ledger.customer("Acme");
    }
    ~ChargeForm() {
        // A failed check leaves a test early with the form still open. Cancelling it here lets the
        // waiting call finish before the members it refers to are destroyed.
        if (UpdateForm *form = openForm())
            form->cancel();
        // Stops the whole run, because a window left behind would be taken by openForm() for the
        // next test's own.
        if (!QTest::qWaitFor([this] { return !task || task->isReady(); }))
            qFatal("the charge form did not close: later tests would meet its window");
        IniFile::setDefaultPathOverride({});
    }
    // The request and customer are taken by value, so they live in the coroutine's frame after
    // open() has moved on. The context and the flag are references and must outlive it.
    static QCoro::Task<> call(ThreadContext &c, Request request, QString customer, bool &ended) {
        // The form gets its request through the context, not as an argument, so it has to be set
        // before the call.
        c.setRequest(request);
        co_await vtrptd::EditCharges(c, customer);
        ended = true;
    }
    // Calls the form with `request`, charge `id` in the buffer (a cleared buffer for 0);
    // its window, or nullptr when it ended without one.
    UpdateForm *open(Request request, Long id = 0, const QString &customer = "Acme") {
        auto &chg = ctx.file<Charges>();
        // For an insert the cleared buffer is the starting record; for other requests the key is
        // filled in and the charge read.
        chg.clear();
        if (id != 0) {
            chg.rec().Id = id;
            [&] { QCOMPARE(chg.get(Charges::byId), Condition::Ok); }();
        }
        // Must come before the call: a refused request can end without ever waiting, and a later
        // reset would wipe out that result.
        done = false;
        task.emplace(call(ctx, request, customer, done));
        UpdateForm *form = nullptr;
        // Waits for whichever comes first, the window or the end of the call. The wait's own
        // result is dropped because a null form already tells the caller; ended() then separates a
        // finished call from a timeout.
        static_cast<void>(QTest::qWaitFor([&] { return done || (form = openForm()) != nullptr; }));
        // Typing reaches the form as the user's, leaving an entry accepts it.
        if (form) {
            form->activateWindow();
            static_cast<void>(QTest::qWaitForWindowActive(form));
        }
        return form;
    }
    bool ended() {
        return QTest::qWaitFor([this] { return done; });
    }
    Response response() const { return ctx.response(); }
    // Returns an empty string for a control that is not a line edit too, so ask it only for fields
    // the form binds to one.
    QString shown(UpdateForm *form, const FieldRef &field) const {
        auto *edit = qobject_cast<QLineEdit *>(form->binding(field)->control());
        return edit ? edit->text().trimmed() : QString();
    }
    bool enabled(UpdateForm *form, const FieldRef &field) const {
        return form->binding(field)->control()->isEnabled();
    }
};

} // namespace

// The first group works the receivables list through its window, the second calls the charge form
// alone. Each data row builds its own fixture and folder, so no row depends on an earlier one.
class TstArWindowsList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outstandingBalanceOfAllCustomers();
    void viewReadsBalancesAgain_data();
    void viewReadsBalancesAgain();
    void viewAndCloseStoresTheBalance();
    void tabsLeaveOutBlankNames();
    void sumMadeToFail_data();
    void sumMadeToFail();

    void chargeDeleteRefused_data();
    void chargeDeleteRefused();
    void newChargeSavedUnpaid_data();
    void newChargeSavedUnpaid();
    void newChargeAbandonedLeavesNoRow_data();
    void newChargeAbandonedLeavesNoRow();
    void appliedChargeKeepsAmountAndDate();
    void changedAmountMakesChargeUnpaid();
    void manualChargeDeleted();
};

// Every unpaid charge less every unapplied payment, whoever they name; the stored balance due
// shows as stored. Empty files: 0.00 and no rows.
void TstArWindowsList::outstandingBalanceOfAllCustomers() {
    {
        // The block closes the empty list before the second one starts, so two lists are never
        // open together.
        ReceivablesList empty;
        QVERIFY(empty.start());
        QCOMPARE(empty.window()->windowTitle(), "Accounts Receivable");
        QCOMPARE(empty.outstanding(), "$0.00");
        QCOMPARE(empty.rows(), 0);
        QVERIFY(!empty.window()->button(B::Change)->isEnabled());
    }
    ReceivablesList run;
    run.acmeAndOrphan();
    QVERIFY(run.start());
    // The 50.00 of the customer that is gone counts here, although only Acme has a row in the
    // list.
    QCOMPARE(run.outstanding(), "$120.00");
    QTRY_COMPARE(run.rows(), 1);
    // The stored figure, not the 70.00 that Acme's charge and payment add up to.
    QCOMPARE(run.balanceShown("Acme"), "$12.34");
    QCOMPARE(run.window()->button(B::Change)->text(), "&View");
    // A button that was never made passes as well as one that is hidden.
    QVERIFY(!run.window()->button(B::Insert) || !run.window()->button(B::Insert)->isVisible());
    QVERIFY(!run.window()->button(B::Delete) || !run.window()->button(B::Delete)->isVisible());
    QCOMPARE(run.window()->controller().menuText(), "~&Insert|&View|~&Delete|-|~&Select");
    QCOMPARE(unseenParts(run.window()), QStringList());
    QCOMPARE(run.answers.captions(), QStringList());
}

void TstArWindowsList::viewReadsBalancesAgain_data() {
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("&View") << false;
    QTest::newRow("double-click") << true;
}

// Whatever the account window did, its return reads the outstanding balance and the page again:
// here another station stores 70.00 and adds a charge while it is open. Its close box stores
// nothing itself.
void TstArWindowsList::viewReadsBalancesAgain() {
    QFETCH(bool, doubleClick);
    ReceivablesList run;
    run.acmeAndOrphan();
    QVERIFY(run.start());
    QTRY_COMPARE(run.rows(), 1);
    QCOMPARE(run.outstanding(), "$120.00");
    // Both writes come after the list has read its figures, so only a new reading can show them:
    // 120.00 + 10.00 = 130.00.
    run.ledger.storeBalance("Acme", "70.00");
    run.ledger.charge(3, "Acme", "10.00");
    if (doubleClick) {
        QTableView *list = run.window()->list();
        const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
        // Sent to the viewport because an item view takes its mouse events there, and visualRect
        // is in viewport coordinates.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        if (QWidget *account = waitFor<QWidget>(accountTitle))
            account->close();
        QTRY_VERIFY(run.window()->isEnabled());
    } else {
        QVERIFY(run.view({}));
    }
    QTRY_COMPARE(run.outstanding(), "$130.00");
    QCOMPARE(run.balanceShown("Acme"), "$70.00");
    // Acme's sum is now 100.00 + 10.00 - 30.00 = 80.00. The 70.00 still stored shows that leaving
    // by the close box did not write the sum.
    QCOMPARE(run.ledger.balanceDue("Acme"), "70.00");
    QCOMPARE(run.window()->controller().locatorText(0), QString());
    QCOMPARE(run.window()->focusWidget(), run.window()->list());
}

// "&View" then the account window's "Close": Acme's 100.00 less 30.00 is stored and listed.
void TstArWindowsList::viewAndCloseStoresTheBalance() {
    ReceivablesList run;
    run.acmeAndOrphan();
    QVERIFY(run.start());
    QTRY_COMPARE(run.rows(), 1);
    // Clicked here rather than through view(), because the test has to know whether an account
    // window appeared before it can expect a stored balance.
    QTest::mouseClick(run.window()->button(B::Change), Qt::LeftButton);
    QWidget *account = waitFor<QWidget>(accountTitle);
    if (!account)
        QSKIP("the customer account window is not built on this branch");
    QTest::mouseClick(buttonWithText(account, "Close"), Qt::LeftButton);
    QTRY_COMPARE(run.balanceShown("Acme"), "$70.00");
    QCOMPARE(run.ledger.balanceDue("Acme"), "70.00");
    // Unchanged although Acme's stored balance went from 12.34 to 70.00: the total comes from
    // charges and payments, not from the customers' stored figures.
    QCOMPARE(run.outstanding(), "$120.00");
}

// The name tabs leave out customers without that name; typing finds by the tab's name.
void TstArWindowsList::tabsLeaveOutBlankNames() {
    ReceivablesList run;
    run.ledger.customer("Acme", "John", "Smith");
    // The only customer with a bill-to name, as Acme is the only one with a first and last name.
    // Each of the last three tabs therefore has one row.
    run.ledger.customer("Beta Co", {}, {}, "Acme");
    run.ledger.customer("Gamma");
    QVERIFY(run.start());
    QTabBar *tabs = run.window()->tabs();
    QCOMPARE(tabs->count(), 4);
    const QStringList titles{"by C&ompany", "by &Last Name", "by &First Name", "By &Bill To"};
    const QList<int> rows{3, 1, 1, 1};
    // The company is compared on each tab, so the last name tab gives Acme, not Smith.
    const QStringList listed{"Acme", "Acme", "Acme", "Beta Co"};
    for (int tab = 0; tab < 4; ++tab) {
        QCOMPARE(tabs->tabText(tab), titles.at(tab));
        tabs->setCurrentIndex(tab);
        QTRY_COMPARE(run.rows(), rows.at(tab));
        QCOMPARE(run.shown(), listed.at(tab));
    }
    tabs->setCurrentIndex(0);
    QTRY_COMPARE(run.rows(), 3);
    // A small letter finds the capitalised name, and the locator keeps the letter as it was typed.
    QTest::keyClicks(run.window()->list(), "g");
    QTRY_COMPARE(run.shown(), "Gamma");
    QCOMPARE(run.window()->controller().locatorText(0), "g");
}

void TstArWindowsList::sumMadeToFail_data() {
    QTest::addColumn<QString>("policy");
    QTest::addColumn<QString>("caption");
    // Policy E refuses the order with an error box, policy W leaves it to the user. The test
    // answers No to W, so both rows end in a refusal.
    QTest::newRow("refused") << "E"
                             << "CREDIT LIMIT ERROR";
    QTest::newRow("asked") << "W"
                           << "CREDIT LIMIT WARNING";
}

// The payments cannot be read under the open connection: the list names the file and shows no
// figure, the customer's stored balance stays, and an invoice's credit-limit test takes the
// balance for unknown, never for 0.
void TstArWindowsList::sumMadeToFail() {
    QFETCH(QString, policy);
    QFETCH(QString, caption);
    ReceivablesList run;
    run.acmeAndOrphan();
    // A second thread on the same database for the calls made without a window. Its files are
    // taken into use while the table still has its name, so the failure comes later, on reading.
    ThreadContext station(run.data.db());
    FileUse held(station);
    held.use<Charges>();
    held.use<Payments>();
    held.use<Customer>();
    QVERIFY(run.start());
    QTRY_COMPARE(run.rows(), 1);
    QCOMPARE(run.outstanding(), "$120.00");
    const QString table = Payments::def().table;
    RawConnection other(run.data.folder() + "/vantorra.db");
    QVERIFY(other.exec(QString("ALTER TABLE \"%1\" RENAME TO \"%1_gone\"").arg(table)));
    const QString back = QString("ALTER TABLE \"%1_gone\" RENAME TO \"%1\"").arg(table);
    // Gives the table its name back when a failed check leaves the test early.
    auto restore = qScopeGuard([&] { other.exec(back); });

    QVERIFY(run.view({}));
    // The account window names the file first (warning 35), then the list its own box.
    QStringList captions = run.answers.captions();
    QVERIFY(!captions.isEmpty());
    // The list's box must be the last. What remains must be at least one box, all with the
    // retrieval caption; their exact number is left open.
    QCOMPARE(captions.takeLast(), "Error getting AR Total");
    QVERIFY2(!captions.isEmpty() && captions.count("Record Retrieval Error") == captions.size(),
             qPrintable(captions.join(", ")));
    QCOMPARE(run.answers.last().text, "Payments File Cannot Be Read");
    // The earlier $120.00 must go, since a figure that can no longer be confirmed would look
    // current.
    QCOMPARE(run.outstanding(), QString());

    // The failure is returned with the label of the file that could not be read, and the check of
    // 12.34 at the end shows that nothing was written.
    const BalanceSum stored = storeBalanceDue(station, "Acme");
    QVERIFY(!stored.ok());
    QCOMPARE(stored.failedFile, Payments::def().label);
    GETCUSTBALANCE(station, "Acme");
    QVERIFY(!globals().BalanceDue.isValid());
    OrdersRecord order;
    order.CustName = "Acme";
    // Ledger gives each customer a limit of 100.00. With the unknown balance taken for 0 this
    // order would need only 10.00 of it and pass without a box, so a box proves the difference.
    order.TOTAL = money("10.00");
    run.answers.clear();
    // Scripted for W alone, as the error box of E asks nothing. The earlier captions were cleared
    // so that just this box is counted.
    if (policy == "W")
        run.answers.answer(Message::Button::No, caption);
    QVERIFY(
        !vtrptd::creditLimitAllows(station, order, money("0.00"), policy, globals().BalanceDue));
    QCOMPARE(run.answers.captions(), QStringList{caption});

    // The rename is done by hand from here so that its result can be checked; without the
    // dismissal the guard would try it a second time.
    restore.dismiss();
    QVERIFY(other.exec(back));
    QCOMPARE(run.ledger.balanceDue("Acme"), "12.34");
}

void TstArWindowsList::chargeDeleteRefused_data() {
    QTest::addColumn<Long>("invoiceNum");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("text");
    // Each row has one reason to refuse: the invoice's charge has no payment applied, and the
    // other charge has no invoice.
    QTest::newRow("invoice charge")
        << Long(1001) << false
        << "Cannot delete charge from ticket.  To remove charge, re-open ticket.";
    QTest::newRow("payment applied")
        << Long(0) << true << "Can't Delete charge with payments posted.";
}

// Refused before any window, nothing deleted.
void TstArWindowsList::chargeDeleteRefused() {
    QFETCH(Long, invoiceNum);
    QFETCH(bool, applied);
    QFETCH(QString, text);
    ChargeForm run;
    run.ledger.charge(1, "Acme", "60.00", invoiceNum);
    run.ledger.payment(1, "Acme", "60.00");
    if (applied)
        run.ledger.apply(1, 1, "60.00");
    const QString before = run.ledger.charges();
    // A null form alone could also be a timeout; ended() and the response confirm that the call
    // came back by itself, cancelled.
    QCOMPARE(run.open(Request::Delete, 1), nullptr);
    QVERIFY(run.ended());
    QCOMPARE(run.response(), Response::Cancelled);
    QCOMPARE(run.answers.captions(), QStringList{"Invalid Operation"});
    QCOMPARE(run.answers.last().text, text);
    QCOMPARE(run.ledger.charges(), before);
    QCOMPARE(ledgerFaults(run.data.context()), QStringList());
}

void TstArWindowsList::newChargeSavedUnpaid_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("outstanding");
    // The second column is what Acme owes afterwards with the 40.00 charge already there: 40.00 +
    // 0.00 = 40.00 and 40.00 - 25.00 = 15.00.
    QTest::newRow("0.00 charge") << "0.00"
                                 << "40.00";
    QTest::newRow("-25.00 credit") << "-25.00"
                                   << "15.00";
}

// A new charge takes the next number and the customer it was called for, whatever name another
// window left in the process; it is saved unpaid and counts in what the customer owes.
void TstArWindowsList::newChargeSavedUnpaid() {
    QFETCH(QString, amount);
    QFETCH(QString, outstanding);
    ChargeForm run;
    // Number 4 rather than 1, so that the next number, 5, is seen to follow the highest one in the
    // file.
    run.ledger.charge(4, "Acme", "40.00");
    globals().CustName = "Other Customer";
    UpdateForm *form = run.open(Request::Insert);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), "Charges Form");
    QCOMPARE(unseenParts(form), QStringList());
    QCOMPARE(run.shown(form, CHG::Customer), "Acme");
    QCOMPARE(run.shown(form, CHG::Date), Picture::formatDate(DateTime::today(), u"d2"));
    typeInto(form, CHG::REASON, "Service call");
    typeInto(form, CHG::AMOUNT, amount);
    // Leaving the entry is what accepts the amount; the unpaid balance follows only then, so the
    // check on it retries.
    QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(run.shown(form, CHG::UNPAIDBAL),
                 Picture::formatNumberTrimmed(money(amount), u"n$-13.2"));
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.ended());
    QCOMPARE(run.response(), Response::Completed);
    // For the credit this reads "4:40.00/40.00/0,5:-25.00/-25.00/0": a negative amount is stored
    // as it is and counts as unpaid too.
    QCOMPARE(run.ledger.charges(), "4:40.00/40.00/0,5:" + amount + "/" + amount + "/0");
    QCOMPARE(customerBalance(run.ctx, "Acme").toString(), outstanding);
    QCOMPARE(ledgerFaults(run.data.context()), QStringList());
    QCOMPARE(run.answers.captions(), QStringList());
}

void TstArWindowsList::newChargeAbandonedLeavesNoRow_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TstArWindowsList::newChargeAbandonedLeavesNoRow() {
    QFETCH(bool, closeBox);
    ChargeForm run;
    UpdateForm *form = run.open(Request::Insert);
    QVERIFY(form);
    // The row is in the file as soon as the form opens, with number 1 and zero amounts. Abandoning
    // the form therefore has to delete it, not merely skip a save.
    QCOMPARE(run.ledger.charges(), "1:0.00/0.00/0");
    typeInto(form, CHG::AMOUNT, "15.00");
    // Both ways out must do the same: the close box counts as Cancel, without a question to the
    // user.
    if (closeBox)
        form->close();
    else
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QVERIFY(run.ended());
    QCOMPARE(run.response(), Response::Cancelled);
    QCOMPARE(run.ledger.charges(), "");
    QCOMPARE(run.answers.captions(), QStringList());
}

// 60.00 applied to a charge of 60.00: nothing left to pay, and the amount and date stay; an
// invoice's charge keeps its reason too. The payments tab lists the application.
void TstArWindowsList::appliedChargeKeepsAmountAndDate() {
    ChargeForm run;
    run.ledger.charge(1, "Acme", "60.00");
    run.ledger.charge(2, "Acme", "80.00", 1001);
    run.ledger.payment(7, "Acme", "60.00");
    // Settles charge 1 in full and leaves charge 2 untouched, so the two locks can be seen apart:
    // one from an application, one from an invoice.
    run.ledger.apply(7, 1, "60.00");
    UpdateForm *form = run.open(Request::Change, 1);
    QVERIFY(form);
    QCOMPARE(run.shown(form, CHG::UNPAIDBAL), "$0.00");
    QVERIFY(!run.enabled(form, CHG::AMOUNT));
    QVERIFY(!run.enabled(form, CHG::Date));
    // An application fixes the figures only; the reason of a manual charge can still be corrected.
    QVERIFY(run.enabled(form, CHG::REASON));
    form->tabs()->setCurrentIndex(1);
    QCOMPARE(form->tabs()->tabText(1), "&Payments");
    QTableView *payments = form->panels().front()->view();
    QTRY_COMPARE(payments->model()->rowCount(), 1);
    QCOMPARE(payments->model()->index(0, 1).data().toString().trimmed(), "Check");
    QCOMPARE(payments->model()->index(0, 2).data().toString().trimmed(), "$60.00");
    QCOMPARE(payments->model()->index(0, 3).data().toString().trimmed(), "1001");
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QVERIFY(run.ended());

    // The first call has ended, so its task can be replaced and the same fixture used for the
    // second charge.
    form = run.open(Request::Change, 2);
    QVERIFY(form);
    QCOMPARE(run.shown(form, CHG::InvoiceNum), "1001");
    for (const FieldRef &field :
         {FieldRef(CHG::Date), FieldRef(CHG::REASON), FieldRef(CHG::AMOUNT)})
        QVERIFY(!run.enabled(form, field));
    // Saving with nothing changed must leave the amounts and the paid flags of both charges as
    // they were.
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.ended());
    QCOMPARE(run.response(), Response::Completed);
    QCOMPARE(run.ledger.charges(), "1:60.00/0.00/1,2:80.00/80.00/0");
}

// 50.00 to 70.00 on a charge without applications: 70.00 unpaid, and unpaid again when it had
// been marked paid.
void TstArWindowsList::changedAmountMakesChargeUnpaid() {
    ChargeForm run;
    run.ledger.charge(1, "Acme", "50.00");
    // Sets the flag by hand while 50.00 is still unpaid and nothing is applied, a state that
    // Ledger's own helpers do not produce.
    auto &chg = openedFile<Charges>(run.data.context());
    chg.clear();
    chg.rec().Id = 1;
    QCOMPARE(chg.get(Charges::byId), Condition::Ok);
    chg.rec().Paid = 1;
    QCOMPARE(chg.put(), Condition::Ok);
    UpdateForm *form = run.open(Request::Change, 1);
    QVERIFY(form);
    // The flag alone does not lock the amount; in the test before, the lock came with an
    // application.
    QVERIFY(run.enabled(form, CHG::AMOUNT));
    typeInto(form, CHG::AMOUNT, "70.00");
    QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(run.shown(form, CHG::UNPAIDBAL), "$70.00");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(run.ended());
    QCOMPARE(run.response(), Response::Completed);
    // The last figure is the paid flag, back from 1 to 0 because all of the new 70.00 is open.
    QCOMPARE(run.ledger.charges(), "1:70.00/70.00/0");
    QCOMPARE(run.answers.captions(), QStringList());
}

// A manual charge without payments goes after the confirmation.
void TstArWindowsList::manualChargeDeleted() {
    ChargeForm run;
    run.ledger.charge(1, "Acme", "50.00");
    // A second charge, so the test also sees that the delete takes only the chosen row.
    run.ledger.charge(2, "Acme", "20.00");
    // Scripted before the call, because the question can come up while open() is still running.
    run.answers.answer(Message::Button::Ok, "Confirm Delete");
    run.open(Request::Delete, 1);
    QVERIFY(run.ended());
    QCOMPARE(run.response(), Response::Completed);
    QCOMPARE(run.ledger.charges(), "2:20.00/20.00/0");
}

// Starts a full QApplication, which the windows, the focus and the simulated clicks need.
QTEST_MAIN(TstArWindowsList)
#include "tst_arwindows_list.moc"
