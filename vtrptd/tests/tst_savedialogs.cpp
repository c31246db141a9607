// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/core/inifile.h"
#include "vtrgl/core/picture.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/kit/calendar.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrptd/orders/savedialogs.h"
#include "vtrptd/tests/salesdata.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <optional>

using namespace vtrptd;
using namespace vtrptd::test;

namespace {

// The tests find the two dialogs by these titles, so they must match the windows exactly.
const QString invoiceTitle = "Save As Invoice";
const QString paymentTitle = "Post Invoice Initial Payment";

// The line edit behind a bound field, whether plain or inside a lookup. Null for other controls,
// such as the payment method's combo box, so callers that use the result directly must name a text
// field.
QLineEdit *entry(UpdateForm *form, const FieldRef &field) {
    QWidget *control = form->binding(field)->control();
    if (auto *lookup = dynamic_cast<LookupEntry *>(form->binding(field)))
        return lookup->lineEdit();
    return qobject_cast<QLineEdit *>(control);
}

QString displayed(UpdateForm *form, const FieldRef &field) {
    QLineEdit *edit = entry(form, field);
    return edit ? edit->text() : QString();
}

// The balance is computed rather than bound to a field, so it cannot be found through a FieldRef.
// The first computed display in the form is taken, which holds as long as the balance comes first.
QString balanceDue(UpdateForm *form) {
    for (const auto &b : form->bindings())
        if (auto *computed = dynamic_cast<FieldDisplay *>(b.get());
            computed && computed->isComputed())
            return computed->lineEdit()->text();
    return {};
}

// A blank cursor stands for "no override cursor set", so a comparison with the arrow also proves
// that an override is in place.
Qt::CursorShape cursorShape() {
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BlankCursor;
}

// A quotation of 80.00 to acme, saved from the form's thread, and the invoice save of it
// started with the real windows. The company takes nothing at invoice time by default.
struct Shop : SalesData {
    SaveOrderWindows windows;
    // Keeps the files open for the thread in the way the order form does, across both the
    // quotation's save and the invoice's.
    FileUse form{ctx};
    QList<OrderLineQueueEntry> lines;
    QList<SerialQueueEntry> serials;
    std::optional<QCoro::Task<>> task;
    // Stays 0 until the save ends; then 1 for a completed save and 2 for a cancelled one.
    Long response = 0;

    Shop() {
        IniFile::setDefaultPathOverride(data.folder() + "/nimbral.ini");
        globals().init();
        DefaultsRecord def;
        def.CompanyNum = 1;
        def.COMPANYNAME = "Acme Supply";
        def.CREDITLIMIT = "I";
        def.DEFAULTTOAR = 1;
        QCOMPARE(addRecord<Defaults>(data.context(), def), Condition::Ok);
        CustomerRecord acme;
        acme.Name = "acme";
        QCOMPARE(addRecord<Customer>(data.context(), acme), Condition::Ok);
        TermsRecord terms;
        terms.Terms = "Net 30";
        QCOMPARE(addRecord<Terms>(data.context(), terms), Condition::Ok);
        addProduct("W-1", "10.00");

        form.use<Orders>();
        form.use<Defaults>();
        form.use<Products>();
        // Loads company 1 into the thread's defaults; 0 reports success.
        QCOMPARE(GETCOMPANYDEFAULTS(ctx, 1), 0);
        auto &orders = ctx.file<Orders>();
        orders.clear();
        orders.rec().Status = "Q";
        orders.rec().CustName = "acme";
        // A fixed date, so that the invoice dialog's proposal of today can be told from the
        // quotation's own.
        orders.rec().OrdDate = 80000;
        orders.rec().TOTAL = money("80.00");
        OrderLineQueueEntry line;
        line.PARTNUM = "W-1";
        line.QTY = money("2.00");
        // The line has its own price, 2 x 40.00 = 80.00, independent of the product's 10.00.
        line.PRICE = Decimal::fromString(u"40", 4);
        line.TOTAL = money("80.00");
        line.POSITION = 1;
        lines.append(line);
        // Blocks until the quotation is stored as order 1. This save needs no dialog, so nothing
        // has to be driven meanwhile.
        QCOMPARE(QCoro::waitFor(SaveOrder(ctx, windows, OrderKind::Quotation, Request::Insert,
                                          {lines, serials})),
                 Response::Completed);
    }
    ~Shop() {
        // Windows are closed again in each polling round, because closing a calendar, list or
        // payment dialog lets the save go on and may bring another window forward. The task must
        // finish before its members go away.
        const bool closed = QTest::qWaitFor([this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() &&
                    (qobject_cast<UpdateForm *>(w) || qobject_cast<CalendarWindow *>(w) ||
                     qobject_cast<ListWindow *>(w)))
                    w->close();
            return !task || task->isReady();
        });
        if (!closed)
            qFatal("the save's windows did not close: later tests would meet them");
        IniFile::setDefaultPathOverride({});
    }

