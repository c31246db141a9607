// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/receivables.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/ledgercheck.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/tests/support/windowfit.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrptd/receivables/custaccount.h"
#include "vtrptd/startup.h"
#include "vtrptd/tests/support/programdriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <optional>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtrptd::test;

namespace {

// Drives the customer account window and its payment form with simulated clicks and keys over a
// temporary database, then compares the text on screen and the rows in the files with worked
// amounts. Helpers write the starting rows and render a whole table as one short string, so a
// single comparison covers every row. The usual path is to seed rows, open the account window as a
// coroutine, post or change a payment, then read the files back. Rows must be in place before the
// window opens. The last test runs the whole program instead of one window.
const QString accountTitle = QStringLiteral("Customer Account Status Window");
// Forms are found by comparing their window title with these strings, so they must match the
// titles on screen exactly.
const QString paymentTitle = QStringLiteral("Post Payment Form");

// Rows written straight into the files, as another station would have left them.
void addCustomer(FileContext &files, const QString &name, const QString &first = {},
                 const QString &last = {}) {
    auto &cus = openedFile<Customer>(files);
    // Clearing comes first so that fields not set here, BALANCEDUE among them, start empty. The
    // tests count on a stored balance of 0.00 until a window writes one.
    cus.clear();
    cus.rec().Name = name;
    cus.rec().FNAME = first;
    cus.rec().LNAME = last;
    cus.rec().Active = 1;
    // These helpers return void because a failed QCOMPARE leaves the function with a plain return.
    QCOMPARE(cus.add(), Condition::Ok);
}

void addCharge(FileContext &files, Long id, const QString &customer, const QString &amount,
               Long date) {
    auto &chg = openedFile<Charges>(files);
    chg.clear();
    chg.rec().Id = id;
    chg.rec().Customer = customer;
    chg.rec().Date = date;
    chg.rec().REASON = QStringLiteral("Charge %1").arg(id);
    chg.rec().AMOUNT = money(amount);
    // The second argument is the amount applied so far. With none applied, a charge of 100.00 is
    // stored as owing 100.00 with its Paid flag at 0.
    settleCharge(chg.rec(), money("0.00"));
    QCOMPARE(chg.add(), Condition::Ok);
}

// A payment of `amount` with `applied` of it on charge `chargeId` (none when 0.00).
void addPayment(FileContext &files, Long id, const QString &customer, const QString &amount,
                Long chargeId = 0, const QString &applied = QStringLiteral("0.00")) {
    // The charge named by chargeId must already be in the file, since it is read and rewritten
    // below.
    auto &pay = openedFile<Payments>(files);
    pay.clear();
    pay.rec().Id = id;
    pay.rec().Customer = customer;
    pay.rec().Date = 20;
    pay.rec().AMOUNT = money(amount);
    // Sets the unapplied amount and the flag from what is applied: 30.00 with 30.00 applied gives
    // 0.00 and 1, while 25.00 with nothing applied gives 25.00 and 0.
    settlePayment(pay.rec(), money(applied));
    QCOMPARE(pay.add(), Condition::Ok);
    // Zero means no charge, so the payment stays without an application row and no charge is
    // touched.
    if (chargeId == 0)
        return;
    auto &app = openedFile<Applied>(files);
    app.clear();
    app.rec().PayId = id;
    app.rec().ChgId = chargeId;
    app.rec().AMOUNT = money(applied);
    QCOMPARE(app.add(), Condition::Ok);
    auto &chg = openedFile<Charges>(files);
    // The record now serves as the search key: it is cleared, given the Id, and filled by get with
    // the stored row that the next step calculates from.
    chg.clear();
    chg.rec().Id = chargeId;
    QCOMPARE(chg.get(Charges::byId), Condition::Ok);
    // AMOUNT less UNPAIDBAL is what earlier payments covered, and this one is added to it. For a
    // charge of 100.00 paid by 40.00 and then 60.00, the first call passes 100 - 100 + 40 = 40 and
    // the second 100 - 60 + 60 = 100, which leaves 0.00 owing and the flag at 1.
    settleCharge(chg.rec(), chg.rec().AMOUNT.value() - chg.rec().UNPAIDBAL.value() + money(applied),
                 true);
    QCOMPARE(chg.put(), Condition::Ok);
}

// "1:100.00/1,2:30.00/0": every charge's unpaid balance and flag, by id.
QString charges(FileContext &files) {
    QStringList out;
    auto &chg = openedFile<Charges>(files);
    // Walking by id keeps the string the same whatever order the rows were written in. An empty
    // table gives an empty string.
    chg.set(Charges::byId);
    while (chg.next() == Condition::Ok)
        out.append(QStringLiteral("%1:%2/%3")
                       .arg(chg.rec().Id)
                       .arg(chg.rec().UNPAIDBAL.value().toString())
                       .arg(chg.rec().Paid));
    return out.join(u',');
}

// "1:acme 150.00/0.00/1": every payment's customer, amount, unapplied amount and flag.
QString payments(FileContext &files) {
    QStringList out;
    auto &pay = openedFile<Payments>(files);
    pay.set(Payments::byId);
    while (pay.next() == Condition::Ok)
        out.append(QStringLiteral("%1:%2 %3/%4/%5")
                       .arg(pay.rec().Id)
                       .arg(pay.rec().Customer.str(), pay.rec().AMOUNT.value().toString(),
                            pay.rec().UNAPPAMT.value().toString())
                       .arg(pay.rec().Applied));
    return out.join(u',');
}

// "p1c2 50.00": every application, in the order written.
QString applications(FileContext &files) {
    QStringList out;
    auto &app = openedFile<Applied>(files);
    // Physical order shows which application was made first, which is how the tests see that the
    // older charge was served before the newer one.
    app.setPhysical();
    while (app.next() == Condition::Ok)
        out.append(QStringLiteral("p%1c%2 %3")
                       .arg(app.rec().PayId)
                       .arg(app.rec().ChgId)
                       .arg(app.rec().AMOUNT.value().toString()));
    return out.join(u',');
}

// Reads the balance kept in the customer's row, not the sum shown in the window, so a test can
// tell whether closing the window wrote it. A customer not found gives "missing", which no amount
// can equal.
QString storedBalance(FileContext &files, const QString &name) {
    auto &cus = openedFile<Customer>(files);
    cus.clear();
    cus.rec().Name = name;
    if (cus.get(Customer::byName) != Condition::Ok)
        return QStringLiteral("missing");
    return cus.rec().BALANCEDUE.value().toString();
}

// Finds an entry through the label in front of it: the label's text must equal the prompt and its
// buddy must be a line edit. If none fits, the result names the prompt, so a failed comparison
// says which entry was absent.
QString shownText(UpdateForm *form, const QString &prompt) {
    for (QLabel *label : form->findChildren<QLabel *>())
        if (label->text() == prompt && label->buddy())
            if (auto *edit = qobject_cast<QLineEdit *>(label->buddy()))
                return edit->text().trimmed();
    return QStringLiteral("no %1").arg(prompt);
}

// The tab page of `window` with that title, brought forward as a click on its tab would.
QWidget *page(QWidget *window, const QString &title) {
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == title) {
                tabs->setCurrentIndex(i);
                return tabs->widget(i);
            }
    return nullptr;
}

