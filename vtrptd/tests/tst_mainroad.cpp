// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/serversetup.h"
#include "vtrptd/startup.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/inifile.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/store/serverfile.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/pdffiles.h"
#include "vtrgl/tests/support/windowfit.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/kit/workspace.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrptd/frame/framemenu.h"
#include "vtrptd/frame/frameprepare.h"
#include "vtrptd/tests/support/programdriver.h"
#include "vtrptd/tr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtrptd::test;
using B = ListDescription::Button;

namespace {

// A data folder that is past its first run, the station's INI file kept inside it.
struct Company {
    // The folder stays for the whole life of the struct. The INI file, the PDFs the tests print
    // and the later openings in product() and count() take their path from it, so a check that
    // reads one of them has to run while the Company is in scope.
    TempData data;
    Company() {
        seedDefaults(data);
        // The override has to come before the setValue() below: that call works on a
        // default-constructed IniFile, which without the override would write to whatever default
        // path was in force before. It also sends the program's own settings to this folder, where
        // a test can read them after the run.
        IniFile::setDefaultPathOverride(data.folder() + "/nimbral.ini");
        // The roads below start without the tip of the day; the tip's own test turns it on.
        IniFile().setValue("Defaults", "TipOfDay", "False");
    }
    // Clears the override so that the next test does not inherit a path in a folder that is gone.
    // The body of a destructor runs before the members are destroyed, so the path is dropped while
    // the folder still exists.
    ~Company() { IniFile::setDefaultPathOverride({}); }
    // Starts the program on the folder and runs `steps` in its frame; the program's exit code.
    int run(std::function<void(QMainWindow *)> steps) {
        // The program opens the folder for itself, so the test's own database is closed first.
        // Records a test needs must therefore be added through data.context() before run() is
        // called; what the program left is read afterwards through count(), product() or a new
        // Database.
        data.db().close();
        // The steps are handed over before the program starts, because vtrptd::run() comes back
        // only with the exit code. A QVERIFY that fails inside the steps returns from that lambda
        // and not from the test function, so the comparisons after run() are still made; values
        // they need are carried out in variables captured by reference.
        whenFrameShown(std::move(steps));
        // Keeps steps that hang from holding up the test run: when the time is over, the top-level
        // windows are closed so that the program can end. The timer is a local object and goes
        // with this function, so it does not reach into the next test.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                w->close();
        });
        // 60000 ms is one minute for the whole run, steps included. A new wait inside the steps
        // has to fit in it; the longest single one here, 45 s for the due alarms, leaves 15 s for
        // the rest of that test.
        watchdog.start(60000);
        return vtrptd::run(*qApp, startArguments(data.folder()));
    }
    // The customer "Acme Tools" of price class `priceClass` and the product "W-1", active,
    // with what `product` sets.
    void addAcmeAndWidget(const char *priceClass,
                          const std::function<void(Products::Record &)> &product) {
        // Works on the test's own open database, so it belongs before run(), which closes it. A
        // comparison that fails below returns from this helper and leaves the calling test
        // running, with the failure already recorded.
        FileContext &ctx = data.context();
        auto &cus = openedFile<Customer>(ctx);
        cus.clear();
        cus.rec().Name = "Acme Tools";
        cus.rec().Active = 1;
        cus.rec().PRICECLASS = priceClass;
        QCOMPARE(cus.add(), Condition::Ok);
        auto &prd = openedFile<Products>(ctx);
        prd.clear();
        prd.rec().PartNum = "W-1";
        prd.rec().Active = 1;
        // Called after the part number and the active flag are set and before the record is added,
        // so the callback can fill further fields, or replace these two, and it all goes into the
        // file in one add.
        product(prd.rec());
        QCOMPARE(prd.add(), Condition::Ok);
    }
    // The product as the next start reads it.
    Products::Record product(const char *partNum) {
        // A database object of its own, since run() has closed the one in `data`. What comes back
        // is thus read from the folder and not from a record buffer the test filled earlier.
        Database db;
        // QVERIFY ends in a plain return when it fails, which a function with a result cannot
        // contain. The lambda called on the spot gives it a function without one; a failure is
        // recorded, but the lines after it still run.
        [&] { QVERIFY(db.open(data.folder(), data.installation().ownerPassword()).ok()); }();
        FileContext ctx(db);
        auto &prd = openedFile<Products>(ctx);
        prd.clear();
        // A keyed read: the buffer is cleared, the key field filled in, and get() on the key
        // replaces the buffer with the stored record.
        prd.rec().PartNum = partNum;
        [&] { QCOMPARE(prd.get(Products::byPartNum), Condition::Ok); }();
        // Handed back by value, because the file, its context and the database end with this
        // function.
        return prd.rec();
    }
    // Opens the folder again, as the next start would, to read what the program left.
    template <class F> qint64 count() {
        // Being separate from the program's own connection, this also serves while the program is
        // running: the F8 test calls it from inside its steps to see what has been stored so far.
        Database db;
        [&] { QVERIFY(db.open(data.folder(), data.installation().ownerPassword()).ok()); }();
        FileContext ctx(db);
        return openedFile<F>(ctx).records();
    }
};

// The list the menu item opened, shown and read.
ListWindow *openList(QMainWindow *main, const QString &menu, const QString &item,
                     const QString &name) {
    // Gives nullptr when the menu item is not found, when no list of that name starts in time, or
    // when its window does not get exposed. Callers check the result with QVERIFY before they
    // touch the list.
    if (!chooseMenu(main, menu, item))
        return nullptr;
    ListWindow *list = nullptr;
    // Choosing the item does not mean the list exists yet, so its name is looked up again and
    // again until it is registered or the default wait of QTest, five seconds, is over. `name` is
    // the list's procedure name, such as "CustomerList", not its title.
    if (!QTest::qWaitFor([&] { return (list = ListWindow::running(name)) != nullptr; }))
        return nullptr;
    return QTest::qWaitForWindowExposed(list) ? list : nullptr;
}

// Types into an entry and leaves it, so the form accepts what was typed.
void enter(UpdateForm *form, const FieldRef &field, const QString &text) {
    // The control bound to a field may be a composite with the line edit inside it, as a lookup
    // entry is, or the line edit itself. The inner one is tried first and the control second; with
    // neither, the check below ends the helper before anything is typed.
    auto *edit = form->binding(field)->control()->findChild<QLineEdit *>();
    if (!edit)
        edit = qobject_cast<QLineEdit *>(form->binding(field)->control());
    QVERIFY(edit);
    edit->setFocus();
    // Selects what is there so that the typed text replaces it. Without this the keys would be
    // added to a value the form had already put in, for instance a quantity.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Keys as the user presses them: to whatever control has the keyboard.
bool typed(const QString &text) {
    // The focus is looked up anew on each call, so after a Tab the next call goes to the next
    // entry by itself. With no focus nothing is sent and the result is false, which makes
    // QVERIFY(typed(...)) fail at that step instead of at a later and less clear one.
    QWidget *focus = QApplication::focusWidget();
    if (focus)
        QTest::keyClicks(focus, text);
    return focus != nullptr;
}
// The same for a single key, with modifiers for the mnemonics: Key_O with AltModifier is Alt+O.
// True says that some control received the key, not that it did anything with it, so the tests
// check the effect separately.
bool pressed(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget *focus = QApplication::focusWidget();
    if (focus)
        QTest::keyClick(focus, key, modifiers);
    return focus != nullptr;
}

// The window of the workspace that has the keyboard.
QWidget *withKeyboard(QMainWindow *main) {
    // Gives the form or list inside the frame, not the frame, so that the result compares directly
    // with the pointers the tests hold. It is nullptr when no window of the workspace is active,
    // when nothing has the focus, or when the focus lies outside the active window; the tests poll
    // it with QTRY_COMPARE because the focus moves a moment after a window opens or closes.
    QMdiSubWindow *active = main->findChild<QMdiArea *>()->activeSubWindow();
    return active && active->isAncestorOf(QApplication::focusWidget()) ? active->widget() : nullptr;
}

// Reads the text as the user sees it, formatting included, which is why totals are compared as
// "$13.00". Spaces around it are cut off, and a control without a line edit gives an empty string.
QString shown(UpdateForm *form, const FieldRef &field) {
    QWidget *control = form->binding(field)->control();
    auto *edit = qobject_cast<QLineEdit *>(control);
    if (!edit) // a lookup entry beside its button
        edit = control->findChild<QLineEdit *>();
    return edit ? edit->text().trimmed() : QString();
}

// Waits until openForm() reports a form, whichever it is, so it is meant for a list that has no
// form open yet; otherwise the older form could be taken for the new one. A form that does not
// come in time gives nullptr.
UpdateForm *press(ListWindow *list, B button) {
    QTest::mouseClick(list->button(button), Qt::LeftButton);
    UpdateForm *form = nullptr;
    return QTest::qWaitFor([&] { return (form = openForm()) != nullptr; }) ? form : nullptr;
}

// A quotation for "Acme Tools" with one line of "W-1", typed in from the list up to its form.
UpdateForm *writeQuote(ListWindow *quotes) {
    // Insert does not lead straight to the quotation: OK in "Order Details" brings "Order Item",
    // and OK there brings "Quotation Form". Each step waits for its window by title and gives up
    // with nullptr, so a caller learns that the road broke off but has to look for the place.
    QTest::mouseClick(quotes->button(B::Insert), Qt::LeftButton);
    UpdateForm *details = waitFor<UpdateForm>("Order Details");
    if (!details)
        return nullptr;
    // The name is typed in part and in lower case; leaving the entry is what lets the form match
    // it with "Acme Tools". The customer and the product "W-1" must be on file, so
    // addAcmeAndWidget() comes before this.
    enter(details, ORD::CustName, "acme");
    QTest::mouseClick(buttonWithText(details, "&Ok"), Qt::LeftButton);
    UpdateForm *item = waitFor<UpdateForm>("Order Item");
    if (!item)
        return nullptr;
    enter(item, ITE::PartNum, "W-1");
    // Two pieces of the product make the line.
    enter(item, ITE::QTY, "2");
    QTest::mouseClick(buttonWithText(item, "&OK"), Qt::LeftButton);
    UpdateForm *quote = waitFor<UpdateForm>("Quotation Form");
    // The form can be found by its title before its buttons can be found, so the helper holds on
    // until the save button is there. A caller that clicked earlier would hand a null button to
    // mouseClick().
    const bool ready = quote && QTest::qWaitFor([&] {
                           return buttonWithText(quote, "&Save && Close") != nullptr;
                       });
    return ready ? quote : nullptr;
}

} // namespace