    // Starts the save and returns its first dialog, or null when none appears. A save expected to
    // stop before that dialog is started through run() instead.
    UpdateForm *invoice() {
        task.emplace(run());
        return waitFor<UpdateForm>(invoiceTitle);
    }
    QCoro::Task<> run() {
        response = Long(co_await SaveOrder(ctx, windows, OrderKind::Invoice, Request::Change,
                                           {lines, serials}));
    }
    // True once the save has ended, whether it stored an invoice or was cancelled; the response
    // tells which.
    bool saved() {
        return QTest::qWaitFor([this] { return task->isReady(); });
    }
};

} // namespace

// Turns the stored quotation into an invoice through the real dialogs. The first test follows a
// save without a down payment, the second one with a card payment, and the last gives up at
// different points and expects tables and buffers to be as before. While a dialog is open the save
// is suspended, so the tests can also inspect its step window and cursor.
class TstSaveDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void invoiceNumberDateAndTerms();
    void downPaymentByCard();
    void cancelEndsTheSave_data();
    void cancelEndsTheSave();
};

void TstSaveDialogs::invoiceNumberDateAndTerms() {
    Shop shop;
    UpdateForm *form = shop.invoice();
    QVERIFY(form);
    // The step window steps aside for the dialog, which has the normal cursor.
    QWidget *steps = shop.windows.stepWindow();
    QVERIFY(steps && !steps->isVisible());
    QCOMPARE(steps->windowTitle(), "Saving.....");
    QCOMPARE(steps->findChild<QLabel *>("step")->text(), "Getting Next Invoice Number");
    QCOMPARE(cursorShape(), Qt::ArrowCursor);

    QCOMPARE(displayed(form, ORD::OrdNum), "1");
    QCOMPARE(displayed(form, ORD::InvoiceNum), "1");
    QCOMPARE(displayed(form, ORD::TOTAL), "$80.00");
    QCOMPARE(balanceDue(form), "$80.00");
    // The dialog proposes today, not the quotation's stored date.
    QCOMPARE(displayed(form, ORD::OrdDate), Picture::formatDate(DateTime::today(), u"d2"));

    typeInto(form, ORD::InvoiceNum, "0");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    // The refusal leaves the dialog open and the save waiting, so the number can be corrected.
    QCOMPARE(shop.answers.texts(), QStringList{"The invoice number must be greater than 0."});
    QVERIFY(form->isVisible());
    typeInto(form, ORD::InvoiceNum, "7");

    // F2 in the date opens the calendar; a day a month on is taken.
    QLineEdit *date = entry(form, ORD::OrdDate);
    date->setFocus();
    QTest::keyClick(date, Qt::Key_F2);
    // A QPointer turns null when the window is deleted, which lets the test wait for the calendar
    // to be really gone rather than just hidden.
    QPointer<CalendarWindow> calendar = waitFor<CalendarWindow>("Date Of Invoice");
    QVERIFY(calendar);
    QTest::mouseClick(calendar->findChild<QPushButton *>("monthForward"), Qt::LeftButton);
    // Day 15 exists in every month, so the test does not depend on the day it runs. The date is
    // worked out before the click, because choosing a day closes the calendar.
    const Long picked =
        DateTime::dayNumber(QDate(calendar->month().year(), calendar->month().month(), 15));
    // Day buttons are named by their cell in the month's grid, not by the day, so the cell of the
    // 15th is looked up first.
    const QString day15 = QString("day%1").arg(calendar->month().cellOf(15));
    QTest::mouseClick(calendar->findChild<QPushButton *>(day15), Qt::LeftButton);
    QTRY_VERIFY(!calendar);
    QCOMPARE(displayed(form, ORD::OrdDate), Picture::formatDate(picked, u"d2"));
    // Its button opens it too, on the date picked; Cancel keeps that date.
    QTest::mouseClick(date->findChild<QToolButton *>(), Qt::LeftButton);
    calendar = waitFor<CalendarWindow>("Date Of Invoice");
    QVERIFY(calendar);
    QCOMPARE(calendar->month().month(), DateTime::toDate(picked).month());
    // Moving to another month before Cancel proves that browsing alone does not change the date.
    QTest::mouseClick(calendar->findChild<QPushButton *>("monthBack"), Qt::LeftButton);
    QTest::mouseClick(calendar->findChild<QPushButton *>("cancel"), Qt::LeftButton);
    QTRY_VERIFY(!calendar);
    QCOMPARE(displayed(form, ORD::OrdDate), Picture::formatDate(picked, u"d2"));

    // The terms come from the terms list in select mode.
    auto *terms = dynamic_cast<LookupEntry *>(form->binding(ORD::TERMS));
    QTest::mouseClick(terms->button(), Qt::LeftButton);
    ListWindow *list = waitFor<ListWindow>("Terms List");
    QVERIFY(list);
    QTRY_COMPARE(list->list()->model()->rowCount(), 1);
    list->list()->selectRow(0);
    QTest::mouseClick(list->button(ListDescription::Button::Select), Qt::LeftButton);
    QTRY_COMPARE(displayed(form, ORD::TERMS), "Net 30");

    typeInto(form, ORD::PONUM, "PO-9");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(shop.saved());
    QCOMPARE(shop.response, 1);
    // The one message is the refusal of invoice number 0; the save itself added none.
    QCOMPARE(shop.answers.messages().size(), 1);
    const OrdersRecord stored = shop.order(1);
    QCOMPARE(stored.Status.str(), "I");
    QCOMPARE(stored.InvoiceNum, 7);
    QCOMPARE(stored.OrdDate, picked);
    QCOMPARE(stored.TERMS.str(), "Net 30");
    QCOMPARE(stored.PONUM.str(), "PO-9");
    QCOMPARE(shop.payments(), QString());
    // With no down payment there is no payment record, and the full 80.00 is charged.
    QCOMPARE(shop.charges(), "1:80.00/0");
    QVERIFY(!shop.windows.stepWindow());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TstSaveDialogs::downPaymentByCard() {
    Shop shop;
    UpdateForm *form = shop.invoice();
    QVERIFY(form);

    // Above the total: refused without a word, and no payment dialog.
    typeInto(form, ORD::DOWNPAYMENT, "90.00");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    // A refusal without a message gives nothing to wait for, so the test allows a short time in
    // which a wrong payment dialog would appear.
    QTest::qWait(50);
    QVERIFY(form->isVisible());
    QVERIFY(!shown<UpdateForm>(paymentTitle));
    QCOMPARE(shop.answers.messages().size(), 0);

    typeInto(form, ORD::DOWNPAYMENT, "30");
    // Moving the focus accepts the amount, after which the balance is worked out again: 80.00 -
    // 30.00 = 50.00.
    entry(form, ORD::PONUM)->setFocus();
    QTRY_COMPARE(balanceDue(form), "$50.00");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);

    UpdateForm *payment = waitFor<UpdateForm>(paymentTitle);
    QVERIFY(payment);
    QCOMPARE(displayed(payment, PAY::Customer), "acme");
    QCOMPARE(displayed(payment, PAY::AMOUNT), "$30.00");
    auto *method = qobject_cast<QComboBox *>(payment->binding(PAY::Method)->control());
    QCOMPARE(method->currentText(), "Cash");
    QLineEdit *card = entry(payment, PAY::CCNUM);
    QLineEdit *check = entry(payment, PAY::CHECKNUM);
    // Cash needs neither number. One step down the list enables the check number, the next the
    // card number, and the other is disabled again.
    QVERIFY(!card->isEnabled());
    QVERIFY(!check->isEnabled());
    method->setFocus();
    QTest::keyClick(method, Qt::Key_Down);
    QVERIFY(check->isEnabled());
    QVERIFY(!card->isEnabled());
    QTest::keyClick(method, Qt::Key_Down);
    QCOMPARE(method->currentText(), "Credit");
    QVERIFY(!check->isEnabled());
    QVERIFY(card->isEnabled());
    typeInto(payment, PAY::CCNUM, "4111111111111111");
    typeInto(payment, PAY::CCNAME, "Ann Smith");
    // A payment needs its date.
    const QString dated = displayed(payment, PAY::Date);
    entry(payment, PAY::Date)->setFocus();
    // The date is kept beforehand so that it can be typed back after OK has been refused.
    entry(payment, PAY::Date)->clear();
    QTest::mouseClick(payment->okButton(), Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY(payment->isVisible());
    QVERIFY(!shop.task->isReady());
    typeInto(payment, PAY::Date, dated);
    QTest::mouseClick(payment->okButton(), Qt::LeftButton);

    QVERIFY(shop.saved());
    QCOMPARE(shop.response, 1);
    // The charge is the 50.00 left after the down payment, while the application ties the 30.00 of
    // payment 1 to charge 1.
    QCOMPARE(shop.charges(), "1:50.00/0");
    QCOMPARE(shop.applications(), "p1>c1:30.00");
    auto &payments = shop.file<Payments>();
    // Physical order needs no key, so next() reads the single payment directly.
    payments.setPhysical();
    QCOMPARE(payments.next(), Condition::Ok);
    QCOMPARE(payments.rec().Method.str(), "Credit");
    // Of the sixteen digits typed, the stored record keeps the last four behind twelve asterisks.
    QCOMPARE(payments.rec().CCNUM.str(), "************1111");
    QCOMPARE(payments.rec().CCNAME.str(), "Ann Smith");
    QCOMPARE(payments.rec().AMOUNT.value().toString(), "30.00");
}

// Rows: where the save is given up, and the message that says why.
void TstSaveDialogs::cancelEndsTheSave_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("invoice dialog, Esc") << "invoice" << QStringList();
    QTest::newRow("payment dialog, Cancel") << "payment" << QStringList();
    QTest::newRow("no company defaults") << "defaults" << QStringList{"Set Company Defaults First"};
}