// Looking up a list also switches the window to its tab, so asking for two lists in turn leaves
// the second one in front. An unknown title gives null.
QTableView *listIn(QWidget *window, const QString &title) {
    QWidget *p = page(window, title);
    return p ? p->findChild<QTableView *>() : nullptr;
}

// A button of the list on the page with that title.
QPushButton *buttonIn(QWidget *window, const QString &title, const QString &text) {
    // The search starts at the page and not at the window, so a button with the same text on
    // another tab cannot be picked.
    QWidget *p = page(window, title);
    return p ? buttonWithText(p, text) : nullptr;
}

// The shown form with that title that `before` did not hold: the one just opened.
UpdateForm *newForm(const QString &title, const QList<UpdateForm *> &before) {
    // Needed where two windows share a title and a search by title alone could return the wrong
    // one. Take `before` ahead of the action that opens the form, or the new form is excluded and
    // the wait runs out with null.
    UpdateForm *found = nullptr;
    static_cast<void>(QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *f = qobject_cast<UpdateForm *>(w);
                f && f->isVisible() && f->windowTitle() == title && !before.contains(f))
                found = f;
        return found != nullptr;
    }));
    return found;
}

// Includes disabled forms, that is, those waiting for a form they called.
QList<UpdateForm *> formsShown() {
    QList<UpdateForm *> all;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *f = qobject_cast<UpdateForm *>(w); f && f->isVisible())
            all.append(f);
    return all;
}

// Clicks a button of a window once the window takes input again (after a form it called).
void press(QWidget *window, const QString &text) {
    // The click below is sent without waiting for what it starts, so a caller that needs the
    // result has to wait for it.
    QVERIFY(QTest::qWaitFor([window] { return window->isEnabled(); }));
    QPushButton *b = buttonWithText(window, text);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types the amount and leaves the entry, as the user does, in the window that has the keyboard.
void enterAmount(UpdateForm *form, const QString &amount) {
    // The form may sit inside another window, and only a top-level window can be activated.
    QWidget *top = form->window();
    top->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(top));
    typeInto(form, PAY::AMOUNT, amount);
    // Leaving the entry is what makes the form take the typed text.
    QTest::keyClick(form->binding(PAY::AMOUNT)->control(), Qt::Key_Tab);
    // An accepted amount is shown reformatted, so unchanged text means it was not taken. Callers
    // therefore type bare digits such as "150".
    QVERIFY(form->binding(PAY::AMOUNT)->control()->property("text").toString() != amount);
}

