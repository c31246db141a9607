// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrptd/orders/orderwindows.h"
#include "vtrptd/tests/salesdata.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <optional>

using namespace vtrptd;
using namespace vtrptd::test;
using B = ListDescription::Button;
using Button = Message::Button;

namespace {

// The control comes from the form's binding of the field, so this reads what the user sees, not
// what is stored. A control that is no QLineEdit gives an empty string, so a comparison with an
// expected text fails instead of dereferencing null.
QString displayed(UpdateForm *form, const FieldRef &field) {
    auto *edit = qobject_cast<QLineEdit *>(form->binding(field)->control());
    return edit ? edit->text().trimmed() : QString();
}

// Invoices and quotations of a few customers, with lines, serial numbers, stock and a charge,
// and the invoice list running on a thread of the test.
struct Fixture : SalesData {
    // Empty until start() runs a list. The destructor waits for it only when it is set, and it is
    // destroyed before the SalesData base, whose context the coroutine uses.
    std::optional<QCoro::Task<>> task;

    Fixture() {
        // Set before globals().init(), so that default ini paths used from here on lie in the
        // test's own data folder.
        IniFile::setDefaultPathOverride(data.folder() + "/nimbral.ini");
        globals().init();
        addCompanyDefaults(data.context(), "Acme Supply");
        CustomerRecord acme;
        acme.Name = "acme";
        QCOMPARE(addRecord<Customer>(data.context(), acme), Condition::Ok);
        addProduct("W-1", "10.00");
        // Invoices 1001 (acme), 1012 (Smith), 1020 (smythe) and 1030 (Zeta); two quotations.
        addOrder(1, "I", 1001, "250.00");
        // Order 1 carries 2.00 and 1.00 of W-1. Converting it back to a quotation returns both to
        // the 10.00 in stock, which is the 13.00 that closedInvoiceShownAndConverted() expects.
        addLine(1, 1, "W-1", "2.00", "2.00");
        addLine(2, 1, "W-1", "1.00", "1.00");
        // The first argument is the line, not the order. "sn-200" here and "SN-200" on invoice
        // 1012 differ only in case, which serialSearch() relies on.
        addSerial(1, "SN-100");
        addSerial(1, "sn-200");
        // The charge belongs to invoice 1001 and has to be gone once that invoice is converted
        // back.
        addCharge(1, 1001, "250.00", "250.00");
        addOrder(2, "I", 1012);
        rename(2, "Smith");
        // The lower-case status and the lower-case name check that the list selects and sorts
        // without regard to case.
        addOrder(3, "i", 1020);
        rename(3, "smythe");
        addOrder(4, "I", 1030);
        rename(4, "Zeta");
        addOrder(5, "Q", 0);
        addLine(3, 5, "W-1", "1.00");
        addSerial(3, "SN-150"); // on a quotation: not searchable
        addOrder(6, "q", 0);
        addLine(4, 2, "W-1", "1.00", "1.00");
        addSerial(4, "SN-200");
    }
    ~Fixture() {
        // The predicate is run again and again with events handled in between, so windows that
        // stay open or appear after a first close are closed on a later pass. Without a task it
        // succeeds on the first pass.
        const bool closed = QTest::qWaitFor([this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() &&
                    (qobject_cast<UpdateForm *>(w) || qobject_cast<ListWindow *>(w)))
                    w->close();
            return !task || task->isReady();
        });
        if (!closed)
            qFatal("the windows did not close: later tests would meet them");
        IniFile::setDefaultPathOverride({});
    }
    void rename(Long ordNum, const QString &name) {
        auto &f = file<Orders>();
        // Called for the record it leaves in the Orders buffer; the returned copy is not needed.
        // The put() below then writes that record back with only the name changed.
        order(ordNum);
        f.rec().CustName = name;
        QCOMPARE(f.put(), Condition::Ok);
    }
    // Runs a list procedure and returns its window once it is on screen, or null on a timeout,
    // which callers check with QVERIFY. Any procedure other than QuoteBrowse is waited for as
    // "InvoiceList", so a further list needs its own name here.
    ListWindow *start(QCoro::Task<> (*list)(ThreadContext &)) {
        task.emplace(list(ctx));
        ListWindow *window = nullptr;
        if (!QTest::qWaitFor([&] {
                return (window =
                            ListWindow::running(list == QuoteBrowse ? "QuoteList" : "InvoiceList"));
            }))
            return nullptr;
        window->activateWindow();
        return QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }
    // The invoice list with its four invoices shown.
    ListWindow *invoices() {
        // An exposed window may not have its rows yet, and view() looks its invoice up in the
        // rows. The wait counts on exactly the four invoices that the constructor adds.
        ListWindow *w = start(InvoiceBrowse);
        if (!w || !QTest::qWaitFor([w] { return column(w, 0).size() == 4; }))
            return nullptr;
        return w;
    }
    // Reads the rows in shown order as they are at this moment, without waiting. Where the list
    // may still be refreshing, the callers poll it with QTRY_COMPARE.
    static QStringList column(ListWindow *w, int column) {
        QStringList texts;
        for (int row = 0; row < w->list()->model()->rowCount(); ++row)
            texts.append(w->list()->model()->index(row, column).data().toString().trimmed());
        return texts;
    }
    // With no current row the index is invalid and its data empty, so the result is an empty
    // string and a polling caller simply tries again.
    static QString current(ListWindow *w, int column) {
        const QModelIndex at = w->list()->currentIndex();
        return at.sibling(at.row(), column).data().toString().trimmed();
    }
    // Highlights the invoice with that number and opens the closed invoice.
    static UpdateForm *view(ListWindow *w, const QString &invoice) {
        const int row = int(column(w, 0).indexOf(invoice));
        if (row < 0)
            return nullptr;
        // Item views take mouse events on their viewport, and visualRect() is in viewport
        // coordinates. The click makes the row current, which is the row the Change button then
        // works on.
        QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {},
                          w->list()->visualRect(w->list()->model()->index(row, 0)).center());
        QTest::mouseClick(w->button(B::Change), Qt::LeftButton);
        return waitFor<UpdateForm>("Closed Invoice");
    }
};

} // namespace

