// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/services/pricing.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrptd/orders/ordersave.h"
#include "vtrptd/orders/orderwindows.h"
#include "vtrptd/tests/salesdata.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <optional>

using namespace vtrptd;
using namespace vtrptd::test;
using Button = Message::Button;

namespace {

// Spins the event loop until no visible top-level window carries the title, and gives false on
// timeout. A hidden window counts as gone, and a title that has not appeared yet passes at once,
// so callers first wait for the window to open.
bool gone(const QString &title) {
    return QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == title)
                return false;
        return true;
    });
}

// The text must match the button's label with its ampersand: the header form has "&Ok" and the
// line form "&OK". A failed check here returns from this helper alone; the calling test records
// the failure but runs on, so later steps may fail as a consequence.
void click(UpdateForm *form, const QString &text) {
    QPushButton *b = buttonWithText(form, text);
    QVERIFY2(b, qPrintable(text));
    QVERIFY2(b->isEnabled(), qPrintable(text));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Replaces what an entry holds. A lookup is typed into its inner line edit, with the old text
// selected first so that the keys overwrite it; other fields go through typeInto(). The lookup
// branch leaves the focus in the entry, so its text is accepted when a later step moves on.
void type(UpdateForm *form, const FieldRef &field, const QString &text) {
    // Leaving an entry accepts it only in the active window.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    if (auto *lookup = dynamic_cast<LookupEntry *>(form->binding(field))) {
        lookup->lineEdit()->setFocus();
        lookup->lineEdit()->selectAll();
        QTest::keyClicks(lookup->lineEdit(), text);
        return;
    }
    typeInto(form, field, text);
}

// Trimmed, so that comparisons need not know the padding of a field's picture. A control that is
// not a plain line edit gives an empty string, and the field must be bound in the form because the
// binding is used unchecked.
QString shown(UpdateForm *form, const FieldRef &field) {
    auto *edit = qobject_cast<QLineEdit *>(form->binding(field)->control());
    return edit ? edit->text().trimmed() : QString();
}

// Takes the first table found among the form's children, which serves the quotation's lines and
// the serial number window alike.
QTableView *linesOf(UpdateForm *form) {
    return form->findChild<QTableView *>();
}

// Reads the displayed text at the moment of the call. After a click the rows may still be on their
// way, so the tests poll this through QTRY_COMPARE or qWaitFor.
QStringList column(UpdateForm *form, int c) {
    QStringList out;
    QAbstractItemModel *m = linesOf(form)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out.append(m->index(r, c).data().toString());
    return out;
}

// Selection and current index are separate in a Qt view; both are set so that code reading either
// one finds the same row.
void highlightRow(UpdateForm *form, int row) {
    QTableView *v = linesOf(form);
    v->selectRow(row);
    v->setCurrentIndex(v->model()->index(row, 0));
}

// Chooses the one row of the list a lookup's button opened in select mode.
void chooseOnlyRow() {
    // Written by the search below and used after it, so a failed wait must leave the function
    // before the pointer is used; QVERIFY does that.
    ListWindow *list = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((list = qobject_cast<ListWindow *>(w)) && w->isVisible())
                return true;
        return false;
    }));
    // The window can be visible before its rows have been read. Select is pressed without choosing
    // a row first, so the list must hold its single row by then.
    QTRY_COMPARE(list->list()->model()->rowCount(), 1);
    QTest::mouseClick(list->button(ListDescription::Button::Select), Qt::LeftButton);
}

// A line typed into the line form, accepted with OK.
void enterLine(const QString &part, const QString &qty) {
    // The caller has already caused the line form to open: by accepting a new quotation's header,
    // or by pressing Insert.
    UpdateForm *item = waitFor<UpdateForm>("Order Item");
    QVERIFY(item);
    type(item, ITE::PartNum, part);
    type(item, ITE::QTY, qty);
    click(item, "&OK");
    // Without this wait, a following enterLine() could find the closing window by its title and
    // type into it.
    QVERIFY(gone("Order Item"));
}

// A fresh set of sales data with one company, one customer and three products, plus the procedure
// under test running as a coroutine. A test starts the procedure through task, drives its windows
// through the event loop, then reads the response, the thread's buffers and the stored rows. The
// destructor ends whatever is still open, so a test may stop halfway.
struct Fixture : SalesData {
    // Empty until a test starts a procedure. Being a member of the derived struct, it is destroyed
    // before the SalesData base, whose ctx the coroutine uses.
    std::optional<QCoro::Task<>> task;