// The row must already be loaded, so callers wait for the row count first. visualRect gives
// viewport coordinates, which is why the clicks go to the viewport and not to the view.
void doubleClickRow(QTableView *view, int row) {
    view->setFocus();
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// The account window of one customer running on a thread of the test, its answers scripted.
struct Account {
    // Members are destroyed in reverse order: the task first, then the answers, the context, and
    // the database last, so each outlives what uses it.
    TempData data;
    std::unique_ptr<ThreadContext> ctx = std::make_unique<ThreadContext>(data.db());
    // Also records the captions and texts of the messages shown. An empty list at the end of a
    // test proves that nothing was asked.
    ScriptedAnswerer answers;
    std::optional<QCoro::Task<>> task;

    // Keeps the settings in the temporary folder, away from the user's own. The override is static
    // and so holds for the whole process until the destructor resets it.
    Account() { IniFile::setDefaultPathOverride(data.folder() + QStringLiteral("/nimbral.ini")); }
    // Also runs when a failed check has returned from the test halfway, with windows open and the
    // task still waiting on them.
    ~Account() {
        // The innermost window first: a thread's waiting windows are disabled.
        for (int i = 0; i < 50 && !formsShown().isEmpty(); ++i) {
            for (UpdateForm *f : formsShown())
                if (f->isEnabled())
                    f->close();
            // Lets the closed form go and its caller become enabled, so the next round can close
            // that one. Fifty rounds of 20 ms give this about a second.
            QTest::qWait(20);
        }
        // The task works on ctx, so it gets time to finish before the members are destroyed. A
        // test that opened no window has no task and passes straight through.
        static_cast<void>(QTest::qWaitFor([this] { return !task || task->isReady(); }));
        IniFile::setDefaultPathOverride({});
    }
    // The tests seed and read through this context while the window runs on ctx; both use the same
    // database.
    FileContext &files() { return data.context(); }

    UpdateForm *open(const QString &customer) {
        // emplace destroys the task of an earlier open, so the earlier window must have closed
        // before a test opens another.
        task.emplace(vtrptd::BrwsCustAccount(*ctx, customer));
        UpdateForm *account = waitFor<UpdateForm>(accountTitle);
        return account && QTest::qWaitForWindowActive(account) ? account : nullptr;
    }
    // Presses a button of the account window and waits for the payment form.
    UpdateForm *post(UpdateForm *account, const QString &amount) {
        // Works for whichever account window is passed in, not just the one opened here. The
        // result is null if the button is absent, the window stays disabled, or the form does not
        // appear and become active.
        QPushButton *b = buttonWithText(account, QStringLiteral("&Post New Payment"));
        if (!b || !QTest::qWaitFor([account] { return account->isEnabled(); }))
            return nullptr;
        // The list has to be taken before the click, as newForm treats whatever is missing from it
        // as new.
        const QList<UpdateForm *> before = formsShown();
        QTest::mouseClick(b, Qt::LeftButton);
        UpdateForm *form = newForm(paymentTitle, before);
        if (!form || !QTest::qWaitForWindowActive(form))
            return nullptr;
        // An empty amount leaves the entry untouched.
        if (!amount.isEmpty())
            enterAmount(form, amount);
        return form;
    }
    // Waits until no form with this title is shown, so it cannot tell two windows with the same
    // title apart.
    bool closed(const QString &title) {
        return QTest::qWaitFor([&] { return shown<UpdateForm>(title) == nullptr; });
    }
};

// A macro and not a function, so that a failure is reported at the line of the test and ends the
// function that uses it.
#define CHECK_LEDGER(files) QCOMPARE(ledgerFaults(files), QStringList())

} // namespace

// Every test builds its own temporary database, through Account or, in programRoad, directly, so
// none depends on another's rows or on the order they run in.
class TstArWindowsPayments : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void applyToOldestAndClose();
    void secondDoubleClickCompletelyAllocated();
    void takeBackFromPaidCharge();
    // Qt Test calls the slot ending in _data first and then runs the test once for each row it
    // adds.
    void abandonedNewPaymentLeavesNothing_data();
    void abandonedNewPaymentLeavesNothing();
    void nothingAppliedAsks();
    void deleteKeyRemovesPaymentWithoutAsking();
    void balanceUnderEveryOption_data();
    void balanceUnderEveryOption();
    void namesDifferingInCaseBelongTogether();
    void failedSumStoresNothing();
    void twoAccountWindowsKeepTheirCustomers();
    void twoStationsApplyToOneCharge();
    void programRoad();
};

// 150.00 oldest first over 100.00 and 80.00: rows 100.00 and 50.00, 30.00 left, and "Close"
// stores the balance.
void TstArWindowsPayments::applyToOldestAndClose() {
    Account a;
    addCustomer(a.files(), "Acme Tools");
    addCharge(a.files(), 1, "Acme Tools", "100.00", 10);
    // The later date makes this the second charge to be served: 100.00 goes to charge 1 and the
    // remaining 50.00 here, so 80.00 falls to 30.00.
    addCharge(a.files(), 2, "Acme Tools", "80.00", 11);
    UpdateForm *account = a.open("Acme Tools");
    QVERIFY(account);
    QCOMPARE(shownText(account, "Balance Due:"), "$180.00");
    UpdateForm *form = a.post(account, "150");
    QVERIFY(form);
    QTest::mouseClick(buttonWithText(form, "Apply to &Oldest"), Qt::LeftButton);
    QTRY_COMPARE(applications(a.files()), "p1c1 100.00,p1c2 50.00");
    QCOMPARE(shownText(form, "Total:"), "$150.00");
    QCOMPARE(shownText(form, "Balance:"), "$0.00");
    // With something applied, the amount is locked and Cancel is off.
    QVERIFY(!form->cancelButton()->isEnabled());
    QVERIFY(!form->binding(PAY::AMOUNT)->control()->isEnabled());
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(a.closed(paymentTitle));
    QCOMPARE(charges(a.files()), "1:0.00/1,2:30.00/0");
    QCOMPARE(payments(a.files()), "1:Acme Tools 150.00/0.00/1");
    CHECK_LEDGER(a.files());
    // The account window sums again after the form has closed, hence the wait: 180.00 less 150.00.
    QTRY_COMPARE(shownText(account, "Balance Due:"), "$30.00");
    // The new balance is only on screen so far; the customer's row keeps the old one until "Close"
    // is pressed.
    QCOMPARE(storedBalance(a.files(), "Acme Tools"), "0.00");
    press(account, "Close");
    QVERIFY(a.closed(accountTitle));
    QCOMPARE(storedBalance(a.files(), "Acme Tools"), "30.00");
    QCOMPARE(a.answers.captions(), QStringList());
}