// QTest calls the private slots in the order they are declared, in one process and with one
// application object, so the program is started and ended many times over. Each test builds a
// Company or folder of its own and shares no records with the others; what they do share, such as
// the INI path override and the PDF chooser, has to be put back at the end of the test that set
// it.
class TstMainRoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before the first test. Test mode sends the writable locations of QStandardPaths to
    // separate test folders, so the run leaves the settings and data of the person running it
    // alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void customerAndVendorAddedThroughTheMenus();
    void invoiceTurnedBackIntoAQuotation();
    void eventScheduledThroughTheMenu();
    void quotationWrittenThroughTheMenu();
    void quotationPrintedToPreview();
    void inventoryCostPrintedFromItsWindow();
    void quotationBuildTicketByF8();
    void quotationLinesByKeys();
    void customerListPrintedByKeys();
    void everyWindowOpensWholeInTheWorkspace();
    void maximizedListInsertShowsItsForm();
    void productCountChangedByKeys();
    void receivablesListByKeys();
    void serverFolderSetUpAndUsed();
    void serverRestartedUnderTheStation();
    void dueAlarmsPopUpInTheRunningProgram();
    void tipOfTheDayAtStartAndItsSettings();
    void purchaseOrderEnteredPrintedAndReceived();
};

// Master Lists: a customer and a vendor typed into their forms as a person, saved with OK.
void TstMainRoad::customerAndVendorAddedThroughTheMenus() {
    Company company;
    // The watcher keeps the caption of the message boxes that come up and answers them with what
    // the callback returns. This road should bring none, which the comparison of `captions` with
    // an empty list confirms after the run.
    BoxWatcher boxes([](const QString &) { return QMessageBox::NoButton; });
    // Filled inside the steps and compared after them: once run() is back, the lists and their
    // models are gone.
    QString customerRow, vendorRow;
    const int exitCode = company.run([&](QMainWindow *main) {
        ListWindow *customers = openList(main, "&Master Lists", "&Customers", "CustomerList");
        QVERIFY(customers);
        UpdateForm *form = press(customers, B::Insert);
        QVERIFY(form);
        typeInto(form, CUS::FNAME, "John");
        typeInto(form, CUS::LNAME, "Doe");
        // The price class is set on the combo box directly, to its first entry, rather than by
        // keys; the typing is tried out on the name entries.
        qobject_cast<QComboBox *>(form->binding(CUS::PRICECLASS)->control())->setCurrentIndex(0);
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        // The list is looked at only after the form has closed, and then until its row turns up,
        // since the list reads the new record after the form has gone. Checking the row count at
        // once would depend on timing.
        QVERIFY(QTest::qWaitFor([] { return openForm() == nullptr; }));
        QVERIFY(QTest::qWaitFor([&] { return customers->list()->model()->rowCount() == 1; }));
        customerRow = customers->list()->model()->index(0, 0).data().toString();
        customers->close();

        ListWindow *vendors = openList(main, "&Master Lists", "&Vendors", "VendorList");
        QVERIFY(vendors);
        // `form` is used again for the vendor; the customer's form has closed by now and its
        // pointer must not be touched any more.
        form = press(vendors, B::Insert);
        QVERIFY(form);
        typeInto(form, VEN::FirstName, "Jane");
        typeInto(form, VEN::LastName, "Roe");
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return openForm() == nullptr; }));
        QVERIFY(QTest::qWaitFor([&] { return vendors->list()->model()->rowCount() == 1; }));
        vendorRow = vendors->list()->model()->index(0, 0).data().toString();
        vendors->close();
    });
    QCOMPARE(exitCode, 0);
    QCOMPARE(boxes.captions, QStringList());
    // First and last name were typed apart, "John" and "Doe"; the list shows them joined with the
    // last name in front. The vendor list does the same with "Roe, Jane".
    QCOMPARE(customerRow, "Doe, John");
    QCOMPARE(vendorRow, "Roe, Jane");
    // The rows above prove what the lists showed, these counts what was stored: count() opens the
    // folder afresh.
    QCOMPARE(company.count<Customer>(), 1);
    QCOMPARE(company.count<Vendors>(), 1);
}

// Orders > Invoices: the closed invoice viewed from the list and turned back into a quotation
// after the real question, its stock given back.
void TstMainRoad::invoiceTurnedBackIntoAQuotation() {
    Company company;
    {
        FileContext &ctx = company.data.context();
        auto &prd = openedFile<Products>(ctx);
        prd.clear();
        prd.rec().PartNum = "W-1";
        // The stock before the road begins. The invoice below holds 2.00 of the product, and
        // turning it back gives them back: 5.00 + 2.00 = 7.00, the figure checked at the end.
        prd.rec().OnHand = Decimal::fromString(u"5.00", 2);
        prd.rec().ADJUSTSTOCK = 1;
        QCOMPARE(prd.add(), Condition::Ok);
        auto &ord = openedFile<Orders>(ctx);
        ord.clear();
        // Order number 1 ties the item added below to this order. Without the same number there
        // the invoice would have no line, and no stock would return.
        ord.rec().OrdNum = 1;
        ord.rec().Status = "I";
        ord.rec().InvoiceNum = 1001;
        ord.rec().CustName = "acme";
        QCOMPARE(ord.add(), Condition::Ok);
        auto &ite = openedFile<ItemsOrd>(ctx);
        ite.clear();
        ite.rec().IteNum = 1;
        ite.rec().OrdNum = 1;
        ite.rec().PartNum = "W-1";
        ite.rec().QTY = Decimal::fromString(u"2.00", 2);
        QCOMPARE(ite.add(), Condition::Ok);
    }
    // Only the expected question is answered with Yes. A box with another caption gets no button
    // from here, and its caption would also spoil the comparison after the run.
    BoxWatcher boxes([](const QString &caption) {
        return caption == "Convert back to Quote" ? QMessageBox::Yes : QMessageBox::NoButton;
    });
    bool closed = false;
    const int exitCode = company.run([&](QMainWindow *main) {
        ListWindow *invoices = openList(main, "&Orders", "&Invoices", "InvoiceList");
        QVERIFY(invoices);
        QVERIFY(QTest::qWaitFor([&] { return invoices->list()->model()->rowCount() == 1; }));
        UpdateForm *view = press(invoices, B::Change);
        QVERIFY(view);
        QCOMPARE(view->windowTitle(), "Closed Invoice");
        // F9 in the closed invoice asks for the conversion; the question that follows is answered
        // by the watcher above.
        QTest::keyClick(view, Qt::Key_F9);
        // Kept in a variable and checked after the run, so that the steps go on to the list and
        // close it even if the form stayed open.
        closed = QTest::qWaitFor([] { return openForm() == nullptr; });
        // The record still exists, but with status "Q" it no longer belongs among the invoices, so
        // the one row disappears.
        QVERIFY(QTest::qWaitFor([&] { return invoices->list()->model()->rowCount() == 0; }));
        invoices->close();
    });
    QCOMPARE(exitCode, 0);
    QVERIFY(closed);
    QCOMPARE(boxes.captions, QStringList{"Convert back to Quote"});

    // Read through a new opening of the folder, because the database in `company.data` was closed
    // when the program started.
    Database db;
    QVERIFY(db.open(company.data.folder(), company.data.installation().ownerPassword()).ok());
    FileContext ctx(db);
    auto &ord = openedFile<Orders>(ctx);
    ord.clear();
    ord.rec().OrdNum = 1;
    QCOMPARE(ord.get(Orders::byOrdNum), Condition::Ok);
    // The same order record under number 1 has changed its status from "I" to "Q"; it was not
    // replaced by a new order.
    QCOMPARE(ord.rec().Status.str(), "Q");
    auto &prd = openedFile<Products>(ctx);
    prd.clear();
    prd.rec().PartNum = "W-1";
    QCOMPARE(prd.get(Products::byPartNum), Condition::Ok);
    QCOMPARE(prd.rec().OnHand.value().toString(), "7.00");
}

// Schedule > Schedule List: an alarm in the past refused in a real box, then the event saved.
void TstMainRoad::eventScheduledThroughTheMenu() {
    Company company;
    // The refusal is an ordinary message, so OK answers it and the form gets the control back.
    BoxWatcher boxes([](const QString &) { return QMessageBox::Ok; });
    int rows = 0;
    const int exitCode = company.run([&](QMainWindow *main) {
        ListWindow *events = openList(main, "&Schedule", "&Schedule List", "ScheduleList");
        QVERIFY(events);
        UpdateForm *form = press(events, B::Insert);
        QVERIFY(form);
        typeInto(form, SCH::ACTION, "Call about the order");
        // A day in 2001 is past whenever the test runs, so the refusal does not depend on the
        // clock.
        typeInto(form, SCH::ALARMDATE, "01/02/2001");
        typeInto(form, SCH::ALARMTIME, "9:00AM");
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return boxes.captions.size() == 1; }));
        // The refused form must still be open: the user is to correct the alarm, not lose the
        // entry.
        QVERIFY(openForm());
        // Both alarm entries are emptied with the Delete key. An event with no alarm at all is
        // accepted, so the second OK saves it; clearing just one of them would leave half an
        // alarm.
        for (const FieldRef &alarm : {FieldRef(SCH::ALARMDATE), FieldRef(SCH::ALARMTIME)}) {
            auto *edit = qobject_cast<QLineEdit *>(form->binding(alarm)->control());
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
        }
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return openForm() == nullptr; }));
        QVERIFY(QTest::qWaitFor([&] { return events->list()->model()->rowCount() == 1; }));
        rows = events->list()->model()->rowCount();
        events->close();
    });
    QCOMPARE(exitCode, 0);
    // Exactly one caption means that the second OK went through without another question.
    QCOMPARE(boxes.captions, QStringList{"Invalid Alarm Date / Time"});
    QCOMPARE(rows, 1);
    QCOMPARE(company.count<Schedule>(), 1);
}