// Each test builds its own Fixture, so the tests share no records and can run in any order. They
// drive the windows with key and mouse events and find further windows by title. The windows
// progress only while events are handled, so results that follow an action are mostly polled with
// QTRY_ macros, and the stored tables are compared afterwards.
class TstOrderWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void invoiceListTabsAndLocators();
    void quoteListUpdatesAndCopies();
    void closedInvoiceShownAndConverted();
    // Qt Test finds this by its _data suffix and runs it first; the test of the same name then
    // runs once for each row.
    void closedInvoiceRefusesOtherRequests_data();
    void closedInvoiceRefusesOtherRequests();
    void reprintAndProfit();
    void commentsAreNotStored();
    void copyIntoNewQuotation();
    void serialSearch();
};

void TstOrderWindows::invoiceListTabsAndLocators() {
    Fixture f;
    ListWindow *w = f.start(InvoiceBrowse);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), "Invoices");
    QCOMPARE(w->tabs()->tabText(0), "by Customer &Name");
    QCOMPARE(w->tabs()->tabText(1), "by &Invoice Number");
    // Invoices only, a lower-case status letter included.
    QTRY_COMPARE(Fixture::column(w, 2), (QStringList{"acme", "Smith", "smythe", "Zeta"}));
    QCOMPARE(Fixture::column(w, 0), (QStringList{"1001", "1012", "1020", "1030"}));
    QCOMPARE(w->button(B::Change)->text(), "&View");
    // The button may be absent or merely hidden; either is accepted.
    QVERIFY(!w->button(B::Insert) || !w->button(B::Insert)->isVisible());
    QVERIFY(!w->button(B::Delete) || !w->button(B::Delete)->isVisible());
    QCOMPARE(w->controller().menuText(), "~&Select");

    // Both Smith and smythe match "sm", and the first in order is taken. The locator keeps what
    // was typed, so the "y" below makes "smy" and moves on to smythe.
    QTest::keyClicks(w->list(), "sm");
    QTRY_COMPARE(Fixture::current(w, 2), "Smith");
    QTest::keyClicks(w->list(), "y");
    QTRY_COMPARE(Fixture::current(w, 2), "smythe");

    w->tabs()->setCurrentIndex(1);
    // There is no invoice 1013, so the locator stops at the next higher number: past 1012, on
    // 1020.
    QTest::keyClicks(w->list(), "1013");
    QTRY_COMPARE(Fixture::current(w, 0), "1020");
    // Past the last invoice the list stays within its own status.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(w->list(), Qt::Key_Backspace);
    QTest::keyClicks(w->list(), "2000");
    QTRY_COMPARE(Fixture::current(w, 0), "1030");
}