// 50.00 double-clicked twice on 80.00: one row; the second is refused.
void TstArWindowsPayments::secondDoubleClickCompletelyAllocated() {
    Account a;
    addCustomer(a.files(), "Acme Tools");
    addCharge(a.files(), 1, "Acme Tools", "80.00", 10);
    UpdateForm *account = a.open("Acme Tools");
    QVERIFY(account);
    UpdateForm *form = a.post(account, "50");
    QVERIFY(form);
    // The first panel of the payment form lists the charges still owing and the last one lists
    // this payment's applications.
    QTableView *outstanding = form->panels().front()->view();
    QTRY_COMPARE(outstanding->model()->rowCount(), 1);
    doubleClickRow(outstanding, 0);
    QTRY_COMPARE(applications(a.files()), "p1c1 50.00");
    // Cancel is no longer offered after an application, so the tests that abandon an applied
    // payment use the close box or Escape.
    QVERIFY(form->cancelButton()->isHidden());
    // The charge still owes 30.00 and stays in the list, so the refusal comes from the payment
    // having nothing left and not from the charge being paid.
    doubleClickRow(outstanding, 0);
    QCOMPARE(a.answers.texts(), QStringList{"Payment Completely Allocated"});
    QCOMPARE(applications(a.files()), "p1c1 50.00");
    QCOMPARE(charges(a.files()), "1:30.00/0");
    QCOMPARE(payments(a.files()), "1:Acme Tools 50.00/0.00/1");
    CHECK_LEDGER(a.files());
}

// 40.00 taken back from a paid 100.00 charge: it owes 40.00 again; the close box keeps the
// payment's remainder in step with its applications.
void TstArWindowsPayments::takeBackFromPaidCharge() {
    Account a;
    addCustomer(a.files(), "Acme Tools");
    addCharge(a.files(), 1, "Acme Tools", "100.00", 10);
    addPayment(a.files(), 1, "Acme Tools", "40.00", 1, "40.00");
    addPayment(a.files(), 2, "Acme Tools", "60.00", 1, "60.00");
    // Confirms the seeded state: 40.00 and 60.00 together pay the 100.00.
    QCOMPARE(charges(a.files()), "1:0.00/1");
    UpdateForm *account = a.open("Acme Tools");
    QVERIFY(account);
    // The buttons come in the order Current, Cleared, All. Both payments are fully applied, so
    // Current would list neither.
    auto *all = account->findChildren<QRadioButton *>().at(2);
    QCOMPARE(all->text(), "All");
    QTest::mouseClick(all, Qt::LeftButton);
    QTableView *paymentsList = listIn(account, "C&redits and Payments");
    QTRY_COMPARE(paymentsList->model()->rowCount(), 2);
    QTest::mouseClick(paymentsList->viewport(), Qt::LeftButton, {},
                      paymentsList->visualRect(paymentsList->model()->index(0, 0)).center());
    QTest::mouseClick(buttonIn(account, "C&redits and Payments", "&Change"), Qt::LeftButton);
    UpdateForm *form = waitFor<UpdateForm>(paymentTitle);
    QVERIFY(form);
    QCOMPARE(shownText(form, "Total:"), "$40.00");
    QTableView *applied = form->panels().back()->view();
    // The applications are on the second tab, which must be in front before a row there can be
    // clicked.
    form->tabs()->setCurrentIndex(1);
    QTRY_COMPARE(applied->model()->rowCount(), 1);
    doubleClickRow(applied, 0);
    QTRY_COMPARE(applications(a.files()), "p2c1 60.00");
    QCOMPARE(charges(a.files()), "1:40.00/0");
    // Closing an existing payment keeps it, unlike a new one, which the same close box removes.
    form->close();
    QVERIFY(a.closed(paymentTitle));
    QCOMPARE(payments(a.files()), "1:Acme Tools 40.00/40.00/0,2:Acme Tools 60.00/0.00/1");
    CHECK_LEDGER(a.files());
    // The charge owes 40.00 and the payment has 40.00 unapplied, so the balance stays at 0.00:
    // payments count in full, applied or not.
    QTRY_COMPARE(shownText(account, "Balance Due:"), "$0.00");
}

void TstArWindowsPayments::abandonedNewPaymentLeavesNothing_data() {
    QTest::addColumn<bool>("applyFirst");
    QTest::addColumn<int>("how"); // 0 Cancel, 1 the close box, 2 Escape
    // Cancel is tried without applying because the button is not available afterwards.
    QTest::newRow("cancel") << false << 0;
    QTest::newRow("close box after applying") << true << 1;
    QTest::newRow("escape after applying") << true << 2;
}