    explicit Fixture(const QString &lowInventory = "W") {
        // The ini file is redirected into the test's own data folder before the globals are set
        // up; the destructor takes the redirection back.
        IniFile::setDefaultPathOverride(data.folder() + "/nimbral.ini");
        globals().init();
        auto &def = file<Defaults>();
        def.clear();
        def.rec().CompanyNum = 1;
        def.rec().COMPANYNAME = "Acme Supply";
        def.rec().LOWINVENTORY = lowInventory;
        def.rec().ROUNDPC = "H";
        // A failed check in this constructor returns from it early, leaving the records below out.
        // The object still counts as constructed, so its destructor runs.
        QCOMPARE(def.add(), Condition::Ok);
        def.close();
        auto &cus = file<Customer>();
        cus.clear();
        cus.rec().Name = "acme";
        cus.rec().Active = 1;
        cus.rec().BillTo = "acme head office";
        cus.rec().PRICECLASS = "3";
        // Ten percent in four decimals: a taxable line of 20.00 adds 2.00 of tax.
        cus.rec().SALESTAX1 = Decimal::fromString(u"10.0000", 4);
        QCOMPARE(cus.add(), Condition::Ok);
        // W-1 is taxed and tracks serial numbers, G-2 does neither, and Z-0 has no price in class
        // 3, which brings up the price question.
        product("W-1", "10.0000", "YES", 1);
        product("G-2", "2.5000", "NO", 0);
        product("Z-0", "0.0000", "NO", 0);
    }
    ~Fixture() {
        // Forms are cancelled inside the polled condition rather than once, because cancelling a
        // child form lets its parent resume, and the parent must then be cancelled in a later
        // round. The wait ends when the coroutine has finished, since it still uses this object.
        const bool closed = QTest::qWaitFor([this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && qobject_cast<UpdateForm *>(w))
                    static_cast<UpdateForm *>(w)->cancel();
            return !task || task->isReady();
        });
        // Aborting the whole run is deliberate: a leftover window would be found by title in the
        // next test and make it fail for the wrong reason.
        if (!closed)
            qFatal("the windows did not close: later tests would meet them");
        IniFile::setDefaultPathOverride({});
    }
    // 5 on hand and 2 on order; class 1 is always 1.00, class 3 `price`.
    void product(const QString &part, const QString &price, const QString &tracks, Byte taxable) {
        auto &f = file<Products>();
        f.clear();
        f.rec().PartNum = part;
        f.rec().Active = 1;
        f.rec().Description = "product " + part;
        f.rec().PRICECLASS1 = Decimal::fromString(u"1.0000", 4);
        f.rec().PRICECLASS3 = Decimal::fromString(price, 4);
        f.rec().COST = Decimal::fromString(u"1.0000", 4);
        f.rec().OnHand = money("5.00");
        f.rec().OnOrder = money("2.00");
        f.rec().ADJUSTSTOCK = 1;
        f.rec().TRACKSERIAL = tracks;
        f.rec().SALESTAXABLE1 = taxable;
        QCOMPARE(f.add(), Condition::Ok);
    }
    // A QCoro task starts at once and runs to its first suspension, so the call returns while the
    // procedure waits on its window and the test can drive it. The request is set first because
    // the procedure reads it from the context.
    QCoro::Task<> run(QCoro::Task<> (*procedure)(ThreadContext &), Request request) {
        ctx.setRequest(request);
        co_await procedure(ctx);
    }
    // The line form alone, as the order form calls it for a new line.
    OrderLineQueueEntry line;
    QCoro::Task<> runLine() {
        ctx.setRequest(Request::Insert);
        co_await ItemOrdForm(ctx, line);
    }
};

// Subtotal, tax and total as one string, so a single comparison covers the three and a mismatch
// prints them together.
QString totals(UpdateForm *quote) {
    QStringList out;
    for (const FieldRef &f :
         {FieldRef(ORD::LISTSUB), FieldRef(ORD::SALESTAX1), FieldRef(ORD::TOTAL)})
        out.append(shown(quote, f));
    return out.join(u' ');
}

} // namespace