void TstOrderWindows::quoteListUpdatesAndCopies() {
    Fixture f;
    ListWindow *w = f.start(QuoteBrowse);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), "Quotations");
    QCOMPARE(w->tabs()->tabText(1), "by &Quote Number");
    // Quotations are listed by order number, and order 6 with its lower-case "q" counts as one.
    QTRY_COMPARE(Fixture::column(w, 0), (QStringList{"5", "6"}));
    // The order entry form takes the list's updates.
    for (B b : {B::Insert, B::Change, B::Delete})
        QVERIFY(w->button(b)->isEnabled());
    // The copy of a quotation is highlighted in the list.
    QTest::mouseClick(w->extraButton(0), Qt::LeftButton);
    UpdateForm *copy = waitFor<UpdateForm>("Copy Order");
    QVERIFY(copy);
    QCOMPARE(displayed(copy, ORD::OrdNum), "5");
    // The answer is set up before the click that raises the question, here and in the other tests.
    f.answers.answer(Button::Yes, "Are you sure?");
    QTest::mouseClick(copy->formButton(0), Qt::LeftButton);
    QTRY_COMPARE(Fixture::column(w, 0), (QStringList{"5", "6", "7"}));
    // The copy takes the next order number after 6. Waiting for the highlight matters, because
    // Delete below works on the highlighted row and has to remove the copy, leaving 5 and 6.
    QTRY_COMPARE(Fixture::current(w, 0), "7");
    // Delete goes through the order entry form, which asks first.
    f.answers.answer(Button::Ok, "Delete Highlighted Record");
    QTest::mouseClick(w->button(B::Delete), Qt::LeftButton);
    QTRY_COMPARE(Fixture::column(w, 0), (QStringList{"5", "6"}));
}

void TstOrderWindows::closedInvoiceShownAndConverted() {
    Fixture f;
    ListWindow *w = f.invoices();
    QVERIFY(w);
    UpdateForm *form = Fixture::view(w, "1001");
    QVERIFY(form);
    QCOMPARE(displayed(form, ORD::OrdNum), "1");
    QCOMPARE(displayed(form, ORD::CustName), "acme");
    QCOMPARE(displayed(form, ORD::TOTAL), "$250.00");
    QVERIFY(!form->okButton()->isVisible());
    QCOMPARE(form->cancelButton()->text(), "Close");
    QVERIFY(form->formButton(3)->isEnabled()); // the build ticket
    QCOMPARE(form->findChildren<QTableView *>().size(), 1);
    // The two lines of order 1; they may arrive after the form is shown, hence the polling.
    QTRY_COMPARE(form->findChild<QTableView *>()->model()->rowCount(), 2);

    // No changes nothing.
    const QString before = dumpTables(f.data.db());
    f.answers.answer(Button::No, "Convert back to Quote");
    QTest::keyClick(form, Qt::Key_F9);
    // Nothing pending means the question has come up and been answered. Only then does it mean
    // something that the form is still visible and the tables unchanged.
    QTRY_COMPARE(f.answers.pending(), 0);
    QVERIFY(form->isVisible());
    QCOMPARE(dumpTables(f.data.db()), before);

    f.answers.answer(Button::Yes, "Convert back to Quote");
    QTest::keyClick(form, Qt::Key_F9);
    QTRY_VERIFY(!shown<UpdateForm>("Closed Invoice"));
    // The conversion undoes the whole sale: the status goes back to "Q", the invoice number to 0,
    // stock to 10.00 + 2.00 + 1.00 = 13.00, and the charge is removed. The order itself stays
    // under its number.
    const OrdersRecord quote = f.order(1);
    QCOMPARE(quote.Status.str(), "Q");
    QCOMPARE(quote.InvoiceNum, 0);
    QCOMPARE(f.stock(), "W-1:13.00");
    QCOMPARE(f.charges(), "");
    QTRY_COMPARE(Fixture::column(w, 0), (QStringList{"1012", "1020", "1030"}));
}

void TstOrderWindows::closedInvoiceRefusesOtherRequests_data() {
    QTest::addColumn<int>("request");
    QTest::newRow("insert") << int(Request::Insert);
    QTest::newRow("delete") << int(Request::Delete);
    QTest::newRow("none") << int(Request::None);
}

void TstOrderWindows::closedInvoiceRefusesOtherRequests() {
    QFETCH(int, request);
    Fixture f;
    // The form is called directly, without a list, so the test puts the record into the context's
    // buffer as a highlighted row would.
    f.ctx.file<Orders>().rec() = f.order(1);
    const QString before = dumpTables(f.data.db());
    f.ctx.GlobalRequest = request;
    QCoro::Task<> task = InvoiceForm1(f.ctx);
    // Ready straight after the call means the procedure ended without suspending, so it waited for
    // neither a window nor an answer.
    QVERIFY(task.isReady());
    QCOMPARE(f.ctx.response(), Response::Cancelled);
    QVERIFY(f.answers.messages().isEmpty());
    QCOMPARE(dumpTables(f.data.db()), before);
}