// Orders > Quotes: a quotation for a customer on file with one line, saved and closed.
void TstMainRoad::quotationWrittenThroughTheMenu() {
    Company company;
    company.addAcmeAndWidget("R", [](Products::Record &p) {
        // Prices are built with four decimals and quantities with two throughout these tests, to
        // match the fields they are put in.
        p.MSRP = Decimal::fromString(u"10.0000", 4);
        p.OnHand = Decimal::fromString(u"50.00", 2);
    });
    BoxWatcher boxes([](const QString &) { return QMessageBox::Ok; });
    const int exitCode = company.run([&](QMainWindow *main) {
        ListWindow *quotes = openList(main, "&Orders", "&Quotes", "QuoteList");
        QVERIFY(quotes);
        UpdateForm *quote = writeQuote(quotes);
        QVERIFY(quote);
        QTest::mouseClick(buttonWithText(quote, "&Save && Close"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return openForm() == nullptr; }));
        QVERIFY(QTest::qWaitFor([&] { return quotes->list()->model()->rowCount() == 1; }));
        quotes->close();
    });
    QCOMPARE(exitCode, 0);
    // Nothing was asked: the customer and the product are on file and 50.00 in stock cover the 2
    // that were typed.
    QCOMPARE(boxes.captions, QStringList());
    QCOMPARE(company.count<Orders>(), 1);
    QCOMPARE(company.count<ItemsOrd>(), 1);
}

// A quotation printed from its form: the preview fills the workspace, names the quotation,
// zooms, and stays open on a double click on its title bar.
void TstMainRoad::quotationPrintedToPreview() {
    Company company;
    company.addAcmeAndWidget("R", [](Products::Record &p) {
        p.MSRP = Decimal::fromString(u"10.0000", 4);
        p.OnHand = Decimal::fromString(u"50.00", 2);
    });
    // The watcher says Yes to a "WARNING!" box, so that the printing goes on past it, and OK to
    // the others. The captions are not compared in this test.
    BoxWatcher boxes([](const QString &caption) {
        return caption == "WARNING!" ? QMessageBox::Yes : QMessageBox::Ok;
    });
    const QString pdf = company.data.folder() + "/quote.pdf";
    QString proposed;
    // setPdfFileChooser() returns the chooser it replaces, and the guard puts that one back when
    // the test ends, early returns included. The new chooser refers to `proposed` and `pdf`; both
    // are declared before the guard, so they are destroyed after it and the chooser cannot outlive
    // them.
    const auto restorePdf =
        qScopeGuard([old = ReportPreview::setPdfFileChooser([&](QWidget *, const QString &name) {
                         // Records the name the preview suggests and answers with a fixed path,
                         // which stands in for the file dialog.
                         proposed = name;
                         return pdf;
                     })]() mutable { ReportPreview::setPdfFileChooser(std::move(old)); });
    bool closed = false;
    const int exitCode = company.run([&](QMainWindow *main) {
        ListWindow *quotes = openList(main, "&Orders", "&Quotes", "QuoteList");
        QVERIFY(quotes);
        UpdateForm *quote = writeQuote(quotes);
        QVERIFY(quote);
        QTest::mouseClick(buttonWithText(quote, "F9 - Save / Print Quote"), Qt::LeftButton);
        // A QPointer, because the preview is deleted when it closes. It then turns null, and that
        // is what the wait after Escape looks for; a plain pointer would be left dangling.
        QPointer<ReportPreview> preview = waitFor<ReportPreview>("Quote 1");
        QVERIFY(preview);

        QWidget *host = windowFrame(preview);
        // A frame other than the preview itself shows that the preview sits in the workspace and
        // is not a window on its own.
        QVERIFY(host != preview.data());
        // The keyboard is on the preview once the frame is active again (the offscreen
        // platform leaves no window active after a message box).
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTRY_VERIFY(preview->isAncestorOf(QApplication::focusWidget()));
        // Filling the workspace means starting at its corner and having exactly the size of the
        // viewport. The geometry is polled because the frame is placed a moment after it is shown.
        QTRY_COMPARE(host->geometry(), QRect(QPoint(), workspace()->viewport()->size()));
        QCOMPARE(workspace()->activeSubWindow(), host);
        QWidget *page = preview->pageView();
        QWidget *view = page->parentWidget();
        QCOMPARE(preview->zoom(), ReportPreview::Zoom::FitWidth);
        // Fitted to the width, the page may be a little narrower than the view, for margins and a
        // scroll bar, but not wider. The bound of 0.8 leaves up to a fifth of the width for them.
        QVERIFY(page->width() > view->width() * 0.8 && page->width() <= view->width());
        QTest::mouseClick(preview->wholePageButton(), Qt::LeftButton);
        QVERIFY(page->height() <= view->height());
        // Starts the zoom from a known value, so that one Ctrl+Plus has a definite result: from
        // 100 % to 125 %.
        QTest::mouseClick(preview->actualSizeButton(), Qt::LeftButton);
        QCOMPARE(preview->zoomLabel()->text(), "100 %");
        QTest::keyClick(preview, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(preview->zoomLabel()->text(), "125 %");

        const int titleHeight =
            host->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, host);
        // The middle of the title bar: half the frame's width keeps clear of the buttons at its
        // ends, and half the bar's height stays inside it in any style.
        const QPoint title(host->width() / 2, titleHeight / 2);
        QTest::mouseMove(host, title);
        QTest::mouseDClick(host, Qt::LeftButton, {}, title);
        QTRY_VERIFY(host->isMaximized());
        // A close set off by the double click would arrive through the event loop a little later.
        // The short wait gives it time to show up, so that the check after it means something.
        QTest::qWait(100);
        QVERIFY(preview && preview->isVisible());

        // Saves the PDF through the chooser set above, so `pdf` has to be read after this point.
        // The file is examined after the run.
        QTest::mouseClick(preview->pdfButton(), Qt::LeftButton);
        // Escape goes to the control with the focus, not to the preview, so it also shows that the
        // key is answered from wherever the keyboard is inside the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !preview; }));
        // The form that printed comes back to the front, not its list.
        QTRY_COMPARE(workspace()->activeSubWindow()->widget(), quote);
        QTest::mouseClick(buttonWithText(quote, "&Save && Close"), Qt::LeftButton);
        closed = QTest::qWaitFor([] { return openForm() == nullptr; });
        // The list takes no input while its form is open, so the test waits for it to be enabled
        // again before closing it.
        QVERIFY(QTest::qWaitFor([&] { return quotes->isEnabled(); }));
        quotes->close();
        QVERIFY(QTest::qWaitFor([] { return ListWindow::running("QuoteList") == nullptr; }));
    });
    QCOMPARE(exitCode, 0);
    QVERIFY(closed);
    // The suggested name comes from the title of the report, and the same title is written into
    // the PDF's own properties, which the next line reads.
    QCOMPARE(QFileInfo(proposed).fileName(), "Quote 1.pdf");
    QCOMPARE(pdfInfo(pdf, "Title"), "Quote 1");
}

// F8 saves the quotation, previews its build ticket and leaves the form on the saved order: the
// next save rewrites it rather than adding another.
void TstMainRoad::quotationBuildTicketByF8() {
    Company company;
    company.addAcmeAndWidget("R", [](Products::Record &p) {
        p.MSRP = Decimal::fromString(u"10.0000", 4);
        p.OnHand = Decimal::fromString(u"50.00", 2);
    });
    BoxWatcher boxes([](const QString &) { return QMessageBox::Ok; });
    bool closed = false;
    // Holds the count taken while the form is still open, to tell the save made by F8 from the
    // later one by button.
    qsizetype savedByF8 = 0;
    const int exitCode = company.run([&](QMainWindow *main) {
        ListWindow *quotes = openList(main, "&Orders", "&Quotes", "QuoteList");
        QVERIFY(quotes);
        UpdateForm *quote = writeQuote(quotes);
        QVERIFY(quote);
        QTest::keyClick(quote, Qt::Key_F8);
        QPointer<ReportPreview> preview =
            waitFor<ReportPreview>("Order Detail Ticket (Build Ticket)");
        QVERIFY(preview);
        // Read before the form's own save button is used, through a connection of its own. A count
        // of 1 here can come from F8 alone.
        savedByF8 = company.count<Orders>();
        QTest::keyClick(preview, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !preview; }));
        // The quotation's own form is back, the same object as before the preview and not a new
        // one on the saved order.
        QTRY_COMPARE(openForm(), quote);
        QTest::mouseClick(buttonWithText(quote, "&Save && Close"), Qt::LeftButton);
        closed = QTest::qWaitFor([] { return openForm() == nullptr; });
        QVERIFY(QTest::qWaitFor([&] { return quotes->isEnabled(); }));
        quotes->close();
        QVERIFY(QTest::qWaitFor([] { return ListWindow::running("QuoteList") == nullptr; }));
    });
    QCOMPARE(exitCode, 0);
    QVERIFY(closed);
    QCOMPARE(boxes.captions, QStringList());
    QCOMPARE(savedByF8, 1);
    // F8 saved once and the button saved again, yet there is one order with one item. Had the form
    // still counted as new after F8, the second save would have made it two.
    QCOMPARE(company.count<Orders>(), 1);
    QCOMPARE(company.count<ItemsOrd>(), 1);
}