// A new payment abandoned goes with its applications: the charge owes 100.00 again.
void TstArWindowsPayments::abandonedNewPaymentLeavesNothing() {
    QFETCH(bool, applyFirst);
    QFETCH(int, how);
    Account a;
    addCustomer(a.files(), "Acme Tools");
    addCharge(a.files(), 1, "Acme Tools", "100.00", 10);
    UpdateForm *account = a.open("Acme Tools");
    QVERIFY(account);
    UpdateForm *form = a.post(account, "60");
    QVERIFY(form);
    // The payment's row is in the file while the form is still open, with zero amounts because the
    // typed 60 has not been saved. Abandoning the form therefore has to delete a row, not just
    // skip writing one.
    QCOMPARE(payments(a.files()), "1:Acme Tools 0.00/0.00/1");
    if (applyFirst) {
        QTableView *outstanding = form->panels().front()->view();
        QTRY_COMPARE(outstanding->model()->rowCount(), 1);
        doubleClickRow(outstanding, 0);
        QTRY_COMPARE(applications(a.files()), "p1c1 60.00");
        QCOMPARE(charges(a.files()), "1:40.00/0");
    }
    if (how == 0)
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    else if (how == 1)
        form->close();
    else
        QTest::keyClick(form, Qt::Key_Escape);
    QVERIFY(a.closed(paymentTitle));
    // The form can leave the screen before its row is deleted, so this check waits; the ones after
    // it read the files once.
    QTRY_COMPARE(payments(a.files()), QString());
    QCOMPARE(a.answers.texts(), QStringList());
    QCOMPARE(applications(a.files()), QString());
    QCOMPARE(charges(a.files()), "1:100.00/0");
    CHECK_LEDGER(a.files());
    QTRY_COMPARE(shownText(account, "Balance Due:"), "$100.00");
}

// OK with nothing applied asks "Save Payment?": No keeps the form, Yes saves.
void TstArWindowsPayments::nothingAppliedAsks() {
    Account a;
    addCustomer(a.files(), "Acme Tools");
    addCharge(a.files(), 1, "Acme Tools", "100.00", 10);
    UpdateForm *account = a.open("Acme Tools");
    QVERIFY(account);
    UpdateForm *form = a.post(account, "25");
    QVERIFY(form);
    // The answer is lined up before the click because the question is answered the moment it is
    // asked.
    a.answers.answer(Message::Button::No, "Save Payment?");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QCOMPARE(a.answers.captions(), QStringList{"Save Payment?"});
    QVERIFY(form->isVisible());
    a.answers.answer(Message::Button::Yes, "Save Payment?");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(a.closed(paymentTitle));
    // The whole 25.00 is saved as unapplied, and it still lowers the balance, from 100.00 to
    // 75.00.
    QCOMPARE(payments(a.files()), "1:Acme Tools 25.00/25.00/0");
    CHECK_LEDGER(a.files());
    QTRY_COMPARE(shownText(account, "Balance Due:"), "$75.00");
}