// The reprint and the build ticket go through their prints and show the invoice as before; F6
// shows the invoice's cost and profit.
void TstOrderWindows::reprintAndProfit() {
    Fixture f;
    ListWindow *w = f.invoices();
    QVERIFY(w);
    UpdateForm *form = Fixture::view(w, "1001");
    QVERIFY(form);
    // Without a default printer the print warns first. The answer is set up only in that case,
    // since it would otherwise be left over.
    if (QPrinterInfo::defaultPrinterName().isEmpty())
        f.answers.answer(Button::Yes, "WARNING!");
    QTest::keyClick(form, Qt::Key_F10);
    ReportPreview *preview = waitFor<ReportPreview>("Invoice 1001");
    QVERIFY(preview);
    QVERIFY(preview->pageLabel()->text().startsWith("Page 1"));
    QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
    // The form counts as pressing until the handler of its key or button has finished, so its
    // fields are checked only after that.
    QTRY_VERIFY(!form->isPressing());
    QCOMPARE(displayed(form, ORD::CustName), "acme");
    QCOMPARE(displayed(form, ORD::OrdNum), "1");
    // This is the context the list was started with. Printing must leave its Orders buffer on the
    // invoice shown, or later actions on the form would work on another record.
    QCOMPARE(f.ctx.file<Orders>().rec().InvoiceNum, 1001);

    // The build ticket prints as the reprint does, without a save.
    const QString before = dumpTables(f.data.db());
    QTest::mouseClick(form->formButton(3), Qt::LeftButton);
    preview = waitFor<ReportPreview>("Order Detail Ticket (Build Ticket)");
    QVERIFY(preview);
    QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(!form->isPressing());
    QCOMPARE(displayed(form, ORD::OrdNum), "1");
    QCOMPARE(f.ctx.file<Orders>().rec().InvoiceNum, 1001);
    QCOMPARE(dumpTables(f.data.db()), before);

    // Lines of 2 and 1 at a cost of 20.00 each; the sale is 250.00.
    auto &lines = f.file<ItemsOrd>();
    // The costs are written to the stored lines while the form is open; the profit window opened
    // afterwards has to pick them up.
    for (Long ite : {1, 2}) {
        lines.clear();
        lines.rec().IteNum = ite;
        QCOMPARE(lines.get(ItemsOrd::byIteNum), Condition::Ok);
        lines.rec().COST = Decimal::fromString(u"20.0000", 4);
        QCOMPARE(lines.put(), Condition::Ok);
    }
    QTest::keyClick(form, Qt::Key_F6);
    QWidget *profit = waitFor<QWidget>("Profit Information");
    QVERIFY(profit);
    QStringList figures;
    for (QLineEdit *edit : profit->findChildren<QLineEdit *>())
        figures.append(edit->text().trimmed());
    // Cost is (2 + 1) x 20.00 = 60.00 and profit 250.00 - 60.00 = 190.00. Profit is 190 / 60 =
    // 316.67% of cost and 190 / 250 = 76.00% of the sale. The texts come in the order of the
    // window's child widgets, so rearranging those changes this list.
    QCOMPARE(figures, (QStringList{"$60.00", "$190.00", "316.67%", "76.00%", "$250.00", "$0.00"}));
    profit->close();
    QTRY_VERIFY(!form->isPressing());
}

void TstOrderWindows::commentsAreNotStored() {
    Fixture f;
    ListWindow *w = f.invoices();
    QVERIFY(w);
    UpdateForm *form = Fixture::view(w, "1001");
    QVERIFY(form);
    QTest::keyClick(form, Qt::Key_F4);
    UpdateForm *notes = waitFor<UpdateForm>("Invoice Comments");
    QVERIFY(notes);
    // The notes are bound to a QPlainTextEdit, for which displayed() would give an empty string.
    auto *edit = qobject_cast<QPlainTextEdit *>(notes->binding(ORD::Notes)->control());
    QVERIFY(edit);
    QCOMPARE(edit->toPlainText(), "deliver to the back door");
    edit->setFocus();
    QTest::keyClicks(edit, " and ring twice");
    QCOMPARE(notes->cancelButton()->text(), "Close");
    QTest::mouseClick(notes->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!form->isPressing());
    // Read again from the table, so text kept only in the window or in a buffer would not pass for
    // stored.
    QCOMPARE(f.order(1).Notes.str(), "deliver to the back door");
}