// Reports > Customer > List with keys alone: the window opens on its first control, the type
// and price class are chosen with Alt and the arrows, comments are asked for, and Alt+P
// previews the list those settings give. The customer picks stay after the title bar closes
// the window and go with its Close button.
void TstMainRoad::customerListPrintedByKeys() {
    Company company;
    // The three customers differ so that each setting of the report leaves one out: "Acme Tools"
    // is active and of class R, "Baker Gone" inactive and of class R, "Carter Two" inactive and of
    // class 2. Inactive with class R therefore leaves "Baker Gone".
    company.addAcmeAndWidget("R", [](Products::Record &) {});
    {
        FileContext &ctx = company.data.context();
        auto &cus = openedFile<Customer>(ctx);
        const auto add = [&](const char *name, Byte active, const char *priceClass) {
            cus.clear();
            cus.rec().Name = name;
            cus.rec().Active = active;
            cus.rec().PRICECLASS = priceClass;
            // The limit is printed with the customer, and the text of the PDF is searched for it
            // at the end.
            cus.rec().CREDITLIMIT = Decimal::fromString(u"250.00", 2);
            QCOMPARE(cus.add(), Condition::Ok);
        };
        add("Baker Gone", 0, "R");
        add("Carter Two", 0, "2");
        auto &cmt = openedFile<Comments>(ctx);
        cmt.clear();
        cmt.rec().CmtID = 1;
        // The comment belongs to the customer by name, so this must be spelled exactly as in the
        // customer's record.
        cmt.rec().Customer = "Baker Gone";
        cmt.rec().Notes = QString("Moved away");
        QCOMPARE(cmt.add(), Condition::Ok);
    }
    BoxWatcher boxes([](const QString &caption) {
        return caption == "WARNING!" ? QMessageBox::Yes : QMessageBox::Ok;
    });
    const QString pdf = company.data.folder() + "/list.pdf";
    const auto restorePdf =
        qScopeGuard([old = ReportPreview::setPdfFileChooser([&](QWidget *, const QString &) {
                         return pdf;
                     })]() mutable { ReportPreview::setPdfFileChooser(std::move(old)); });
    // Looks the window up anew on each call. The test opens it twice, and the first pointer is of
    // no use after the window has closed.
    const auto selection = [] { return waitFor<QWidget>("Customer List Selection"); };
    const int exitCode = company.run([&](QMainWindow *main) {
        QVERIFY(chooseMenu(main, "&Reports", "&Customer", "&List"));
        QWidget *window = selection();
        QVERIFY(window);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // The keys below go to whatever has the focus, so the test first makes sure that this lies
        // inside the selection window. Otherwise they would act on the frame or its menus.
        QTRY_VERIFY(window->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(QApplication::focusWidget(), buttonWithText(window, "Pick C&ustomers"));

        // Inactive customers of class R, with their comments.
        QVERIFY(pressed(Qt::Key_S, Qt::AltModifier));
        QVERIFY(pressed(Qt::Key_Down));
        QVERIFY(pressed(Qt::Key_I, Qt::AltModifier));
        // Seven steps down from the first entry must end on class R; the check of PriceClass below
        // confirms it. A change in the order or number of the classes shows up there.
        for (int i = 0; i < 7; ++i)
            QVERIFY(pressed(Qt::Key_Down));
        QVERIFY(pressed(Qt::Key_R, Qt::AltModifier));
        // The program runs in the test's own process, so its global settings can be read directly.
        // This tells a wrong key apart from a wrong report before anything is printed.
        QCOMPARE(globals().CustType.str(), "DEAD");
        QCOMPARE(globals().PriceClass.str(), "R");
        QTRY_COMPARE(globals().PrintComments, Byte(1)); // a box clicks a moment after its key

        QVERIFY(pressed(Qt::Key_P, Qt::AltModifier));
        QPointer<ReportPreview> preview = waitFor<ReportPreview>("Customer List");
        QVERIFY(preview);
        QTest::mouseClick(preview->pdfButton(), Qt::LeftButton);
        // The PDF button has written the file by now, so the preview can go; the selection window
        // behind it stays open for the second half of the test.
        preview->close();
        QVERIFY(QTest::qWaitFor([&] { return !preview; }));

        // A pick made elsewhere stays through the title bar, not through Close.
        CustPickEntry row;
        row.NAME = "Acme Tools";
        row.MARKED = 1;
        // The rows and their count are set together, as the program would leave them after a pick:
        // one row, marked, and Used at 1.
        globals().CustQueue.rows = {row};
        globals().CustQueue.Used = 1;
        // close() takes the way of the title bar, which leaves the picks alone. The Close button
        // further down empties them, so Used goes from 1 to 0 there.
        window->close();
        QVERIFY(QTest::qWaitFor([&] { return !shown<QWidget>("Customer List Selection"); }));
        QCOMPARE(globals().CustQueue.Used, 1);
        QVERIFY(chooseMenu(main, "&Reports", "&Customer", "&List"));
        QVERIFY((window = selection()));
        QCOMPARE(globals().CustType.str(), "ACTIV"); // the window's defaults again
        QTest::mouseClick(buttonWithText(window, "Close"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !shown<QWidget>("Customer List Selection"); }));
        QCOMPARE(globals().CustQueue.Used, 0);
    });
    QCOMPARE(exitCode, 0);
    // simplified() turns line breaks and runs of spaces into single spaces, so that "Credit Limit:
    // 250" is found however the report lays out its columns.
    const QString text = pdfText(pdf).simplified();
    QVERIFY2(text.contains("Baker Gone") && text.contains("Moved away") &&
                 text.contains("Credit Limit: 250"),
             qPrintable(text));
    // The two customers left out check one setting each: "Carter Two" fails the price class, "Acme
    // Tools" the type.
    QVERIFY(!text.contains("Carter Two"));
    QVERIFY(!text.contains("Acme Tools"));
}

// Reports > Inventory > Inventory Cost Report: the selection window's Alt+R previews the stock
// valued by group, saved as a PDF from the preview; Cancel closes the window.
void TstMainRoad::inventoryCostPrintedFromItsWindow() {
    Company company;
    company.addAcmeAndWidget("R", [](Products::Record &p) {
        p.Group = "HW";
        p.Description = "Widget";
        // Cost times stock gives the value the report has to show: 1.25 x 3.00 = 3.75, searched
        // for below as "$3.75".
        p.COST = Decimal::fromString(u"1.2500", 4);
        p.OnHand = Decimal::fromString(u"3.00", 2);
    });
    BoxWatcher boxes([](const QString &) { return QMessageBox::Ok; });
    const QString pdf = company.data.folder() + "/cost.pdf";
    const auto restorePdf =
        qScopeGuard([old = ReportPreview::setPdfFileChooser([&](QWidget *, const QString &) {
                         return pdf;
                     })]() mutable { ReportPreview::setPdfFileChooser(std::move(old)); });
    const int exitCode = company.run([&](QMainWindow *main) {
        QVERIFY(chooseMenu(main, "&Reports", "&Inventory", "Inventory Co&st Report"));
        // Guarded because Cancel may hide the window or delete it; the last wait in these steps
        // accepts either.
        QPointer<QWidget> window = waitFor<QWidget>("Inventory Cost Selection");
        QVERIFY(window);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTRY_VERIFY(window->isAncestorOf(QApplication::focusWidget()));
        // Sent to the focused control to show that the mnemonic works from where the keyboard
        // starts in this window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
        QPointer<ReportPreview> preview = waitFor<ReportPreview>("Inventory Cost by Group");
        QVERIFY(preview);
        QTest::mouseClick(preview->pdfButton(), Qt::LeftButton);
        QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !preview; }));
        // Closing the preview must not take the selection window with it: the user may want to
        // print again with other settings.
        QVERIFY(window && window->isVisible());
        QTest::mouseClick(buttonWithText(window, "Cancel"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !window || !window->isVisible(); }));
    });
    QCOMPARE(exitCode, 0);
    QCOMPARE(boxes.captions, QStringList());
    const QString text = pdfText(pdf);
    for (const char *shown : {"Inventory Cost by Group", "Group:", "HW", "W-1", "Widget", "$3.75",
                              "Group Total:", "Grand Total:"})
        QVERIFY2(text.contains(shown), shown);
}

// A quotation typed with keys alone, a customer list open beside it: each form opens with the
// keyboard on its first entry and answers its own Alt+letters, the line's total follows the
// price its product gives and the price keys set, and the keyboard comes back to the quotation
// after a line's OK.
void TstMainRoad::quotationLinesByKeys() {
    Company company;
    // The customer's price class is 3, so the product offers 13.00 at first. The four prices below
    // all differ, which lets a total tell which one was used.
    company.addAcmeAndWidget("3", [](Products::Record &p) {
        p.PRICECLASS1 = Decimal::fromString(u"11.0000", 4);
        p.PRICECLASS3 = Decimal::fromString(u"13.0000", 4);
        p.COST = Decimal::fromString(u"4.0000", 4);
        p.MSRP = Decimal::fromString(u"20.0000", 4);
        p.OnHand = Decimal::fromString(u"50.00", 2);
    });
    BoxWatcher boxes([](const QString &) { return QMessageBox::Ok; });
    QStringList totals;
    const int exitCode = company.run([&](QMainWindow *main) {
        ListWindow *customers = openList(main, "&Master Lists", "&Customers", "CustomerList");
        QVERIFY(customers);
        ListWindow *quotes = openList(main, "&Orders", "&Quotes", "QuoteList");
        QVERIFY(quotes);
        // A menu's popup leaves no window active on the offscreen platform, where a window
        // manager gives the frame the keyboard back.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // Two lists are open, and the keyboard has to be in the one opened last. Without this
        // check Insert could go to the customer list.
        QTRY_COMPARE(withKeyboard(main), quotes);
        QVERIFY(pressed(Qt::Key_Insert));
        UpdateForm *details = waitFor<UpdateForm>("Order Details");
        QVERIFY(details);
        QTRY_COMPARE(withKeyboard(main), details);
        // Passes over the first entry of the form to reach the customer.
        QVERIFY(pressed(Qt::Key_Tab));
        QVERIFY(typed("acme"));
        QVERIFY(pressed(Qt::Key_Tab));
        QVERIFY(pressed(Qt::Key_O, Qt::AltModifier));

        UpdateForm *item = waitFor<UpdateForm>("Order Item");
        QVERIFY(item);
        QTRY_COMPARE(withKeyboard(main), item);
        QVERIFY(typed("W-1"));
        QVERIFY(pressed(Qt::Key_Tab));
        // No quantity is typed in this test, so the line counts one piece and its total equals the
        // price. The first total is the customer's own class price, $13.00.
        totals.append(shown(item, ITE::TOTAL));
        // Ctrl+8 takes the MSRP, $20.00, Ctrl+7 the cost, $4.00, and Ctrl+1 the price of class 1,
        // $11.00. The totals are collected in this order and compared as one list at the end.
        for (const Qt::Key key : {Qt::Key_8, Qt::Key_7, Qt::Key_1}) {
            QVERIFY(pressed(key, Qt::ControlModifier));
            totals.append(shown(item, ITE::TOTAL));
        }
        QVERIFY(pressed(Qt::Key_O, Qt::AltModifier));

        UpdateForm *quote = waitFor<UpdateForm>("Quotation Form");
        QVERIFY(quote);
        QTRY_COMPARE(withKeyboard(main), quote);
        QVERIFY(pressed(Qt::Key_I, Qt::AltModifier));
        item = waitFor<UpdateForm>("Order Item");
        QVERIFY(item);
        QTRY_COMPARE(withKeyboard(main), item);
        QVERIFY(typed("W-1"));
        QVERIFY(pressed(Qt::Key_Tab));
        // The second line starts again from the class price, $13.00; the $11.00 chosen by key for
        // the first line does not carry over.
        totals.append(shown(item, ITE::TOTAL));
        // Watches the line's form, which on OK may be hidden or deleted; the wait below accepts
        // both.
        QPointer<UpdateForm> second = item;
        QVERIFY(pressed(Qt::Key_O, Qt::AltModifier));
        QTRY_VERIFY(!second || !second->isVisible());
        // After OK the keyboard belongs to the quotation again, not to the customer list that is
        // also open.
        QTRY_COMPARE(withKeyboard(main), quote);

        QTest::mouseClick(buttonWithText(quote, "&Save && Close"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return openForm() == nullptr; }));
        QVERIFY(QTest::qWaitFor([&] { return quotes->list()->model()->rowCount() == 1; }));
        quotes->close();
        customers->close();
    });
    QCOMPARE(exitCode, 0);
    QCOMPARE(boxes.captions, QStringList());
    QCOMPARE(totals, (QStringList{"$13.00", "$20.00", "$4.00", "$11.00", "$13.00"}));
    QCOMPARE(company.count<ItemsOrd>(), 2);
}