// Drives the quotation windows as a user would and checks the screen, the thread's buffers and the
// stored tables. Tests of windows build their own Fixture, so they share no records. The procedure
// runs as a coroutine beside the test; that is why results of a click are polled for, and why a
// test waits until the task is ready before reading the response.
class TstQuoteForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A new quotation from its header to its save, with the totals after each step.
    void quotationEnteredAndSaved() {
        Fixture f;
        // An insert opens three windows in turn: the header, a first line form, then the quotation
        // itself.
        f.task.emplace(f.run(QuoteForm1, Request::Insert));
        UpdateForm *details = waitFor<UpdateForm>("Order Details");
        QVERIFY(details);
        // The customer taken from the customer list.
        QTest::mouseClick(dynamic_cast<LookupEntry *>(details->binding(ORD::CustName))->button(),
                          Qt::LeftButton);
        chooseOnlyRow();
        // acme's price class has reached the order's buffer, so the choice in the list was taken
        // over; the header is accepted only after that.
        QTRY_COMPARE(f.ctx.file<Orders>().rec().PRICECLASS.str(), "3");
        click(details, "&Ok");
        // No Insert is pressed here: accepting the header opens the first line form by itself.
        enterLine("W-1", "2");

        UpdateForm *quote = waitFor<UpdateForm>("Quotation Form");
        QVERIFY(quote);
        QCOMPARE(shown(quote, ORD::CustName), "acme");
        QCOMPARE(f.ctx.file<Orders>().rec().PRICECLASS.str(), "3");
        QCOMPARE(f.ctx.file<Orders>().rec().BILLTO.str(), "acme head office");
        // Two at the class 3 price of 10.00 make 20.00, and ten percent tax adds 2.00.
        QTRY_COMPARE(totals(quote), "$20.00 $2.00 $22.00");

        click(quote, "&Insert");
        enterLine("G-2", "4");
        // Four at 2.50 add 10.00 to the subtotal. G-2 is not taxable, so the tax stays at 2.00.
        QTRY_COMPARE(totals(quote), "$30.00 $2.00 $32.00");
        // The button follows the highlighted line. Its disappearance shows that the highlight
        // moved to the new G-2 line, whose product does not track serial numbers.
        QVERIFY(QTest::qWaitFor(
            [&] { return !buttonWithText(quote, "F7 - Serial Numbers")->isVisible(); }));
        click(quote, "&Insert");
        enterLine("W-1", "1");
        // The same part entered twice stays two lines; quantities are not merged.
        QTRY_COMPARE(column(quote, 0), QStringList({"W-1", "G-2", "W-1"}));
        // The taxed lines are 20.00 and 10.00, so the tax is 3.00 on a subtotal of 40.00.
        QTRY_COMPARE(totals(quote), "$40.00 $3.00 $43.00");

        // A serial number on the first line.
        highlightRow(quote, 0);
        QVERIFY(buttonWithText(quote, "F7 - Serial Numbers")->isVisible());
        QCOMPARE(buttonWithText(quote, "F7 - Serial Numbers")->property("hasSerials").toBool(),
                 false);
        // Serial numbers are entered two windows deep: the single number is saved into the list,
        // then the list is saved into the quotation. After the second save the button's hasSerials
        // property turns true.
        click(quote, "F7 - Serial Numbers");
        UpdateForm *serials = waitFor<UpdateForm>("Serial Numbers");
        QVERIFY(serials);
        click(serials, "&Insert");
        UpdateForm *serial = waitFor<UpdateForm>("Serial Number Form");
        QVERIFY(serial);
        type(serial, SER::SerialNumber, "SN-9");
        click(serial, "&Save");
        QVERIFY(QTest::qWaitFor([&] { return column(serials, 0) == QStringList{"SN-9"}; }));
        click(serials, "&Save");
        QVERIFY(gone("Serial Numbers"));
        QVERIFY(QTest::qWaitFor([&] {
            return buttonWithText(quote, "F7 - Serial Numbers")->property("hasSerials").toBool();
        }));

        // The second line changed, the third deleted.
        highlightRow(quote, 1);
        click(quote, "&Change");
        UpdateForm *item = waitFor<UpdateForm>("Order Item");
        QVERIFY(item);
        // A changed line opens with the price it was given, here in four decimals.
        QCOMPARE(shown(item, ITE::PRICE), "$2.5000");
        type(item, ITE::QTY, "6");
        click(item, "&OK");
        QVERIFY(gone("Order Item"));
        // G-2 now makes 6 x 2.50 = 15.00, so the subtotal is 20.00 + 15.00 + 10.00 = 45.00; the
        // taxed part is unchanged.
        QTRY_COMPARE(totals(quote), "$45.00 $3.00 $48.00");
        highlightRow(quote, 2);
        // The answer is registered before the click that raises the question, under the question's
        // exact caption.
        f.answers.answer(Button::Ok, "Delete Line ITem");
        click(quote, "&Delete");
        QVERIFY(QTest::qWaitFor([&] { return column(quote, 0).size() == 2; }));
        // The deleted W-1 line takes 10.00 and its 1.00 of tax with it.
        QTRY_COMPARE(totals(quote), "$35.00 $2.00 $37.00");

        click(quote, "Save");
        // The order number is 0 until the save has assigned one, which makes it the sign that the
        // save went through.
        QVERIFY(QTest::qWaitFor([&] { return f.ctx.file<Orders>().rec().OrdNum != 0; }));
        const OrdersRecord stored = f.order(f.ctx.file<Orders>().rec().OrdNum);
        QCOMPARE(stored.Status.str(), "Q");
        QCOMPARE(stored.CustName.str(), "acme");
        QCOMPARE(stored.TOTAL.value(), money("37.00"));
        // Rows are joined with commas in the order read, so this checks the parts, the quantities
        // and the absence of the deleted line at once.
        QCOMPARE(f.rows<ItemsOrd>([](const ItemsOrdRecord &l) {
            return l.PartNum.str() + u'x' + l.QTY.value().toString();
        }),
                 "W-1x2.00,G-2x6.00");
        // A stored serial number refers to its line by the line's number, so the queue must hold
        // the number the save gave; the text compared is of the form "SN-9@n".
        const Long firstLine = globals().ITEQ.at(0).ITENUM;
        QVERIFY(firstLine != 0);
        QCOMPARE(f.serials(), QString("SN-9@%1").arg(firstLine));
        QVERIFY(f.answers.errors().isEmpty());
        click(quote, "Cancel");
        QVERIFY(QTest::qWaitFor([&] { return f.task->isReady(); }));
        // Leaving by the Cancel button answers Cancelled even though the quotation was saved
        // before. The close box after a save answers differently, as savesAndSaveAs() checks.
        QCOMPARE(f.ctx.response(), Response::Cancelled);
    }

    // A stored quotation saved again stays one order; after Save As the next save makes a
    // second order without serial numbers and leaves the first as it was.
    void savesAndSaveAs() {
        Fixture f;
        f.addOrder(5, "Q", 0);
        f.addLine(1, 5, "W-1", "1.00");
        f.addSerial(1, "SN-1");
        // A change works on the record in the thread's buffer, so the stored order is loaded there
        // before the procedure starts.
        f.ctx.file<Orders>().rec() = f.order(5);
        f.task.emplace(f.run(QuoteForm1, Request::Change));
        UpdateForm *quote = waitFor<UpdateForm>("Quotation Form");
        QVERIFY(quote);
        QTRY_COMPARE(column(quote, 0), QStringList{"W-1"});
        QTRY_VERIFY(buttonWithText(quote, "F7 - Serial Numbers")->property("hasSerials").toBool());
        const auto orders = [&f] {
            return f.rows<Orders>([](const OrdersRecord &o) { return QString::number(o.OrdNum); });
        };

        click(quote, "Save");
        // This save keeps the order number, so its completion is seen by the last-modified date
        // leaving the stored value.
        QTRY_VERIFY(f.ctx.file<Orders>().rec().LASTMODDATE != 80001);
        QCOMPARE(orders(), "5");
        // Gives the line numbers of one order. Lines of other orders yield an empty string, which
        // can leave bare commas in the joined text.
        const auto lineOf = [&f](Long ordNum) {
            return f.rows<ItemsOrd>([ordNum](const ItemsOrdRecord &l) {
                return l.OrdNum == ordNum ? QString::number(l.IteNum) : QString();
            });
        };
        // Stripping commas turns a result such as "7," into "7". It works because the order has a
        // single line. The number is read back instead of assumed to be 1, so the check holds if
        // the save renumbers the line.
        const QString first = lineOf(5).remove(u',');
        QCOMPARE(f.serials(), "SN-1@" + first);

        f.answers.answer(Button::Yes, "WARNING");
        click(quote, "Save As ...");
        // Save As stores nothing yet: it sets the number back to 0 and drops the serial numbers,
        // which turns the next save into an insert.
        QTRY_COMPARE(shown(quote, ORD::OrdNum), "0");
        QVERIFY(!buttonWithText(quote, "F7 - Serial Numbers")->property("hasSerials").toBool());
        click(quote, "Save");
        QTRY_COMPARE(orders(), "5,6");
        // The serial number still belongs to the first order's line, and none was copied to order
        // 6.
        QCOMPARE(f.serials(), "SN-1@" + first);
        QCOMPARE(f.order(5).TOTAL, f.order(6).TOTAL);
        // Closed by its close box after a save, the form answers that it saved.
        quote->close();
        QVERIFY(QTest::qWaitFor([&] { return f.task->isReady(); }));
        QCOMPARE(f.ctx.response(), Response::Completed);
        QVERIFY(f.answers.errors().isEmpty());
    }

    // F9 prints a new quotation under the number its save gave it and stays open; the next
    // save rewrites that order. F6 shows the order's profit.
    void printedQuotationStaysOpen() {
        Fixture f;
        f.task.emplace(f.run(QuoteForm1, Request::Insert));
        UpdateForm *details = waitFor<UpdateForm>("Order Details");
        QVERIFY(details);
        type(details, ORD::CustName, "acme");
        click(details, "&Ok");
        enterLine("W-1", "3");
        UpdateForm *quote = waitFor<UpdateForm>("Quotation Form");
        QVERIFY(quote);
        // The question appears only on a machine without a default printer, so the answer is
        // registered under the same condition.
        if (QPrinterInfo::defaultPrinterName().isEmpty())
            f.answers.answer(Button::Yes, "WARNING!");
        QTest::keyClick(quote, Qt::Key_F9);
        ReportPreview *preview = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if ((preview = qobject_cast<ReportPreview *>(w)) && w->isVisible())
                    return true;
            return false;
        }));
        QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
        // The form counts as pressing until the work started by the key or button has ended. The
        // next key has to wait for that, here and after the later steps.
        QTRY_VERIFY(!quote->isPressing());
        QCOMPARE(shown(quote, ORD::OrdNum), "1");
        // Notes typed now go with the next save.
        QTest::keyClick(quote, Qt::Key_F4);
        UpdateForm *notes = waitFor<UpdateForm>("Quote Comments");
        QVERIFY(notes);
        qobject_cast<QPlainTextEdit *>(notes->binding(ORD::Notes)->control())
            ->setPlainText("ring twice");
        click(notes, "Close");
        QTRY_VERIFY(!quote->isPressing());
        // Closing the notes window leaves the text in the form; the stored order is untouched
        // until Save.
        QCOMPARE(f.order(1).Notes.str(), "");
        click(quote, "Save");
        QTRY_VERIFY(!quote->isPressing());
        // A single number in the result shows that the save rewrote order 1 and did not insert a
        // second one.
        QCOMPARE(f.rows<Orders>([](const OrdersRecord &o) { return QString::number(o.OrdNum); }),
                 "1");
        QCOMPARE(f.order(1).Notes.str(), "ring twice");

        QTest::keyClick(quote, Qt::Key_F6);
        QWidget *profit = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == "Profit Information")
                    profit = w;
            return profit != nullptr;
        }));
        QStringList figures;
        for (QLineEdit *edit : profit->findChildren<QLineEdit *>())
            figures.append(edit->text().trimmed());
        // Three W-1 cost 3 x 1.00 = 3.00 and sell for 30.00, a profit of 27.00. That is 900% of
        // the cost (27 / 3) and 90% of the price (27 / 30). The comparison relies on the order in
        // which the entries were created in the window.
        QCOMPARE(figures, (QStringList{"$3.00", "$27.00", "900.00%", "90.00%", "$30.00", "$0.00"}));
        profit->close();
        QTRY_VERIFY(!quote->isPressing());
        QVERIFY(f.answers.errors().isEmpty());
    }

    // Cancelling the header of a new quotation ends the whole procedure: the task finishes without
    // a line form or the quotation having to be closed, and no order is stored.
    void newQuotationWithoutHeaderCloses() {
        Fixture f;
        f.task.emplace(f.run(QuoteForm1, Request::Insert));
        UpdateForm *details = waitFor<UpdateForm>("Order Details");
        QVERIFY(details);
        click(details, "&Cancel");
        QVERIFY(QTest::qWaitFor([&] { return f.task->isReady(); }));
        QCOMPARE(f.ctx.response(), Response::Cancelled);
        QCOMPARE(f.rows<Orders>([](const OrdersRecord &o) { return o.CustName.str(); }), "");
    }

    // The header takes a customer's data only from another customer, and Cancel gives the
    // order back as it was.
    void headerDetails() {
        Fixture f;
        auto &cus = f.file<Customer>();
        cus.clear();
        cus.rec().Name = "beta";
        cus.rec().Active = 1;
        cus.rec().PRICECLASS = "2";
        cus.rec().TAX2EXEMPT = 1;
        cus.rec().TAXLIC2 = "B2";
        QCOMPARE(cus.add(), Condition::Ok);
        auto &sp = f.file<Salesmen>();
        sp.clear();
        sp.rec().Initials = "JD";
        QCOMPARE(sp.add(), Condition::Ok);
        // A reference to the live buffer, so the checks below see what the open form does to it.
        OrdersRecord &ord = f.ctx.file<Orders>().rec();
        ord.CustName = "acme";
        // Class 5 belongs to neither customer (acme has 3, beta 2), so the value shows whether
        // customer data was copied in.
        ord.PRICECLASS = "5";
        ord.ST_NAME = "dock 4";
        // Replaces the previous task, so that one must have finished; each round waits for it
        // before calling this again.
        const auto details = [&f] {
            f.task.emplace(f.run(QuoteDetails, Request::None));
            return waitFor<UpdateForm>("Order Details");
        };

        UpdateForm *form = details();
        QVERIFY(form);
        type(form, ORD::CustName, "acme");
        click(form, "&Ok");
        QVERIFY(QTest::qWaitFor([&] { return f.task->isReady(); }));
        // Retyping the same customer must not fetch its class 3 over the order's own 5.
        QCOMPARE(ord.PRICECLASS.str(), "5");

        form = details();
        QVERIFY(form);
        QVERIFY(form->binding(ORD::SLSTAXRATE2)->control()->isVisible());
        type(form, ORD::CustName, "beta");
        // Typing into the next field leaves the customer entry, which accepts beta. beta is exempt
        // from the second tax, so that tax's rate then disappears.
        type(form, ORD::REFERENCE, "rush");
        QTRY_VERIFY(!form->binding(ORD::SLSTAXRATE2)->control()->isVisible());
        // The salesperson chosen from the list.
        auto *salesperson = dynamic_cast<LookupEntry *>(form->binding(ORD::Salesperson));
        QTest::mouseClick(salesperson->button(), Qt::LeftButton);
        chooseOnlyRow();
        QTRY_COMPARE(salesperson->lineEdit()->text(), "JD");
        // The customer's data is in the buffer while the form is still open, so Cancel really has
        // something to undo.
        QCOMPARE(ord.PRICECLASS.str(), "2");
        QCOMPARE(ord.TAXLIC2.str(), "B2");
        click(form, "&Cancel");
        QVERIFY(QTest::qWaitFor([&] { return f.task->isReady(); }));
        QCOMPARE(f.ctx.response(), Response::Cancelled);
        QCOMPARE(ord.CustName.str(), "acme");
        QCOMPARE(ord.PRICECLASS.str(), "5");
        QCOMPARE(ord.Salesperson.str(), "");

        form = details();
        QVERIFY(form);
        type(form, ORD::CustName, "beta");
        click(form, "&Ok");
        QVERIFY(QTest::qWaitFor([&] { return f.task->isReady(); }));
        QCOMPARE(f.ctx.response(), Response::Completed);
        QCOMPARE(ord.CustName.str(), "beta");
        QCOMPARE(ord.PRICECLASS.str(), "2");
        QCOMPARE(ord.TAX2EXEMPT, 1);
        // The order's own ST_NAME survives the change of customer.
        QCOMPARE(ord.ST_NAME.str(), "dock 4");
    }

    void lineWarnings_data() {
        // policy is the company's LOWINVENTORY setting, asks the caption of the expected question
        // (empty for none), yes the answer to it, and accepted whether the form then closes. Yes
        // means going back to change the line, No keeps it as typed.
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("asks");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no price, kept") << "W"
                                        << "Z-0"
                                        << "1"
                                        << "WARNING:  No Price" << false << true;
        QTest::newRow("no price, changed") << "W"
                                           << "Z-0"
                                           << "1"
                                           << "WARNING:  No Price" << true << false;
        // Five on hand plus two on order cover a quantity of 7 exactly, so nothing is asked; the
        // rows with 8 are the first to exceed it.
        QTest::newRow("on hand and on order") << "W"
                                              << "W-1"
                                              << "7"
                                              << "" << false << true;
        QTest::newRow("one more, kept") << "W"
                                        << "W-1"
                                        << "8"
                                        << "WARNING:  Low Inventory" << false << true;
        QTest::newRow("one more, changed") << "W"
                                           << "W-1"
                                           << "8"
                                           << "WARNING:  Low Inventory" << true << false;
        // With "I" even 80 pieces against 7 raise no question.
        QTest::newRow("stock ignored") << "I"
                                       << "W-1"
                                       << "80"
                                       << "" << false << true;
    }
    void lineWarnings() {
        QFETCH(QString, policy);
        QFETCH(QString, part);
        QFETCH(QString, qty);
        QFETCH(QString, asks);
        QFETCH(bool, yes);
        QFETCH(bool, accepted);
        Fixture f(policy);
        // With no order form around it, the line form takes its price class from the globals,
        // which must be set before it opens.
        globals().PriceClass = "3";
        f.task.emplace(f.runLine());
        UpdateForm *item = waitFor<UpdateForm>("Order Item");
        QVERIFY(item);
        if (!asks.isEmpty())
            f.answers.answer(yes ? Button::Yes : Button::No, asks);
        type(item, ITE::PartNum, part);
        type(item, ITE::QTY, qty);
        click(item, "&OK");
        // A refused line leaves the form open, so those rows wait out the full 500 ms to show that
        // the task does not finish. The short limit keeps them quick, and the Fixture's destructor
        // then cancels the form.
        QCOMPARE(QTest::qWaitFor([&] { return f.task->isReady(); }, 500), accepted);
        QCOMPARE(f.answers.captions(), asks.isEmpty() ? QStringList() : QStringList{asks});
        if (accepted) {
            QCOMPARE(f.ctx.response(), Response::Completed);
            QCOMPARE(f.line.PARTNUM.str(), part);
            // For the row with 7 pieces of W-1 this is 7 x 10.00 = 70.00.
            QCOMPARE(f.line.TOTAL.value(), extendedPrice(money(qty), f.line.PRICE.value()));
        }
    }

    // A report window that changes Glo:PriceClass while the line form is open prices nothing.
    void lineKeepsItsPriceClass() {
        Fixture f;
        globals().PriceClass = "3";
        f.task.emplace(f.runLine());
        UpdateForm *item = waitFor<UpdateForm>("Order Item");
        QVERIFY(item);
        // Changed after the form opened but before the part is typed. Had the form read the global
        // again, W-1 would cost its class 1 price of 1.00 instead of 10.00.
        globals().PriceClass = "1";
        type(item, ITE::PartNum, "W-1");
        click(item, "&OK");
        QVERIFY(QTest::qWaitFor([&] { return f.task->isReady(); }));
        QCOMPARE(f.line.PRICE.value(), Decimal::fromString(u"10.0000", 4));
    }

    // Deleting opens no form: the question is answered, then the order goes together with its
    // line's serial number. The number alone in the buffer is enough for the procedure to find the
    // order.
    void quotationDeleted() {
        Fixture f;
        f.addOrder(5, "Q", 0);
        f.addLine(1, 5, "W-1", "1.00");
        f.addSerial(1, "SN-1");
        f.ctx.file<Orders>().rec().OrdNum = 5;
        f.answers.answer(Button::Ok, "Delete Highlighted Record");
        f.task.emplace(f.run(QuoteForm1, Request::Delete));
        QVERIFY(QTest::qWaitFor([&] { return f.task->isReady(); }));
        QCOMPARE(f.ctx.response(), Response::Completed);
        QCOMPARE(f.rows<Orders>([](const OrdersRecord &o) { return o.CustName.str(); }), "");
        QCOMPARE(f.serials(), "");
    }

    // The lines' keys reach the highlighted line; the second line is highlighted.
    void lineKeys_data() {
        // opens is the title of the window the key must bring up, empty when a question comes
        // instead. part is checked for the line form alone: the highlighted part for a change,
        // nothing for a new line.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<QString>("part");
        QTest::newRow("Enter changes it") << int(Qt::Key_Return) << "Order Item"
                                          << "G-2";
        QTest::newRow("Insert adds one") << int(Qt::Key_Insert) << "Order Item"
                                         << "";
        QTest::newRow("F7 its serial numbers") << int(Qt::Key_F7) << "Serial Numbers"
                                               << "";
        QTest::newRow("Delete asks first") << int(Qt::Key_Delete) << ""
                                           << "";
    }
    void lineKeys() {
        QFETCH(int, key);
        QFETCH(QString, opens);
        QFETCH(QString, part);
        Fixture f;
        f.addOrder(5, "Q", 0);
        f.addLine(1, 5, "W-1", "1.00");
        f.addLine(2, 5, "G-2", "2.00");
        f.ctx.file<Orders>().rec() = f.order(5);
        f.task.emplace(f.run(QuoteForm1, Request::Change));
        UpdateForm *quote = waitFor<UpdateForm>("Quotation Form");
        QVERIFY(quote);
        QTRY_COMPARE(column(quote, 0), QStringList({"W-1", "G-2"}));
        // The form highlights the first line once it stands.
        QTRY_COMPARE(linesOf(quote)->currentIndex().row(), 0);
        highlightRow(quote, 1);
        // G-2 does not track serial numbers, so F7 is tried on the W-1 line.
        if (key == Qt::Key_F7)
            highlightRow(quote, 0);
        if (key == Qt::Key_Delete)
            f.answers.answer(Button::Cancel, "Delete Line ITem");
        quote->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(quote));
        // The key goes to the table, not to the form, since it is the table that has the focus
        // while a user moves through the lines.
        QTest::keyClick(linesOf(quote), Qt::Key(key));
        if (opens.isEmpty()) {
            // The question was answered with Cancel, so both lines must still be there.
            QTRY_VERIFY(f.answers.messages().size() == 1);
            QCOMPARE(column(quote, 0), QStringList({"W-1", "G-2"}));
            return;
        }
        UpdateForm *window = waitFor<UpdateForm>(opens);
        QVERIFY(window);
        if (opens == "Order Item")
            QCOMPARE(dynamic_cast<LookupEntry *>(window->binding(ITE::PartNum))->lineEdit()->text(),
                     part);
        window->cancel();
        QVERIFY(gone(opens));
        QCOMPARE(column(quote, 0), QStringList({"W-1", "G-2"}));
        // A cancelled window leaves the highlight where it was, even after Insert.
        QTRY_COMPARE(linesOf(quote)->currentIndex().row(), key == Qt::Key_F7 ? 0 : 1);
    }

    // Every field a line keeps travels to its own member and back; the reserved ones stay.
    void lineFieldsTravelBothWays() {
        const FileDef &def = ItemsOrd::def();
        ItemsOrdRecord record;
        QStringList unmapped;
        for (int i = 0; i < def.fields.size(); ++i) {
            const FieldDef &field = def.fields.at(i);
            // Fields without a counterpart in the queue entry are collected by name and left at
            // their defaults. A field added to the record but not to the mapping therefore fails
            // the list comparison below.
            if (!orderLineFields().maps(i)) {
                unmapped.append(field.name);
                continue;
            }
            // A value of its own per field, so that two crossed fields show.
            field.set(&record, field.isText() ? QVariant(QString("T%1").arg(i)) : QVariant(i + 1));
        }
        // The names come in the order of the record's definition, so the expected list has to
        // follow it.
        QCOMPARE(unmapped, (QStringList{"FLAG1", "FLAG2", "FLAG3", "FLAG4", "VALUE1", "VALUE2"}));
        OrderLineQueueEntry entry;
        LineRecordToQueue(record, entry);
        // Checks one field by its real member. A round trip alone would not notice two fields
        // swapped on the way out and swapped back on return.
        QCOMPARE(entry.COST.scaled(), def.fields.at(ITE::COST.index).get(&record).toLongLong());
        ItemsOrdRecord back;
        // The order number is handed over separately from the entry.
        LineQueueToRecord(entry, record.OrdNum, back);
        // Whole records can be compared because the unmapped fields hold their defaults on both
        // sides.
        QCOMPARE(back, record);
    }
};

// Supplies main() with a QApplication, which the windows need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstQuoteForm)
#include "tst_quoteform.moc"