void TstOrderWindows::copyIntoNewQuotation() {
    Fixture f;
    ListWindow *w = f.invoices();
    QVERIFY(w);
    // In the list F4 copies the highlighted invoice, here the first row, 1001; on the closed
    // invoice form the same key opens the comments.
    QTest::keyClick(w->list(), Qt::Key_F4);
    UpdateForm *copy = waitFor<UpdateForm>("Copy Order");
    QVERIFY(copy);
    QCOMPARE(displayed(copy, ORD::OrdNum), "1");
    QCOMPARE(displayed(copy, ORD::CustName), "acme");

    // No keeps the window; Yes copies and closes it.
    f.answers.answer(Button::No, "Are you sure?");
    QTest::mouseClick(copy->formButton(0), Qt::LeftButton);
    QTRY_COMPARE(f.answers.pending(), 0);
    QVERIFY(copy->isVisible());
    f.answers.answer(Button::Yes, "Are you sure?");
    QTest::mouseClick(copy->formButton(0), Qt::LeftButton);
    QTRY_VERIFY(!shown<UpdateForm>("Copy Order"));
    QCOMPARE(f.answers.last().text, "Order copied successfully");
    // Orders 1 to 6 come from the fixture, so the copy is order 7. It is a quotation without an
    // invoice number although its source is an invoice.
    const OrdersRecord made = f.order(7);
    QCOMPARE(made.Status.str(), "Q");
    QCOMPARE(made.CustName.str(), "acme");
    QCOMPARE(made.InvoiceNum, 0);
    // The invoice list shows invoices only.
    QTRY_COMPARE(Fixture::column(w, 0), (QStringList{"1001", "1012", "1020", "1030"}));
    QCOMPARE(f.order(1).Status.str(), "I");

    // Cancel copies nothing.
    QTRY_VERIFY(w->isEnabled());
    QTest::keyClick(w->list(), Qt::Key_F4);
    copy = waitFor<UpdateForm>("Copy Order");
    QVERIFY(copy);
    // Taken with the form already open, so the comparison covers just what Cancel does.
    const QString before = dumpTables(f.data.db());
    QTest::mouseClick(copy->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!shown<UpdateForm>("Copy Order"));
    QCOMPARE(dumpTables(f.data.db()), before);
}

void TstOrderWindows::serialSearch() {
    Fixture f;
    ListWindow *w = f.invoices();
    QVERIFY(w);
    QTest::mouseClick(w->extraButton(1), Qt::LeftButton);
    ListWindow *search = waitFor<ListWindow>("Invoice Search by Serial Number");
    QVERIFY(search);
    search->activateWindow();
    QVERIFY(!search->tabs()->isVisible());
    // The serial number on the quotation is left out; one serial number sold twice gives two
    // rows side by side.
    QTRY_COMPARE(Fixture::column(search, 0), (QStringList{"SN-100", "sn-200", "SN-200"}));
    // Where serial numbers differ only in case, the lower invoice number comes first: sn-200 on
    // 1001, then SN-200 on 1012.
    QCOMPARE(Fixture::column(search, 3), (QStringList{"1001", "1001", "1012"}));
    QCOMPARE(Fixture::column(search, 1), (QStringList{"W-1", "W-1", "W-1"}));

    // The mixed case shows that the locator ignores case; of the two matches it takes the first,
    // the one on acme's invoice.
    QTest::keyClicks(search->list(), "sN-2");
    QTRY_COMPARE(Fixture::current(search, 0), "sn-200");
    QCOMPARE(Fixture::current(search, 5), "acme");

    // Viewed and converted from here, the invoice's serial numbers leave the search at once.
    QTest::mouseClick(search->button(B::Change), Qt::LeftButton);
    UpdateForm *form = waitFor<UpdateForm>("Closed Invoice");
    QVERIFY(form);
    QCOMPARE(displayed(form, ORD::OrdNum), "1");
    f.answers.answer(Button::Yes, "Convert back to Quote");
    QTest::keyClick(form, Qt::Key_F9);
    QTRY_VERIFY(!shown<UpdateForm>("Closed Invoice"));
    // SN-100 and sn-200 both belonged to order 1, which is now a quotation, so only the row of
    // invoice 1012 remains and becomes current.
    QTRY_COMPARE(Fixture::column(search, 0), QStringList{"SN-200"});
    QCOMPARE(Fixture::current(search, 3), "1012");
    search->close();
    QTRY_VERIFY(!shown<ListWindow>("Invoice Search by Serial Number"));
    // The conversion was made from the search window, yet the invoice list behind it must drop
    // 1001 as well.
    QTRY_COMPARE(Fixture::column(w, 0), (QStringList{"1012", "1020", "1030"}));
}

QTEST_MAIN(TstOrderWindows)

#include "tst_orderwindows.moc"