// At the frame's own size every window its menus start, and the forms and dialogs their lists
// open, come up whole inside the workspace, no text of theirs cut; the lists hold rows with
// long dates and totals.
void TstMainRoad::everyWindowOpensWholeInTheWorkspace() {
    Company company;
    company.addAcmeAndWidget("R", [](Products::Record &p) {
        p.MSRP = Decimal::fromString(u"10.0000", 4);
        p.TRACKSERIAL = "OPT";
    });
    {
        FileContext &ctx = company.data.context();
        auto &ord = openedFile<Orders>(ctx);
        // One order for each kind of list: number 1 is a quotation without an invoice number,
        // number 2 an invoice numbered 1001.
        for (const char *status : {"Q", "I"}) {
            ord.clear();
            // Compared through a string_view, because == on two plain character pointers would
            // compare addresses and not the text.
            ord.rec().OrdNum = status == std::string_view("Q") ? 1 : 2;
            ord.rec().Status = status;
            ord.rec().InvoiceNum = ord.rec().OrdNum == 2 ? 1001 : 0;
            // A date late in December and a negative six-digit total give the columns about as
            // much text as they have to hold, so a column that is too narrow shows up as cut text.
            ord.rec().OrdDate = DateTime::dayNumber(QDate(2026, 12, 28));
            ord.rec().CustName = "Acme Tools";
            ord.rec().TOTAL = Decimal::fromString(u"-988888.88", 2);
            QCOMPARE(ord.add(), Condition::Ok);
        }
    }
    BoxWatcher boxes([](const QString &) { return QMessageBox::NoButton; });
    // Findings are collected instead of ending the test at the first one, so that one run names
    // all the windows that do not fit. `seen` lists the windows looked at.
    QStringList unseen;
    QStringList seen;
    // The workspace places a window just after it shows.
    const auto look = [&](QWidget *window) {
        // The window gets up to a second to settle; the parts left from the last try are the ones
        // reported. The result of the wait itself is dropped on purpose, since running out of time
        // here simply means that `parts` is not empty.
        QStringList parts;
        static_cast<void>(
            QTest::qWaitFor([&] { return (parts = unseenParts(window)).isEmpty(); }, 1000));
        for (const QString &part : std::as_const(parts))
            unseen << window->windowTitle() + QStringLiteral(": ") + part;
        seen << window->windowTitle();
    };
    // A form that does not come is noted among the findings and given back as nullptr. Callers
    // that can do without it go on to the next window; those that build on it check the pointer
    // themselves.
    const auto lookAtForm = [&](const QString &title) -> UpdateForm * {
        UpdateForm *form = waitFor<UpdateForm>(title);
        if (form)
            look(form);
        else
            unseen << title + QStringLiteral(": not shown");
        return form;
    };
    // Leaves a form by Escape and waits until none is open. It does not suit a form opened over
    // another one, where openForm() would go on reporting the lower one; those cases further down
    // wait for their own condition.
    const auto cancel = [](UpdateForm *form) {
        QTest::keyClick(form, Qt::Key_Escape);
        return QTest::qWaitFor([] { return openForm() == nullptr; });
    };
    const int exitCode = company.run([&](QMainWindow *main) {
        // Whether something fits depends on the size of the frame, so the test stops at once if
        // the frame did not start at its usual 1024 by 700.
        QCOMPARE(main->size(), QSize(1024, 700));
        QMdiArea *area = workspace();
        QVERIFY(area);
        // Walks the program's own menu table, so an entry added there is tried here without a
        // change to this test.
        for (const vtrptd::FrameEntry &entry : vtrptd::frameEntries()) {
            const QString procedure = QString::fromLatin1(entry.procedure);
            // Backup and restore ask in the platform's file dialogs; the mass updates ask
            // first, or open their window only while they run.
            if (!entry.start || !entry.text || procedure == "BACKUP" || procedure == "RESTORE" ||
                procedure == "MassUpdatePriceClasses" || procedure == "UPDATECUSTSALESTAXES")
                continue;
            // Guarded: a closed window's frame may go and a new one come at its address.
            QList<QPointer<QMdiSubWindow>> before;
            // The windows open before the menu item is chosen; the new one is found as the visible
            // window that is not among them. This works for any kind of window, whatever its title
            // or class.
            for (QMdiSubWindow *w : area->subWindowList())
                before << w;
            const bool chosen =
                entry.submenu
                    ? chooseMenu(main, vtrptd::Tr::tr(entry.menu), vtrptd::Tr::tr(entry.submenu),
                                 vtrptd::Tr::tr(entry.text))
                    : chooseMenu(main, vtrptd::Tr::tr(entry.menu), vtrptd::Tr::tr(entry.text));
            QVERIFY2(chosen, entry.procedure);
            QPointer<QMdiSubWindow> opened;
            // A window's thread starts from the event loop: on a busy machine it takes seconds.
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             for (QMdiSubWindow *w : area->subWindowList())
                                 if (!before.contains(w) && w->isVisible())
                                     opened = w;
                             return opened != nullptr;
                         },
                         20000),
                     entry.procedure);
            // The content of the frame, which is what the titles and the check for cut text refer
            // to.
            QWidget *window = opened->widget();
            look(window);
            if (auto *list = qobject_cast<ListWindow *>(window)) {
                // A list may have no Insert button, or have it hidden or disabled; such a list is
                // looked at without a form.
                QPushButton *insert = list->button(B::Insert);
                // The quotation's road follows below.
                if (insert && insert->isVisible() && insert->isEnabled() &&
                    procedure != "QuoteBrowse") {
                    QTest::mouseClick(insert, Qt::LeftButton);
                    UpdateForm *form = nullptr;
                    QVERIFY2(QTest::qWaitFor([&] { return (form = openForm()) != nullptr; }),
                             entry.procedure);
                    look(form);
                    QVERIFY(cancel(form));
                    // The list is released a moment after its form has gone. Closing it earlier
                    // would meet a window that still waits for its form.
                    QVERIFY(QTest::qWaitFor([&] { return list->isEnabled(); }));
                }
            }
            window->close();
            // Waits for the window to go before the next entry, so that it does not turn up in the
            // next snapshot while it is closing. Deleted or hidden both count.
            QVERIFY2(QTest::qWaitFor([&] { return !opened || !opened->isVisible(); }),
                     entry.procedure);
        }

        // The invoice list's own windows: the closed invoice and the search by serial number.
        ListWindow *invoices = openList(main, "&Orders", "&Invoices", "InvoiceList");
        QVERIFY(invoices);
        // Two orders are on file, but this list shows just the one with status "I".
        QVERIFY(QTest::qWaitFor([&] { return invoices->list()->model()->rowCount() == 1; }));
        QTest::mouseClick(invoices->button(B::Change), Qt::LeftButton);
        if (UpdateForm *view = lookAtForm("Closed Invoice"))
            QVERIFY(cancel(view));
        QVERIFY(QTest::qWaitFor([&] { return invoices->isEnabled(); }));
        QTest::mouseClick(invoices->extraButton(1), Qt::LeftButton);
        ListWindow *serials = nullptr;
        // The search has no form title to wait for; it is recognised as the list that has become
        // the active window in place of the invoice list.
        QVERIFY(QTest::qWaitFor([&] {
            serials = qobject_cast<ListWindow *>(
                area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr);
            return serials && serials != invoices;
        }));
        look(serials);
        serials->close();
        QVERIFY(QTest::qWaitFor([&] { return invoices->isEnabled(); }));
        invoices->close();

        // The quotation's road: its details, its first line, the form and the invoice dialog.
        ListWindow *quotes = openList(main, "&Orders", "&Quotes", "QuoteList");
        QVERIFY(quotes);
        QTest::mouseClick(quotes->button(B::Insert), Qt::LeftButton);
        UpdateForm *details = lookAtForm("Order Details");
        QVERIFY(details);
        // From here on this is the road of writeQuote(), written out so that the windows along it
        // can be looked at before they are filled in.
        enter(details, ORD::CustName, "acme");
        QTest::mouseClick(buttonWithText(details, "&Ok"), Qt::LeftButton);
        UpdateForm *item = lookAtForm("Order Item");
        QVERIFY(item);
        enter(item, ITE::PartNum, "W-1");
        enter(item, ITE::QTY, "2");
        QTest::mouseClick(buttonWithText(item, "&OK"), Qt::LeftButton);
        UpdateForm *quote = lookAtForm("Quotation Form");
        QVERIFY(quote);
        // The button is there before it can be used. A click on a disabled button does nothing,
        // and the invoice dialog would then be missing for the wrong reason.
        QVERIFY(QTest::qWaitFor([&] {
            QPushButton *b = buttonWithText(quote, "F10 - Invoice / Print");
            return b && b->isEnabled();
        }));
        // The line's serial numbers and the form of one.
        // Once the form stands its first line is highlighted.
        QVERIFY(QTest::qWaitFor(
            [&] { return quote->findChild<QTableView *>()->currentIndex().isValid(); }));
        // Works on the highlighted line of the quotation, hence the wait for a valid current row
        // just before it.
        QTest::mouseClick(buttonWithText(quote, "F7 - Serial Numbers"), Qt::LeftButton);
        if (QPointer<UpdateForm> numbers = lookAtForm("Serial Numbers")) {
            QTest::mouseClick(buttonWithText(numbers, "&Insert"), Qt::LeftButton);
            if (QPointer<UpdateForm> number = lookAtForm("Serial Number Form")) {
                QTest::keyClick(number, Qt::Key_Escape);
                // Two windows lie over each other here, so going back is checked step by step: the
                // upper one is gone and the one below takes input again.
                QVERIFY(QTest::qWaitFor([&] { return !number && numbers->isEnabled(); }));
            }
            QTest::keyClick(numbers, Qt::Key_Escape);
            QVERIFY(QTest::qWaitFor([&] { return !numbers && quote->isEnabled(); }));
        }
        QTest::mouseClick(buttonWithText(quote, "F10 - Invoice / Print"), Qt::LeftButton);
        if (UpdateForm *dialog = lookAtForm("Save As Invoice")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            // The quotation is still open under the dialog, so the test waits for it to be the
            // front form and enabled, not for an empty workspace.
            QVERIFY(QTest::qWaitFor([&] { return openForm() == quote && quote->isEnabled(); }));
        }
        // The quotation is dropped without saving; nothing after this needs it.
        QTest::mouseClick(buttonWithText(quote, "Cancel"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return openForm() == nullptr; }));
        QVERIFY(QTest::qWaitFor([&] { return quotes->isEnabled(); }));
        quotes->close();
    });
    QCOMPARE(exitCode, 0);
    // The findings are joined line by line into the failure message, each with the title of its
    // window.
    QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(u'\n')));
    // An empty list of findings would also come from a run that opened next to nothing. More than
    // 20 windows looked at rules that out, and the message names those that were.
    QVERIFY2(seen.size() > 20, qPrintable(seen.join(QStringLiteral(", "))));
}