void TstSaveDialogs::cancelEndsTheSave() {
    QFETCH(QString, where);
    QFETCH(QStringList, texts);
    Shop shop;
    if (where == "defaults")
        QVERIFY(shop.data.db().exec("DELETE FROM Defaults").status.ok());
    // Taken after the defaults are deleted, so the later comparison covers just what the save did.
    const QString before = dumpTables(shop.data.db());
    // A copy, since the buffer itself is what the save works on.
    const OrdersRecord quotation = shop.ctx.file<Orders>().rec();
    if (where == "defaults") {
        // Without company defaults no dialog opens, so waiting for one would only run into the
        // timeout.
        shop.task.emplace(shop.run());
    } else {
        UpdateForm *form = shop.invoice();
        QVERIFY(form);
        // Typed so that the cancelled save has an entry to take back; the buffer's PONUM must be
        // empty at the end.
        typeInto(form, ORD::PONUM, "PO-9");
        if (where == "payment") {
            typeInto(form, ORD::DOWNPAYMENT, "30");
            QTest::mouseClick(form->okButton(), Qt::LeftButton);
            UpdateForm *payment = waitFor<UpdateForm>(paymentTitle);
            QVERIFY(payment);
            typeInto(payment, PAY::COMMENTS, "deposit");
            QTest::mouseClick(payment->cancelButton(), Qt::LeftButton);
        } else {
            QTest::keyClick(form, Qt::Key_Escape);
        }
    }

    QVERIFY(shop.saved());
    QCOMPARE(shop.response, 2);
    // Compares the complete table contents, so a half-written invoice, payment or charge would
    // show.
    QCOMPARE(dumpTables(shop.data.db()), before);
    const OrdersRecord &order = shop.ctx.file<Orders>().rec();
    QCOMPARE(order.Status.str(), "Q");
    QCOMPARE(order.InvoiceNum, 0);
    QCOMPARE(order.PONUM.str(), QString());
    QCOMPARE(order.OrdDate, quotation.OrdDate);
    QCOMPARE(order.DOWNPAYMENT, quotation.DOWNPAYMENT);
    // The dialogs leave the thread's buffers as they found them.
    QCOMPARE(shop.ctx.file<Payments>().rec().Customer.str(), QString());
    QCOMPARE(shop.answers.texts(), texts);
    QVERIFY(!shop.windows.stepWindow());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TstSaveDialogs)
#include "tst_savedialogs.moc"