// The Delete key on a payment of the account window asks nothing: the payment and its
// application go, and the charge owes it all again.
void TstArWindowsPayments::deleteKeyRemovesPaymentWithoutAsking() {
    Account a;
    addCustomer(a.files(), "Acme Tools");
    addCharge(a.files(), 1, "Acme Tools", "100.00", 10);
    addCharge(a.files(), 2, "Acme Tools", "30.00", 11);
    addPayment(a.files(), 1, "Acme Tools", "60.00", 1, "60.00");
    addPayment(a.files(), 2, "Acme Tools", "30.00", 2, "30.00");
    UpdateForm *account = a.open("Acme Tools");
    QVERIFY(account);
    // Index 2 is All; it is needed because both payments are fully applied.
    QTest::mouseClick(account->findChildren<QRadioButton *>().at(2), Qt::LeftButton);
    QTableView *list = listIn(account, "C&redits and Payments");
    QTRY_COMPARE(list->model()->rowCount(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QTest::keyClick(list, Qt::Key_Delete);
    QTRY_COMPARE(payments(a.files()), "2:Acme Tools 30.00/0.00/1");
    QCOMPARE(applications(a.files()), "p2c2 30.00");
    // Charge 1 owed 40.00 and gets 60.00 back; charge 2 and its payment are untouched. The balance
    // is then 130.00 less 30.00.
    QCOMPARE(charges(a.files()), "1:100.00/0,2:0.00/1");
    CHECK_LEDGER(a.files());
    QTRY_COMPARE(list->model()->rowCount(), 1);
    QTRY_COMPARE(shownText(account, "Balance Due:"), "$100.00");
    QCOMPARE(a.answers.captions(), QStringList());
}

void TstArWindowsPayments::balanceUnderEveryOption_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("paymentRows");
    QTest::addColumn<int>("chargeRows");
    // Current lists what is still open: the 25.00 payment and the charge owing 60.00. Cleared
    // lists the 40.00 payment and no charge; All lists everything.
    QTest::newRow("Current") << 0 << 1 << 1;
    QTest::newRow("Cleared") << 1 << 1 << 0;
    QTest::newRow("All") << 2 << 2 << 1;
}

// 100.00 charged, 40.00 applied, 25.00 unapplied: 35.00 whatever the lists show; "Close"
// stores it, the close box does not.
void TstArWindowsPayments::balanceUnderEveryOption() {
    QFETCH(int, option);
    QFETCH(int, paymentRows);
    QFETCH(int, chargeRows);
    Account a;
    addCustomer(a.files(), "Acme Tools", "", "Smith");
    addCharge(a.files(), 1, "Acme Tools", "100.00", 10);
    addPayment(a.files(), 1, "Acme Tools", "40.00", 1, "40.00");
    addPayment(a.files(), 2, "Acme Tools", "25.00");
    UpdateForm *account = a.open("Acme Tools");
    QVERIFY(account);
    // With no first name the contact is the last name alone, without the comma seen in "Smith,
    // John".
    QCOMPARE(account->findChild<QLabel *>("contactName")->text(), "Smith");
    QTest::mouseClick(account->findChildren<QRadioButton *>().at(option), Qt::LeftButton);
    QTRY_COMPARE(listIn(account, "C&redits and Payments")->model()->rowCount(), paymentRows);
    QTRY_COMPARE(listIn(account, "&Invoices and Charges")->model()->rowCount(), chargeRows);
    QCOMPARE(shownText(account, "Balance Due:"), "$35.00");
    // The window is left twice over the same rows, first by the close box and then by the button,
    // so the two stored balances can be compared.
    account->close();
    QVERIFY(a.closed(accountTitle));
    QCOMPARE(storedBalance(a.files(), "Acme Tools"), "0.00");
    account = a.open("Acme Tools");
    QVERIFY(account);
    press(account, "Close");
    QVERIFY(a.closed(accountTitle));
    QCOMPARE(storedBalance(a.files(), "Acme Tools"), "35.00");
    QCOMPARE(a.answers.captions(), QStringList());
}

// Charges and payments whose name differs from the customer's only in case and trailing blanks
// are the customer's: listed, summed and walked by "Apply to &Oldest".
void TstArWindowsPayments::namesDifferingInCaseBelongTogether() {
    Account a;
    addCustomer(a.files(), "Acme Tools", "John", "Smith");
    addCharge(a.files(), 1, "ACME TOOLS", "100.00", 10);
    addCharge(a.files(), 2, "acme tools", "80.00", 11);
    // Starts with the same letters and has the oldest date. If names were matched by their
    // beginning, this charge would be listed, raise the balance to 250.00 and be paid first.
    addCharge(a.files(), 3, "Acme Toolsmith", "70.00", 9);
    UpdateForm *account = a.open("acme tools  ");
    QVERIFY(account);
    QCOMPARE(account->findChild<QLabel *>("contactName")->text(), "Smith, John");
    QTRY_COMPARE(listIn(account, "&Invoices and Charges")->model()->rowCount(), 2);
    QCOMPARE(shownText(account, "Balance Due:"), "$180.00");
    UpdateForm *form = a.post(account, "150");
    QVERIFY(form);
    QTRY_COMPARE(form->panels().front()->view()->model()->rowCount(), 2);
    QTest::mouseClick(buttonWithText(form, "Apply to &Oldest"), Qt::LeftButton);
    QTRY_COMPARE(applications(a.files()), "p1c1 100.00,p1c2 50.00");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(a.closed(paymentTitle));
    // The payment carries the name as the customer's row spells it, not the lower case name with
    // blanks that the window was opened with.
    QCOMPARE(payments(a.files()), "1:Acme Tools 150.00/0.00/1");
    CHECK_LEDGER(a.files());
    press(account, "Close");
    QVERIFY(a.closed(accountTitle));
    QCOMPARE(storedBalance(a.files(), "Acme Tools"), "30.00");
}

// A sum that cannot be read under the open window: warning 35 naming the file at "Close", and
// the stored balance stays.
void TstArWindowsPayments::failedSumStoresNothing() {
    if (onServer())
        QSKIP("the table is renamed through the embedded file");
    Account a;
    addCustomer(a.files(), "Acme Tools");
    addCharge(a.files(), 1, "Acme Tools", "100.00", 10);
    UpdateForm *account = a.open("Acme Tools");
    QVERIFY(account);
    // A second connection renames the table after the window has opened, so opening succeeds and
    // only the sum made at "Close" fails.
    RawConnection other(a.data.folder() + "/vantorra.db");
    const QString table = Payments::def().table;
    QVERIFY(other.exec(QString("ALTER TABLE \"%1\" RENAME TO \"%1_gone\"").arg(table)));
    press(account, "Close");
    QVERIFY(a.closed(accountTitle));
    // The name is put back before any check, since a failed check would return and leave the table
    // renamed.
    QVERIFY(other.exec(QString("ALTER TABLE \"%1_gone\" RENAME TO \"%1\"").arg(table)));
    QCOMPARE(a.answers.captions(), QStringList{"Record Retrieval Error"});
    // value(0) gives an empty string for an empty list, so a message that never came fails the
    // check without an invalid access.
    QVERIFY(a.answers.texts().value(0).contains("Payments"));
    QCOMPARE(storedBalance(a.files(), "Acme Tools"), "0.00");
}

// Two account windows at once: each posts and applies for its own customer only.
void TstArWindowsPayments::twoAccountWindowsKeepTheirCustomers() {
    Account a;
    addCustomer(a.files(), "Acme Tools");
    addCustomer(a.files(), "Bolt Works");
    addCharge(a.files(), 1, "Acme Tools", "100.00", 10);
    addCharge(a.files(), 2, "Bolt Works", "80.00", 9);
    // The second window gets its own context on the same database, as a second thread of one
    // program would.
    ThreadContext second(a.data.db());
    UpdateForm *acme = a.open("Acme Tools");
    QVERIFY(acme);
    QCoro::Task<> bolt = vtrptd::BrwsCustAccount(second, "Bolt Works");
    UpdateForm *boltWindow = newForm(accountTitle, {acme});
    QVERIFY(boltWindow);
    // Bolt Works posts first and so gets payment 1, and Acme Tools gets payment 2. The expected
    // strings below depend on this order.
    UpdateForm *boltPayment = a.post(boltWindow, "30");
    QVERIFY(boltPayment);
    UpdateForm *acmePayment = a.post(acme, "50");
    QVERIFY(acmePayment && acmePayment != boltPayment);
    QTest::mouseClick(buttonWithText(boltPayment, "Apply to &Oldest"), Qt::LeftButton);
    QTest::mouseClick(buttonWithText(acmePayment, "Apply to &Oldest"), Qt::LeftButton);
    QTRY_COMPARE(applications(a.files()), "p1c2 30.00,p2c1 50.00");
    QTest::mouseClick(acmePayment->okButton(), Qt::LeftButton);
    QTest::mouseClick(boltPayment->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!boltPayment->isVisible() && !acmePayment->isVisible());
    QCOMPARE(payments(a.files()), "1:Bolt Works 30.00/0.00/1,2:Acme Tools 50.00/0.00/1");
    QCOMPARE(charges(a.files()), "1:50.00/0,2:50.00/0");
    CHECK_LEDGER(a.files());
    press(boltWindow, "Close");
    press(acme, "Close");
    // This task and its context are locals that Account's destructor does not wait for, so the
    // task must end here.
    QVERIFY(QTest::qWaitFor([&] { return bolt.isReady(); }));
    QCOMPARE(storedBalance(a.files(), "Acme Tools"), "50.00");
    QCOMPARE(storedBalance(a.files(), "Bolt Works"), "50.00");
}

// Two stations, each with the charge of 100.00 listed as owing it all, apply a payment of 60.00
// to it: the second gets only what the first left, and the charge owes 100.00 less both.
void TstArWindowsPayments::twoStationsApplyToOneCharge() {
    Account a;
    addCustomer(a.files(), "Acme Tools");
    addCharge(a.files(), 1, "Acme Tools", "100.00", 10);
    // A second Database on the same data stands for another station; the two share nothing but the
    // stored rows.
    std::unique_ptr<Database> station = a.data.openStation();
    QVERIFY(station);
    ThreadContext other(*station);
    UpdateForm *first = a.open("Acme Tools");
    QVERIFY(first);
    QCoro::Task<> second = vtrptd::BrwsCustAccount(other, "Acme Tools");
    UpdateForm *otherWindow = newForm(accountTitle, {first});
    QVERIFY(otherWindow);
    UpdateForm *paymentA = a.post(first, "60");
    QVERIFY(paymentA);
    UpdateForm *paymentB = a.post(otherWindow, "60");
    QVERIFY(paymentB);
    QTableView *listA = paymentA->panels().front()->view();
    QTableView *listB = paymentB->panels().front()->view();
    QTRY_COMPARE(listA->model()->rowCount(), 1);
    // Both lists are loaded before anything is applied, so each shows the charge owing the full
    // 100.00.
    QTRY_COMPARE(listB->model()->rowCount(), 1);
    doubleClickRow(listA, 0);
    QTRY_COMPARE(applications(a.files()), "p1c1 60.00");
    // Station B still shows 100.00 owing; what it applies is read from the file.
    doubleClickRow(listB, 0);
    QTRY_COMPARE(applications(a.files()), "p1c1 60.00,p2c1 40.00");
    QTest::mouseClick(paymentA->okButton(), Qt::LeftButton);
    QTest::mouseClick(paymentB->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!paymentA->isVisible() && !paymentB->isVisible());
    QCOMPARE(charges(a.files()), "1:0.00/1");
    // The second payment finds 100 - 60 = 40 left to pay, which leaves 20.00 of its own 60.00
    // unapplied and its flag at 0.
    QCOMPARE(payments(a.files()), "1:Acme Tools 60.00/0.00/1,2:Acme Tools 60.00/20.00/0");
    CHECK_LEDGER(a.files());
    press(otherWindow, "Close");
    // The task uses `other`, which is destroyed at the end of the test, so it must finish first.
    QVERIFY(QTest::qWaitFor([&] { return second.isReady(); }));
}

// The program as a user starts it, its real message boxes answered by hand: an account window
// on a thread of the program, a payment applied oldest first, a new payment abandoned by its
// close box, and the frame closed while another new payment is open.
void TstArWindowsPayments::programRoad() {
    TempData data;
    seedDefaults(data);
    IniFile::setDefaultPathOverride(data.folder() + "/nimbral.ini");
    // Must follow the override above, or the value would go to the default settings file.
    IniFile().setValue("Defaults", "TipOfDay", "False");
    addCustomer(data.context(), "Acme Tools");
    addCharge(data.context(), 1, "Acme Tools", "100.00", 10);
    addCharge(data.context(), 2, "Acme Tools", "80.00", 11);
    // The program opens the database itself, so the one used for seeding is closed first.
    data.db().close();
    // Opens a fresh connection for each look and drops it afterwards, so the checks see what is
    // stored in the files and not what the running program holds in memory.
    const auto reopened = [&data](const std::function<void(FileContext &)> &look) {
        Database db;
        QVERIFY(db.open(data.folder(), data.installation().ownerPassword()).ok());
        FileContext files(db);
        look(files);
    };

    // Turns a look into a value, which the retrying comparison needs because it evaluates its
    // expression again and again.
    const auto stored = [&reopened](QString (*look)(FileContext &)) {
        QString text;
        reopened([&](FileContext &files) { text = look(files); });
        return text;
    };

    BoxWatcher boxes([](const QString &) { return QMessageBox::Yes; });
    QStringList seen;
    // This body runs inside the program's event loop, once run() below has shown the frame. A
    // failed check in it ends the body and not the test.
    whenFrameShown([&](QMainWindow *main) {
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // The database of the running program, through a thread it started (the tool window).
        QVERIFY(QTest::qWaitFor([] { return !SystemThread::running().isEmpty(); }));
        Database &db = SystemThread::running().constFirst()->context().database();
        SystemThread::start(db, {}, [](ThreadContext &ctx) {
            return vtrptd::BrwsCustAccount(ctx, QStringLiteral("Acme Tools"));
        });
        UpdateForm *account = waitFor<UpdateForm>(accountTitle);
        QVERIFY(account);
        QTRY_COMPARE_WITH_TIMEOUT(unseenParts(account), QStringList(), 1000);
        // The payments list has the keyboard: Insert posts a new payment.
        QTRY_VERIFY(QApplication::focusWidget() == listIn(account, "C&redits and Payments"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        UpdateForm *form = waitFor<UpdateForm>(paymentTitle);
        QVERIFY(form);
        QCOMPARE(unseenParts(form), QStringList());
        enterAmount(form, "150");
        QTest::mouseClick(buttonWithText(form, "Apply to &Oldest"), Qt::LeftButton);
        QTRY_COMPARE(shownText(form, "Total:"), "$150.00");
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return !shown<UpdateForm>(paymentTitle); }));
        reopened([](FileContext &files) {
            QCOMPARE(applications(files), "p1c1 100.00,p1c2 50.00");
            CHECK_LEDGER(files);
        });

        // Applied, then the close box: nothing of it stays.
        QTRY_VERIFY(account->isEnabled());
        QTest::mouseClick(buttonWithText(account, "&Post New Payment"), Qt::LeftButton);
        form = waitFor<UpdateForm>(paymentTitle);
        QVERIFY(form);
        enterAmount(form, "20");
        QTableView *outstanding = form->panels().front()->view();
        // Charge 1 is paid, so only charge 2 with its 30.00 is left in the list.
        QTRY_COMPARE(outstanding->model()->rowCount(), 1);
        doubleClickRow(outstanding, 0);
        QTRY_COMPARE(shownText(form, "Total:"), "$20.00");
        form->close();
        QVERIFY(QTest::qWaitFor([] { return !shown<UpdateForm>(paymentTitle); }));
        QTRY_COMPARE(stored(applications), "p1c1 100.00,p1c2 50.00");
        reopened([](FileContext &files) {
            QCOMPARE(applications(files), "p1c1 100.00,p1c2 50.00");
            // Charge 2 owed 10.00 while the 20.00 was applied and is back at 30.00.
            QCOMPARE(charges(files), "1:0.00/1,2:30.00/0");
            CHECK_LEDGER(files);
        });
        QTRY_VERIFY(account->isEnabled());
        press(account, "Close");
        QVERIFY(QTest::qWaitFor([] { return !shown<UpdateForm>(accountTitle); }));

        // Nothing applied and OK: the question, answered Yes by the user.
        SystemThread::start(db, {}, [](ThreadContext &ctx) {
            return vtrptd::BrwsCustAccount(ctx, QStringLiteral("Acme Tools"));
        });
        account = waitFor<UpdateForm>(accountTitle);
        QVERIFY(account);
        QTRY_VERIFY(account->isEnabled());
        QTest::mouseClick(buttonWithText(account, "&Post New Payment"), Qt::LeftButton);
        form = waitFor<UpdateForm>(paymentTitle);
        QVERIFY(form);
        enterAmount(form, "5");
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return !shown<UpdateForm>(paymentTitle); }));
        // Copied here so that boxes shown later, while the frame closes, do not count.
        seen = boxes.captions;

        // A new payment open, applied, when the frame closes.
        QTRY_VERIFY(account->isEnabled());
        QTest::mouseClick(buttonWithText(account, "&Post New Payment"), Qt::LeftButton);
        form = waitFor<UpdateForm>(paymentTitle);
        QVERIFY(form);
        enterAmount(form, "10");
        outstanding = form->panels().front()->view();
        QTRY_COMPARE(outstanding->model()->rowCount(), 1);
        doubleClickRow(outstanding, 0);
        // The body ends with the form open and 10.00 applied to charge 2. The checks after run()
        // show that none of it stays.
        QTRY_COMPARE(shownText(form, "Total:"), "$10.00");
    });
    // run() blocks until the program ends. If a window never closes, this closes all top-level
    // windows after 60 seconds, so the test can fail and not hang.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
    });
    watchdog.start(60000);
    const int exitCode = vtrptd::run(*qApp, startArguments(data.folder()));
    // Reset before the first check, because a failed check would return and leave the override in
    // force.
    IniFile::setDefaultPathOverride({});
    QCOMPARE(exitCode, 0);
    QCOMPARE(seen, QStringList{"Save Payment?"});
    reopened([](FileContext &files) {
        QCOMPARE(applications(files), "p1c1 100.00,p1c2 50.00");
        // Payment 2 is the 5.00 saved by answering Yes. Neither the abandoned 20.00 nor the 10.00
        // left open has a row.
        QCOMPARE(payments(files), "1:Acme Tools 150.00/0.00/1,2:Acme Tools 5.00/5.00/0");
        QCOMPARE(charges(files), "1:0.00/1,2:30.00/0");
        CHECK_LEDGER(files);
    });
}

// Creates the QApplication that the windows and run() use. The .moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstArWindowsPayments)
#include "tst_arwindows_payments.moc"