// A list the user maximizes shows its Insert's form in front at the form's own size while the
// list keeps its tabs and buttons; closed maximized, it comes back maximized and does the same.
void TstMainRoad::maximizedListInsertShowsItsForm() {
    Company company;
    // Written after the Company is built, as the INI path points to its folder from then on. The
    // list thus starts at a known place, 20,20 with 700 by 400, and not maximized, which gives the
    // values compared after the first run.
    QVERIFY(IniFile().setValues("CustomerBrowse", {{"Maximize", "No"},
                                                   {"XPosit", "20"},
                                                   {"YPosit", "20"},
                                                   {"Width", "700"},
                                                   {"Height", "400"}}));
    BoxWatcher boxes([](const QString &) { return QMessageBox::NoButton; });
    // The list's form in front of the maximized list, the list whole behind it.
    const auto insertOverMaximized = [](ListWindow *customers) -> UpdateForm * {
        // Tabs, Insert and Close must lie within the list's own area. The geometry is checked for
        // being empty as well, since a control that was never laid out should not pass as fitting.
        const auto whole = [customers] {
            const QRect inside = customers->rect();
            return customers->tabs()->isVisible() && !customers->tabs()->geometry().isEmpty() &&
                   inside.contains(customers->tabs()->geometry()) &&
                   !customers->button(B::Insert)->geometry().isEmpty() &&
                   inside.contains(customers->button(B::Insert)->geometry()) &&
                   inside.contains(customers->button(B::Close)->geometry());
        };
        // Called on the spot because this lambda returns a pointer, which QVERIFY's plain return
        // does not allow. A failure is recorded and the steps go on.
        [&] { QVERIFY(whole()); }();
        UpdateForm *form = press(customers, B::Insert);
        if (!form)
            return nullptr;
        QWidget *formFrame = windowFrame(form);
        // QMdiArea by default passes the maximized state on to the next window it activates. These
        // checks hold the program to the opposite: the form keeps its own size, and the list stays
        // maximized behind it with its controls in place.
        [&] {
            QVERIFY(formFrame != form);
            QTRY_COMPARE(workspace()->activeSubWindow(), formFrame);
            QVERIFY(!formFrame->isMaximized());
            QTRY_VERIFY(workspace()->viewport()->rect().contains(formFrame->geometry()));
            QVERIFY(windowFrame(customers)->isMaximized());
            QVERIFY(whole());
        }();
        return form;
    };
    QString row;
    int exitCode = company.run([&](QMainWindow *main) {
        ListWindow *customers = openList(main, "&Master Lists", "&Customers", "CustomerList");
        QVERIFY(customers);
        QWidget *listFrame = windowFrame(customers);
        QVERIFY(!listFrame->isMaximized());
        // The middle of the frame, a few pixels below its upper edge, which is on the title bar
        // and away from its buttons.
        const QPoint title(listFrame->width() / 2, 8);
        QTest::mouseMove(listFrame, title);
        QTest::mouseDClick(listFrame, Qt::LeftButton, {}, title);
        QTRY_VERIFY(listFrame->isMaximized());
        UpdateForm *form = insertOverMaximized(customers);
        QVERIFY(form);
        // Another window opened and closed meanwhile gives the keyboard back to the form, the
        // list staying maximized behind it.
        QPointer<ListWindow> terms = openList(main, "&Master Lists", "&Terms", "TermsList");
        QVERIFY(terms);
        // A list opened while the maximized one is behind must not take over its state either.
        QVERIFY(!windowFrame(terms)->isMaximized());
        terms->close();
        QVERIFY(QTest::qWaitFor([&] { return !terms; }));
        // With the other list gone, the active window has to be the form again. If the maximized
        // customer list came forward, it would cover the form that is still waiting for input.
        QTRY_COMPARE(workspace()->activeSubWindow(), windowFrame(form));
        QVERIFY(listFrame->isMaximized());
        typeInto(form, CUS::FNAME, "John");
        typeInto(form, CUS::LNAME, "Doe");
        qobject_cast<QComboBox *>(form->binding(CUS::PRICECLASS)->control())->setCurrentIndex(0);
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return openForm() == nullptr; }));
        QVERIFY(QTest::qWaitFor([&] { return customers->list()->model()->rowCount() == 1; }));
        row = customers->list()->model()->index(0, 0).data().toString();
        // Saving the form has not changed the state of the list, so the list is closed maximized,
        // and that is what the settings have to record.
        QVERIFY(listFrame->isMaximized());
        customers->close();
    });
    QCOMPARE(exitCode, 0);
    QCOMPARE(row, "Doe, John");
    // Saved with the place it returns to, so that it comes back maximized.
    QCOMPARE(IniFile().value("CustomerBrowse", "Maximize"), "Yes");
    // The stored place and width are those from before the list was maximized, not those of the
    // whole workspace. Otherwise the list could not go back to its own size later.
    QCOMPARE(IniFile().intValue("CustomerBrowse", "XPosit"), 20);
    QCOMPARE(IniFile().intValue("CustomerBrowse", "Width"), 700);

    // A second start on the same folder and settings; the customer saved in the first run is still
    // on file.
    exitCode = company.run([&](QMainWindow *main) {
        ListWindow *customers = openList(main, "&Master Lists", "&Customers", "CustomerList");
        QVERIFY(customers);
        // Checked at once, without a double click: the state comes from the settings alone.
        QVERIFY(windowFrame(customers)->isMaximized());
        UpdateForm *form = insertOverMaximized(customers);
        QVERIFY(form);
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([] { return openForm() == nullptr; }));
        QVERIFY(QTest::qWaitFor([&] { return customers->isEnabled(); }));
        customers->close();
    });
    QCOMPARE(exitCode, 0);
    QCOMPARE(boxes.captions, QStringList());
}

// Master Lists > Product Counts: the count typed over by keys alone replaces the stored one.
void TstMainRoad::productCountChangedByKeys() {
    Company company;
    company.addAcmeAndWidget("R", [](Products::Record &p) {
        p.Description = "Widget";
        // The two figures are different so that a mix-up shows: the count goes from 12.00 to 9.50,
        // and the minimum of 5.00 has to stay.
        p.OnHand = Decimal::fromString(u"12.00", 2);
        p.MinQty = Decimal::fromString(u"5.00", 2);
    });
    BoxWatcher boxes([](const QString &) { return QMessageBox::NoButton; });
    QString row;
    const int exitCode = company.run([&](QMainWindow *main) {
        QVERIFY(chooseMenu(main, "&Master Lists", "&Product Counts"));
        ListWindow *counts = nullptr;
        // The list is searched for among the windows of the workspace by the object name of its
        // content, and the search is repeated until it is there.
        QVERIFY(QTest::qWaitFor([&] {
            for (QMdiSubWindow *w : workspace()->subWindowList())
                if (w->widget() && w->widget()->objectName() == "BrowseProdCounts")
                    counts = qobject_cast<ListWindow *>(w->widget());
            return counts != nullptr;
        }));
        // The menu's popup leaves no window active offscreen; a window manager gives it back.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTRY_COMPARE(withKeyboard(main), counts);
        QVERIFY(QTest::qWaitFor([&] { return counts->list()->model()->rowCount() == 1; }));
        // Ctrl+Return is the list's key for changing the highlighted row, so the row has to have
        // been read first.
        QVERIFY(pressed(Qt::Key_Return, Qt::ControlModifier));
        UpdateForm *form = waitFor<UpdateForm>("Change Product Counts");
        QVERIFY(form);
        QTRY_COMPARE(withKeyboard(main), form);
        QCOMPARE(unseenParts(form), QStringList());
        // The cursor opens in "On Hand:".
        QVERIFY(pressed(Qt::Key_A, Qt::ControlModifier));
        // The old count was selected just before, so these keys replace it. Without that they
        // would be added to "12.00".
        QVERIFY(typed("9.50"));
        QVERIFY(pressed(Qt::Key_Tab));
        QVERIFY(pressed(Qt::Key_O, Qt::AltModifier));
        QVERIFY(QTest::qWaitFor([] { return openForm() == nullptr; }));
        // The third column shows the count. The row exists all along, so the test waits for its
        // text to change and not for a row to appear.
        QVERIFY(QTest::qWaitFor([&] {
            row = counts->list()->model()->index(0, 2).data().toString().trimmed();
            return row == "9.50";
        }));
        counts->close();
    });
    QCOMPARE(exitCode, 0);
    QCOMPARE(boxes.captions, QStringList());
    QCOMPARE(row, "9.50");
    const Products::Record stored = company.product("W-1");
    QCOMPARE(stored.OnHand.value().toString(), "9.50");
    // Saving wrote the count and left the minimum stock as it was.
    QCOMPARE(stored.MinQty.value().toString(), "5.00");
}

// Orders -> New PO: a vendor typed, two items through the part lookup (its list and its
// completion), saved and previewed; the open orders list shows it; View / Receive POs takes
// it into stock.
void TstMainRoad::purchaseOrderEnteredPrintedAndReceived() {
    Company company;
    FileContext &store = company.data.context();
    auto &ven = openedFile<Vendors>(store);
    ven.clear();
    ven.rec().Name = "Acme Parts";
    QCOMPARE(ven.add(), Condition::Ok);
    // Counted up before each use, so the two vendor products get the ids 1 and 2.
    Long id = 0;
    for (const char *part : {"W-1", "W-2"}) {
        auto &prd = openedFile<Products>(store);
        prd.clear();
        prd.rec().PartNum = part;
        prd.rec().Active = 1;
        prd.rec().COST = Decimal::fromString(u"2.5000", 4);
        prd.rec().OnHand = Decimal::fromString(u"10.00", 2);
        QCOMPARE(prd.add(), Condition::Ok);
        // Links the part to the vendor. The lookup of the order's item form is expected to list
        // two rows, one for each of these records.
        auto &vpr = openedFile<VenProds>(store);
        vpr.clear();
        vpr.rec().VPRId = ++id;
        vpr.rec().Vendor = "Acme Parts";
        vpr.rec().PartNum = part;
        vpr.rec().VenPartNum = QString("AC-") + part;
        QCOMPARE(vpr.add(), Condition::Ok);
    }
    // Yes to the two captions that ask, so that printing and receiving go ahead, and OK to plain
    // messages.
    BoxWatcher boxes([](const QString &caption) {
        return caption == "WARNING!" || caption == "ARE YOU SURE" ? QMessageBox::Yes
                                                                  : QMessageBox::Ok;
    });
    // Finds a list by its object name among all widgets of the application, visible ones only. The
    // lookup opens over a form, so the search is not limited to the workspace's own windows. A
    // list that does not come gives nullptr, which the caller checks.
    const auto listOf = [](const QString &procedure) -> ListWindow * {
        ListWindow *found = nullptr;
        static_cast<void>(QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::allWidgets())
                if (auto *list = qobject_cast<ListWindow *>(w);
                    list && list->isVisible() && list->objectName() == procedure)
                    found = list;
            return found != nullptr;
        }));
        return found;
    };
    QString total;
    const int exitCode = company.run([&](QMainWindow *main) {
        QVERIFY(chooseMenu(main, "&Orders", "&New PO"));
        UpdateForm *order = waitFor<UpdateForm>("Adding a PO Record");
        QVERIFY(order);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTRY_COMPARE(withKeyboard(main), order);
        QVERIFY(typed("acme"));
        QVERIFY(pressed(Qt::Key_Tab));
        // Leaving the entry has completed "acme" to the vendor's full name; the part lookup below
        // offers the parts of this vendor.
        QCOMPARE(shown(order, POH::Vendor), "Acme Parts");
        // The items are on the second tab, index 1 as tabs count from zero. The click goes to the
        // middle of that tab, as a user's would.
        QTest::mouseClick(order->tabs()->tabBar(), Qt::LeftButton, {},
                          order->tabs()->tabBar()->tabRect(1).center());
        QTableView *items = order->panels().front()->view();
        // Insert is answered by the table of items, so the keyboard has to be there and not on the
        // tab bar after the click.
        items->setFocus();

        // The first part from the lookup's list, the second completed as typed.
        for (const bool fromList : {true, false}) {
            // The same steps run twice, so each round starts by making sure that the order has the
            // keyboard back from the item form of the round before.
            QTRY_COMPARE(withKeyboard(main), order);
            QVERIFY(pressed(Qt::Key_Insert));
            UpdateForm *item = waitFor<UpdateForm>("Adding a POItems Record");
            QVERIFY(item);
            QTRY_COMPARE(withKeyboard(main), item);
            if (fromList) {
                // The part number is bound to an entry with a lookup button, which the cast relies
                // on; another kind of binding for this field would make it invalid.
                auto *part = static_cast<LookupEntry *>(item->binding(POI::PartNum));
                QTest::mouseClick(part->button(), Qt::LeftButton);
                ListWindow *lookup = listOf("POItemLookup");
                QVERIFY(lookup);
                QCOMPARE(lookup->windowTitle(), "Select an Item to Order");
                QTRY_COMPARE(lookup->list()->model()->rowCount(), 2);
                // The click leaves no window active on the offscreen platform: the user
                // clicks the first row.
                main->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(main));
                QTableView *parts = lookup->list();
                // The table draws its rows on the viewport, so the click goes there, to the middle
                // of the first cell. It gives the list the keyboard and highlights the row that
                // Return then takes.
                QTest::mouseClick(parts->viewport(), Qt::LeftButton, {},
                                  parts->visualRect(parts->model()->index(0, 0)).center());
                QTRY_COMPARE(withKeyboard(main), lookup);
                QVERIFY(pressed(Qt::Key_Return));
                QTRY_COMPARE(withKeyboard(main), item);
                QCOMPARE(shown(item, POI::PartNum), "W-1");
            } else {
                // Typed in lower case; the Tab below completes it to "W-2".
                QVERIFY(typed("w-2"));
            }
            QVERIFY(pressed(Qt::Key_Tab));
            // Four of the first part and two of the second, at a cost of 2.50: 10.00 + 5.00 gives
            // the total of $15.00 checked after the run.
            QVERIFY(typed(fromList ? "4" : "2"));
            QVERIFY(pressed(Qt::Key_Tab));
            // Held in a QPointer of its own, which becomes null when Return has saved and removed
            // the form. The next round can then not mistake the old form for the new one, as both
            // have the same title.
            QPointer<UpdateForm> closing = item;
            QVERIFY(pressed(Qt::Key_Return));
            QTRY_VERIFY(!closing);
            // Back on the table of items inside the order, so that the next Insert adds another
            // item.
            QTRY_COMPARE(order->focusWidget(), items);
        }
        // Read before the order is saved, because "Save and Print" closes the form.
        total = shown(order, POH::ORDERTOTAL);
        QTest::mouseClick(buttonWithText(order, "Save and Print"), Qt::LeftButton);
        QPointer<ReportPreview> preview = waitFor<ReportPreview>("Purchase Order 1");
        QVERIFY(preview);
        QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!preview);
        QVERIFY(QTest::qWaitFor([] { return openForm() == nullptr; }));

        QVERIFY(chooseMenu(main, "&Orders", "&Modify New PO's"));
        ListWindow *open = listOf("BrowseNewPOs");
        QVERIFY(open);
        QTRY_COMPARE(open->list()->model()->rowCount(), 1);
        // The highlighted row carries the order's number, 1, the same as in the title of the
        // preview.
        QCOMPARE(open->list()->currentIndex().data().toString().trimmed(), "1");
        open->close();

        QVERIFY(chooseMenu(main, "&Orders", "View / Receive &POs"));
        ListWindow *receiving = listOf("BrowsePOs");
        QVERIFY(receiving);
        QTRY_COMPARE(receiving->list()->model()->rowCount(), 1);
        QTRY_VERIFY(receiving->extraButton(0)->isEnabled());
        // The first extra button receives the highlighted order. It asks "ARE YOU SURE", answered
        // with Yes above, and is enabled only once a row is highlighted, hence the wait before the
        // click.
        QTest::mouseClick(receiving->extraButton(0), Qt::LeftButton);
        // The received order leaves this list, so an empty list means that receiving is done. The
        // stock is checked from the files afterwards.
        QTRY_COMPARE(receiving->list()->model()->rowCount(), 0);
        receiving->close();
    });
    QCOMPARE(exitCode, 0);
    QVERIFY(boxes.captions.contains("ARE YOU SURE"));
    QCOMPARE(total, "$15.00");
    // Stock before plus quantity received: 10.00 + 4 = 14.00 for the first part and 10.00 + 2 =
    // 12.00 for the second. Nothing remains on order.
    QCOMPARE(company.product("W-1").OnHand.value().toString(), "14.00");
    QCOMPARE(company.product("W-2").OnHand.value().toString(), "12.00");
    QCOMPARE(company.product("W-1").OnOrder.value().toString(), "0.00");
    // Receiving keeps the items of the order on file.
    QCOMPARE(company.count<POItems>(), 2);
}

// Supplies main() with the one QApplication that Company::run() passes on as qApp. The macro
// expands to a function, so it may stand ahead of the test bodies that follow.
QTEST_MAIN(TstMainRoad)
// A second folder of the same installation is pointed at the company's server the way
// "--server" does it; the program started there opens a code list and saves a record to the
// server, where the first folder's station reads it.
// Master Lists > A/R by keys alone: the outstanding balance of every customer (a charge of a
// customer gone included), the locator, and "&View" by its mnemonic, after which the list reads
// its balances again.
void TstMainRoad::receivablesListByKeys() {
    Company company;
    company.addAcmeAndWidget("R", [](Products::Record &) {});
    {
        FileContext &ctx = company.data.context();
        auto &chg = openedFile<Charges>(ctx);
        // Two charges with nothing paid on them yet, 100.00 and 50.00. The second belongs to a
        // name without a customer record, to show that it counts in the total although the list
        // has no row for it.
        for (const auto &[id, customer, amount] :
             {std::tuple{1, "Acme Tools", "100.00"}, std::tuple{2, "Gone Ltd", "50.00"}}) {
            chg.clear();
            chg.rec().Id = id;
            chg.rec().Customer = customer;
            chg.rec().AMOUNT = Decimal::fromString(QString::fromLatin1(amount), 2);
            // The open balance equals the amount, so the charge counts in full.
            chg.rec().UNPAIDBAL = chg.rec().AMOUNT;
            QCOMPARE(chg.add(), Condition::Ok);
        }
        auto &pay = openedFile<Payments>(ctx);
        pay.clear();
        pay.rec().Id = 1;
        pay.rec().Customer = "Acme Tools";
        pay.rec().AMOUNT = Decimal::fromString(u"30.00", 2);
        // The whole payment is unapplied, so it lowers the balance without touching a charge:
        // 100.00 + 50.00 - 30.00 = 120.00.
        pay.rec().UNAPPAMT = pay.rec().AMOUNT;
        QCOMPARE(pay.add(), Condition::Ok);
    }
    BoxWatcher boxes([](const QString &) { return QMessageBox::NoButton; });
    QString outstanding;
    const int exitCode = company.run([&](QMainWindow *main) {
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // Alt+M opens the Master Lists menu as a user would, in place of chooseMenu(). The open
        // menu is then found as the active popup, and A picks the item by its letter.
        QVERIFY(pressed(Qt::Key_M, Qt::AltModifier));
        QMenu *menu = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        }));
        QTest::keyClick(menu, Qt::Key_A);
        ListWindow *receivables = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            for (QMdiSubWindow *w : workspace()->subWindowList())
                if (w->widget() && w->widget()->objectName() == "ARBrowse")
                    receivables = qobject_cast<ListWindow *>(w->widget());
            return receivables != nullptr;
        }));
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTRY_COMPARE(withKeyboard(main), receivables);
        QCOMPARE(receivables->windowTitle(), "Accounts Receivable");
        QCOMPARE(unseenParts(receivables), QStringList());
        // $120.00 contains the 50.00 of "Gone Ltd", while the list shows a single row, the one
        // customer on file.
        QCOMPARE(receivables->total(0)->text(), "$120.00");
        QVERIFY(QTest::qWaitFor([&] { return receivables->list()->model()->rowCount() == 1; }));
        QVERIFY(typed("acme"));
        // The letters went to the locator of the list, which shows what has been typed so far.
        QCOMPARE(receivables->controller().locatorText(0), "acme");
        QVERIFY(pressed(Qt::Key_V, Qt::AltModifier));
        // The account window, where this build has it, is left by its close box.
        if (QWidget *account = waitFor<QWidget>("Customer Account Status Window"))
            account->close();
        QVERIFY(QTest::qWaitFor([&] { return receivables->isEnabled(); }));
        // The locator is empty again after the view, a sign that the list has been read anew. The
        // total taken on the next line is therefore a second calculation and not the first one
        // left standing.
        QTRY_COMPARE(receivables->controller().locatorText(0), QString());
        outstanding = receivables->total(0)->text();
        receivables->close();
    });
    QCOMPARE(exitCode, 0);
    QCOMPARE(boxes.captions, QStringList());
    QCOMPARE(outstanding, "$120.00");
}

void TstMainRoad::serverFolderSetUpAndUsed() {
    // Skipped, not failed, where the tests run without a database server.
    if (!onServer())
        QSKIP("needs the test run's database server");
    Company company;
    company.data.db().close();
    QTemporaryDir station;
    // The settings file is all the second folder gets, so it belongs to the same installation but
    // has neither a database file nor a server file yet.
    QVERIFY(QFile::copy(company.data.folder() + "/vantorra.settings",
                        station.path() + "/vantorra.settings"));
    ServerFile server;
    QVERIFY(server.load(company.data.folder()).ok());
    QByteArray connection;
    // Writes the first folder's connection as keyword='value' pairs. Backslashes are doubled
    // before quotes are escaped; the other way round, the backslash put before a quote would be
    // doubled too. A value a'b becomes 'a\'b', and a\b becomes 'a\\b'. The value is copied first,
    // as replace() changes the array it is called on.
    for (const auto &[keyword, value] : server.parameters())
        connection +=
            keyword + "='" + QByteArray(value).replace('\\', "\\\\").replace('\'', "\\'") + "' ";
    QString said;
    QTextStream out(&said);
    bool asked = false;
    // Stands in for the prompt. The connection string already holds what is needed, so being asked
    // at all counts as a failure.
    const auto ask = [&](const QString &) {
        asked = true;
        return QByteArray();
    };
    QCOMPARE(vtrptd::setUpServer({station.path(), connection}, out, ask), 0);
    QVERIFY2(said.contains("now keeps its records in the database"), qPrintable(said));
    QVERIFY(!asked);
    QVERIFY(ServerFile::existsIn(station.path()));
    // The records live on the server, so no database file may appear in the folder. The same check
    // after the program has run shows that it did not make one either.
    QVERIFY(!QFile::exists(station.path() + "/vantorra.db"));

    BoxWatcher boxes([](const QString &) { return QMessageBox::NoButton; });
    // Set up by hand because Company::run() would start the program on the first folder, and this
    // test needs it on the second.
    whenFrameShown([&](QMainWindow *main) {
        ListWindow *terms = openList(main, "&Master Lists", "&Terms", "TermsList");
        QVERIFY(terms);
        UpdateForm *form = press(terms, B::Insert);
        QVERIFY(form);
        typeInto(form, TER::Terms, "Net 30");
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return openForm() == nullptr; }));
        QVERIFY(QTest::qWaitFor([&] { return terms->list()->model()->rowCount() == 1; }));
        terms->close();
    });
    QCOMPARE(vtrptd::run(*qApp, startArguments(station.path())), 0);
    QCOMPARE(boxes.captions, QStringList());
    QVERIFY(!QFile::exists(station.path() + "/vantorra.db"));
    // count() opens the first folder, yet finds the record saved from the second: both use the
    // same records on the server.
    QCOMPARE(company.count<Terms>(), 1);
}

// The server restarts while the program runs with a list open: the program goes on with its
// window as it was, and the next save goes through.
void TstMainRoad::serverRestartedUnderTheStation() {
    // Declared before the Company so that the server is running when the company's data is made
    // and is still there when that data is cleaned up.
    PrivateCluster cluster;
    if (!cluster.started())
        QSKIP("restarts a server of its own (VTR_PGCLUSTER)");
    Company company;
    BoxWatcher boxes([](const QString &) { return QMessageBox::NoButton; });
    bool listKept = false;
    const int exitCode = company.run([&](QMainWindow *main) {
        ListWindow *terms = openList(main, "&Master Lists", "&Terms", "TermsList");
        QVERIFY(terms);
        // The restart cuts the connections the program holds while its list is open. The steps
        // after it use the same list without opening it again, so the program has to connect anew
        // by itself.
        QVERIFY(cluster.restart());
        UpdateForm *form = press(terms, B::Insert);
        QVERIFY(form);
        typeInto(form, TER::Terms, "Net 30");
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return openForm() == nullptr; }));
        QVERIFY(QTest::qWaitFor([&] { return terms->list()->model()->rowCount() == 1; }));
        // Compared by pointer before the list is closed: the running list must be the very window
        // that was opened before the restart, not one opened in its place.
        listKept = ListWindow::running("TermsList") == terms;
        terms->close();
    });
    QCOMPARE(exitCode, 0);
    QCOMPARE(boxes.captions, QStringList());
    QVERIFY(listKept);
    QCOMPARE(company.count<Terms>(), 1);
}

// Two events due now: each pops up in a window of its own over the running program, and
// "&Open Item" opens that window's event in its form.
void TstMainRoad::dueAlarmsPopUpInTheRunningProgram() {
    Company company;
    {
        auto &sch = openedFile<Schedule>(company.data.context());
        for (Long id : {1, 2}) {
            sch.clear();
            sch.rec().SchID = id;
            // The events belong to the user the program runs under, worked out with the program's
            // own functions, so that the alarms are meant for this login on any machine.
            sch.rec().UserID = vtrptd::userIdentity(vtrptd::loginName());
            sch.rec().ACTION = QString("Call back %1").arg(id);
            sch.rec().ALARMDATE = DateTime::today();
            sch.rec().ALARMTIME = 1;
            QCOMPARE(sch.add(), Condition::Ok);
        }
    }
    BoxWatcher boxes([](const QString &) { return QMessageBox::NoButton; });
    QStringList actions;
    QString opened;
    // Finds the event's text by its beginning among the line edits of the window, so it does not
    // depend on their names or order. With none that fits, the string is empty and the comparison
    // of `actions` fails.
    const auto actionOf = [](QWidget *alarm) {
        for (QLineEdit *field : alarm->findChildren<QLineEdit *>())
            if (field->text().startsWith("Call back"))
                return field->text();
        return QString();
    };
    const int exitCode = company.run([&](QMainWindow *main) {
        QMdiArea *area = workspace();
        // Emptied at the start of each try below; otherwise a window found twice would be counted
        // twice and the wait for two could end with one.
        QList<QWidget *> alarms;
        QVERIFY(QTest::qWaitFor(
            [&] {
                alarms.clear();
                for (QMdiSubWindow *w : area->subWindowList())
                    if (w->isVisible() && w->widget()->objectName() == "ALARMWINDOW")
                        alarms << w->widget();
                return alarms.size() == 2;
            },
            45000));
        for (QWidget *alarm : std::as_const(alarms))
            actions << actionOf(alarm);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // Both windows answer the same letter, so the one meant is brought to the front before
        // Alt+O is pressed.
        activate(alarms.first());
        QTRY_COMPARE(withKeyboard(main), alarms.first());
        QVERIFY(pressed(Qt::Key_O, Qt::AltModifier));
        UpdateForm *form = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (form = openForm()) != nullptr; }));
        opened = shown(form, SCH::ACTION);
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([] { return openForm() == nullptr; }));
        // The other alarm is dismissed by its button. The wait that follows then finds no alarm
        // window left: the first one has gone with its event opened, the second with "Ignore".
        QTest::mouseClick(buttonWithText(alarms.last(), "Ignore"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] {
            for (QMdiSubWindow *w : area->subWindowList())
                if (w->isVisible() && w->widget()->objectName() == "ALARMWINDOW")
                    return false;
            return true;
        }));
    });
    QCOMPARE(exitCode, 0);
    QCOMPARE(boxes.captions, QStringList());
    // The order in which the two windows come up is not fixed, so the texts are sorted before they
    // are compared.
    actions.sort();
    QCOMPARE(actions, (QStringList{"Call back 1", "Call back 2"}));
    // Which of the two events was opened depends on that same order, so just the common beginning
    // is checked.
    QVERIFY2(opened.startsWith("Call back"), qPrintable(opened));
}

// The delivered tips show at the second timer event of a new company's program; "&Close" with
// "Display Next Time" unticked keeps them off at the next start.
void TstMainRoad::tipOfTheDayAtStartAndItsSettings() {
    Company company;
    // Turns the tip back on, as the constructor of Company had switched it off for the other
    // tests.
    QVERIFY(IniFile().setValue("Defaults", "TipOfDay", "True"));
    QString tip;
    int exitCode = company.run([&](QMainWindow *) {
        QWidget *window = waitFor<QWidget>("Tip Of The Day");
        QVERIFY(window);
        // Kept for the check after the run that the window really had a tip in it.
        tip = window->findChild<QPlainTextEdit *>()->toPlainText();
        QCheckBox *again = window->findChild<QCheckBox *>();
        QVERIFY(again->isChecked());
        // Unticked before "&Close", since closing the window is what stores the setting.
        again->setChecked(false);
        QTest::mouseClick(buttonWithText(window, "&Close"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !window->isVisible(); }));
    });
    QCOMPARE(exitCode, 0);
    QVERIFY(!tip.isEmpty());
    QCOMPARE(IniFile().value("Defaults", "TipOfDay"), "False");
    QCOMPARE(IniFile().value("Defaults", "MODPosition"), "2");
    // The folder began without tips of the test's making; the records found here were put in by
    // the program.
    QVERIFY(company.count<TipOfDay>() > 0);

    bool tipShown = false;
    // The same company again, so the setting stored by the first run is the one in force.
    exitCode = company.run([&](QMainWindow *) {
        // That something does not come up can be shown only by waiting for a while. Two seconds
        // give the timer the chance to bring the tip if it were still on.
        QTest::qWait(2000);
        // Looked for in both places a window can be, on its own by title and inside the workspace
        // by object name, so that a tip shown the other way is not missed.
        tipShown = topLevel("Tip Of The Day") != nullptr;
        for (QMdiSubWindow *w : workspace()->subWindowList())
            tipShown = tipShown || w->widget()->objectName() == "DisplayTipOfDay";
    });
    QCOMPARE(exitCode, 0);
    QVERIFY(!tipShown);
}

#include "tst_mainroad.moc"
