// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/pricing.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrgl/ui/master/products.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <optional>

using namespace vtrgl;
using namespace vtrgl::test;
using Button = Message::Button;
using B = ListDescription::Button;

namespace {

// Drives the product form, its vendor rows and the product list through real windows, then checks
// what is shown, which messages appear and what is stored. Each test builds a Products_, which
// owns a temporary database and runs one procedure at a time as a coroutine task. A test writes
// its records, opens a window, types and clicks, and waits for the task to end before it reads the
// response or the files. Answers to questions are scripted before the action that asks them.
// Windows work through the event loop, so results that arrive later are awaited with QTRY_COMPARE
// or qWaitFor.
Decimal price(const char *text) {
    return Decimal::fromString(QString::fromLatin1(text), 4);
}

// Finds a form by its object name, which is the name of its procedure. Hidden forms are passed
// over, so one that has closed but not yet been destroyed doesn't count; nullptr means that none
// is showing.
UpdateForm *formNamed(const QString &procedure) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<UpdateForm *>(w);
            form && form->isVisible() && form->objectName() == procedure)
            return form;
    return nullptr;
}

// The control of a field is either the line edit itself or a composite widget with the line edit
// inside, as with an entry that has a lookup button, so the second step searches its children. The
// result is nullptr if neither holds.
QLineEdit *entry(UpdateForm *form, const FieldRef &field) {
    QWidget *control = form->binding(field)->control();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit;
    return control->findChild<QLineEdit *>();
}

// Types into an entry and leaves it, so it is accepted as the user would.
void type(UpdateForm *form, const FieldRef &field, const QString &text) {
    QLineEdit *edit = entry(form, field);
    // A failed check in this helper leaves the helper alone; the test that called it carries on.
    QVERIFY(edit);
    // Focus moves, and so entries are accepted, only in the active window.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    edit->setFocus();
    // Selecting the old text first makes the typed text replace it instead of being inserted into
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // Leaving by Tab is what gets the entry accepted; without it the text would still be pending
    // in the control.
    QTest::keyClick(edit, Qt::Key_Tab);
}

// The default prices beside the six classes, as shown.
QStringList shownDefaults(UpdateForm *form) {
    // Picks the computed displays out of all bindings of the form. Their order in the form is the
    // order of the result, and the tests expect it to be class 1 to class 6.
    QStringList texts;
    for (const auto &b : form->bindings())
        if (auto *d = dynamic_cast<FieldDisplay *>(b.get()); d && d->isComputed())
            texts << d->lineEdit()->text();
    return texts;
}

// A data folder with the company's price classes, and the product procedures run on a thread
// context of the test.
struct Products_ {
    // The order of these members matters. The context is built from the database in data, and
    // destruction runs backwards, so the task goes first and the database last.
    TempData data;
    ThreadContext ctx{data.db()};
    ScriptedAnswerer answers;
    std::optional<FileUse> files;
    std::optional<QCoro::Task<>> task;

    Products_() {
        // The override is process-wide, so the destructor has to take it back.
        IniFile::setDefaultPathOverride(data.folder() + "/nimbral.ini");
        files.emplace(ctx);
        // The files opened here are the ones the helpers below reach through ctx.file. Groups is
        // not among them; the test that needs it opens it itself.
        files->use<Products>();
        files->use<VenProds>();
        files->use<Vendors>();
        files->use<Defaults>();
    }
    // Closes whatever a test has left open, which also happens when a failed check returns early
    // in the middle of a form.
    ~Products_() {
        // The vendor form comes first because the product form waits for it, disabled, until it
        // has closed.
        for (const char *name : {"VenProdsForm", "ProductForm"})
            if (UpdateForm *form = formNamed(QString::fromLatin1(name))) {
                // Nothing left to ask about on the way out.
                form->controller().restoreSnapshot();
                form->controller().cancel();
                form->close();
            }
        // The list may be the running procedure instead of a form; it simply closes.
        if (ListWindow *w = ListWindow::running("ProductList"))
            w->close();
        // The coroutine works on ctx and the open files, so it must have ended before they are
        // torn down. If it hasn't, the run is aborted here instead of going on with a live window
        // over destroyed data.
        if (!QTest::qWaitFor([this] { return !task || task->isReady(); }))
            qFatal("a product window did not close");
        files.reset();
        IniFile::setDefaultPathOverride({});
    }

    // Adds the company's defaults record. The lists pair up by position as class 1, class 2 and so
    // on, and percents must be at least as long as methods. A test that leaves this out has no
    // defaults on file, and the product form then refuses to open.
    void company(const QStringList &methods, const QStringList &percents, const QString &rounding) {
        auto &def = ctx.file<Defaults>();
        def.clear();
        const std::array<Text<8> DefaultsRecord::*, priceClassCount> methodFields{
            &DefaultsRecord::PC1METHOD, &DefaultsRecord::PC2METHOD, &DefaultsRecord::PC3METHOD,
            &DefaultsRecord::PC4METHOD, &DefaultsRecord::PC5METHOD, &DefaultsRecord::PC6METHOD};
        const std::array<Dec9_4 DefaultsRecord::*, priceClassCount> percentFields{
            &DefaultsRecord::PRICECLASS1, &DefaultsRecord::PRICECLASS2,
            &DefaultsRecord::PRICECLASS3, &DefaultsRecord::PRICECLASS4,
            &DefaultsRecord::PRICECLASS5, &DefaultsRecord::PRICECLASS6};
        for (qsizetype i = 0; i < methods.size(); ++i) {
            def.rec().*methodFields[std::size_t(i)] = methods.at(i);
            def.rec().*percentFields[std::size_t(i)] = Decimal::fromString(percents.at(i), 4);
        }
        def.rec().ROUNDPC = rounding;
        QCOMPARE(def.add(), Condition::Ok);
    }
    // Adds a product with cost 10 and retail 20, the amounts behind the expected default prices.
    // The class prices are 11.1111, and 33 for class 3, which none of the defaults equals, so a
    // price that was kept can be told from one that was set.
    void product(const char *partNum, const char *description = "Widget", Byte active = 1,
                 const char *group = "") {
        auto &prd = ctx.file<Products>();
        prd.clear();
        prd.rec().PartNum = partNum;
        prd.rec().Description = description;
        prd.rec().Group = group;
        prd.rec().Active = active;
        prd.rec().COST = price("10");
        prd.rec().MSRP = price("20");
        for (int k = 1; k <= priceClassCount; ++k)
            classPriceField(prd.rec(), k) = price("11.1111");
        // Must follow the loop, which has just given class 3 the common price.
        prd.rec().PRICECLASS3 = price("33");
        QCOMPARE(prd.add(), Condition::Ok);
    }
    void vendor(const char *name) {
        auto &ven = ctx.file<Vendors>();
        ven.clear();
        ven.rec().Name = name;
        QCOMPARE(ven.add(), Condition::Ok);
    }
    // Writes the row straight to its file, past the checks of the vendor form, so the vendor need
    // not be on file. The caller chooses the number.
    void vendorRow(Long id, const char *partNum, const char *vendor) {
        auto &vpr = ctx.file<VenProds>();
        vpr.clear();
        vpr.rec().VPRId = id;
        vpr.rec().PartNum = partNum;
        vpr.rec().Vendor = vendor;
        QCOMPARE(vpr.add(), Condition::Ok);
    }
    // The vendor rows as "part/vendor/vendor part", by number, read on a context of their own.
    QStringList vendorRows() {
        QStringList rows;
        // A separate context has its own record buffer and position, so reading here doesn't
        // disturb the rows that an open window is working on.
        auto &vpr = openedFile<VenProds>(data.context());
        // Starts at the beginning of the key by number; the loop then ends at the first result
        // other than Ok. Expected lists in the tests therefore follow the row numbers, not the
        // part numbers.
        vpr.set(VenProds::byVPRId);
        while (vpr.next() == Condition::Ok)
            rows << QStringLiteral("%1/%2/%3")
                        .arg(vpr.rec().PartNum.str(), vpr.rec().Vendor.str(),
                             vpr.rec().VenPartNum.str());
        return rows;
    }
    // Reads through the buffer of ctx that the form also uses, so it is called after the form has
    // closed. A missing product gives an empty record, which then fails the comparisons in the
    // test.
    ProductsRecord stored(const char *partNum) {
        auto &prd = ctx.file<Products>();
        prd.clear();
        prd.rec().PartNum = partNum;
        if (prd.get(Products::byPartNum) != Condition::Ok)
            return {};
        return prd.rec();
    }

    // Calls the product form as its list does: the record read for a change or delete, a
    // cleared buffer for an insert. nullptr when no window opened.
    UpdateForm *open(Request request, const char *partNum = "") {
        // The procedure receives its input through the shared context: the record in this buffer
        // and the request set below. Both must be in place before the call.
        auto &prd = ctx.file<Products>();
        prd.clear();
        if (request != Request::Insert) {
            prd.rec().PartNum = partNum;
            if (prd.get(Products::byPartNum) != Condition::Ok)
                return nullptr;
        }
        ctx.setRequest(request);
        // A QCoro task starts at once and runs to its first suspension. Replacing the task
        // destroys the previous one, so a test waits for closed() before it opens the form again.
        task.emplace(ProductForm(ctx));
        UpdateForm *form = nullptr;
        // Waits for either a window or the end of the task, because a delete or a refused call
        // finishes without showing a form. The result of the wait is dropped since the pointer
        // already tells: it stays nullptr in the second case and on a timeout.
        static_cast<void>(
            QTest::qWaitFor([&] { return (form = formNamed("ProductForm")) || task->isReady(); }));
        return form;
    }
    // Waits for the procedure to return, after which the response and the stored records can be
    // read. It needs a task, so it may only follow an open() or startList() that got as far as the
    // call.
    bool closed() {
        return QTest::qWaitFor([this] { return task->isReady(); });
    }
    // The product form's vendor list, on its tab.
    ListPanel &vendors(UpdateForm *form) {
        // Switching to the tab is part of the job, as the list is read for the part number the
        // form holds at that moment. The panel belongs to the form and must not be used once that
        // has closed.
        form->tabs()->setCurrentIndex(1);
        return *form->panels().front();
    }
    // Clicks a button of the vendor list and waits for the row form. A disabled button does
    // nothing, so the wait runs out and the result is nullptr.
    UpdateForm *press(ListPanel &panel, Request request) {
        // The list takes its next request once its last form call has wound up.
        if (!QTest::qWaitFor([&] { return !panel.isBusy(); }))
            return nullptr;
        QTest::mouseClick(panel.button(request), Qt::LeftButton);
        UpdateForm *form = nullptr;
        return QTest::qWaitFor([&] { return (form = formNamed("VenProdsForm")) != nullptr; })
                   ? form
                   : nullptr;
    }
    // The vendor form has closed and its list shows the outcome.
    bool vendorFormClosed(ListPanel &panel) {
        // Both conditions are needed: the form disappears before the list has finished with the
        // call, and checking the rows in between could find the old ones.
        return QTest::qWaitFor(
            [&] { return formNamed("VenProdsForm") == nullptr && !panel.isBusy(); });
    }

    // Runs the list with the request and the record buffer as the test has left them, so anything
    // special must be set beforehand.
    bool startList() {
        task.emplace(ProductBrowse(ctx));
        if (!QTest::qWaitFor([] { return ListWindow::running("ProductList") != nullptr; }))
            return false;
        list()->activateWindow();
        return QTest::qWaitForWindowExposed(list());
    }
    // Looks the window up anew on each call, so it is nullptr when no list is running.
    ListWindow *list() const { return ListWindow::running("ProductList"); }
    // Reads one column of the rows the model holds now, from top to bottom. The cells are padded
    // for display, hence the trimming. The list fills after its window appears, so tests poll this
    // with QTRY_COMPARE.
    QStringList column(int c) const {
        QStringList texts;
        const QAbstractItemModel *m = list()->list()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            texts << m->index(r, c).data().toString().trimmed();
        return texts;
    }
};

// Classes 4 and 6 are meant to yield no price: the one has no method and the other a lower-case
// name that isn't recognised. With cost 10 and retail 20 the defaults are 12.4, 13.3333, 17, 0, 20
// and 0.
const QStringList specMethods{"MARKUP", "MARGIN", "DISCOUNT", "", "MARGIN", "markup"};
const QStringList specPercents{"24", "25", "15", "10", "50", "10"};

} // namespace

// Every test makes its own Products_ on its stack, so no records are carried from one test, or one
// data row, to the next.
class TstProducts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultPricesShown_data();
    void defaultPricesShown();
    void unchangedOkWritesNothing();
    void costMovesDefaultsNotClasses();
    void newProduct();
    void groupFromItsList();
    void duplicatePartNumber();
    void noCompanyDefaults();
    void vendorRows();
    void vendorRowsOfANewProduct();
    void deleteTakesVendorRows();
    void renameAfterTheVendorsTab();
    void listActiveAndAll();
    void priceColumn_data();
    void priceColumn();
    void selectMode();
};

// The rounding code decides the number of places shown, for the retail price as well as for the
// defaults. In the last row a margin of 99 % is still allowed and gives 10 / 0.01 = 1,000.
void TstProducts::defaultPricesShown_data() {
    QTest::addColumn<QStringList>("methods");
    QTest::addColumn<QStringList>("percents");
    QTest::addColumn<QString>("rounding");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("retail");

    QTest::newRow("cents") << specMethods << specPercents << "C"
                           << QStringList{"$12.40", "$13.33", "$17.00", "$0.00", "$20.00", "$0.00"}
                           << "$20.00";
    QTest::newRow("whole units") << specMethods << specPercents << "D"
                                 << QStringList{"$12", "$13", "$17", "$0", "$20", "$0"} << "$20";
    QTest::newRow("four places") << specMethods << specPercents << "H"
                                 << QStringList{"$12.4000", "$13.3333", "$17.0000",
                                                "$0.0000",  "$20.0000", "$0.0000"}
                                 << "$20.0000";
    // A margin of 100 % or more leaves nothing for the cost: no price rather than a crash.
    QTest::newRow("margin of 100 or more")
        << QStringList{"MARGIN", "MARGIN", "MARGIN"} << QStringList{"100", "150", "99"} << "C"
        << QStringList{"$0.00", "$0.00", "$1,000.00", "$0.00", "$0.00", "$0.00"} << "$20.00";
}

void TstProducts::defaultPricesShown() {
    QFETCH(QStringList, methods);
    QFETCH(QStringList, percents);
    QFETCH(QString, rounding);
    QFETCH(QStringList, shown);
    QFETCH(QString, retail);
    Products_ p;
    p.company(methods, percents, rounding);
    p.product("P-1");
    UpdateForm *form = p.open(Request::Change, "P-1");
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), "Product Form");
    // No wait is needed: the defaults are already worked out when the form shows.
    QCOMPARE(shownDefaults(form), shown);
    QCOMPARE(entry(form, PRD::MSRP)->text(), retail);
}

// Display rounding never reaches the record: the stored four places stay as they are.
void TstProducts::unchangedOkWritesNothing() {
    Products_ p;
    p.company(specMethods, specPercents, "C");
    p.product("P-1");
    // Comparing dumps of all the tables also catches a change in a field that no check here
    // mentions.
    const QString before = dumpTables(p.data.db());
    UpdateForm *form = p.open(Request::Change, "P-1");
    QVERIFY(form);
    // The stored price is 11.1111. If OK read the shown text back into the record, 11.11 would be
    // stored and the dump would differ.
    QCOMPARE(entry(form, PRD::PRICECLASS1)->text(), "$11.11");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(p.closed());
    QCOMPARE(p.ctx.response(), Response::Completed);
    QCOMPARE(dumpTables(p.data.db()), before);
    QVERIFY(p.answers.messages().isEmpty());
}

void TstProducts::costMovesDefaultsNotClasses() {
    Products_ p;
    p.company(specMethods, specPercents, "H");
    p.product("P-1");
    UpdateForm *form = p.open(Request::Change, "P-1");
    QVERIFY(form);
    type(form, PRD::COST, "20");
    // The default follows the new cost, 20 x 1.24 = 24.8, while the form is still open.
    QTRY_COMPARE(shownDefaults(form).first(), "$24.8000");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(p.closed());
    ProductsRecord prd = p.stored("P-1");
    QCOMPARE(prd.COST.value(), price("20"));
    // Class 1 keeps 11.1111 although its default has moved to 24.8.
    QCOMPARE(prd.PRICECLASS1.value(), price("11.1111"));
    QCOMPARE(prd.PRICECLASS3.value(), price("33"));

    // Only the button stores them, all six, the classes without a method at 0.
    form = p.open(Request::Change, "P-1");
    QVERIFY(form);
    QTest::mouseClick(buttonWithText(form, "Set Price Classes to &Default"), Qt::LeftButton);
    // Class 4 had 11.1111 until the click, so this shows that the button also overwrites classes
    // without a method.
    QCOMPARE(entry(form, PRD::PRICECLASS4)->text(), "$0.0000");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(p.closed());
    prd = p.stored("P-1");
    QStringList classes;
    for (int k = 1; k <= priceClassCount; ++k)
        classes << classPriceField(prd, k).value().toString();
    // Reckoned from the cost of 20 stored by the first half of the test: 20 / 0.75 = 26.6667 and
    // 20 / 0.50 = 40. Class 3 stays at 17 because it depends on retail, which is still 20.
    QCOMPARE(classes,
             (QStringList{"24.8000", "26.6667", "17.0000", "0.0000", "40.0000", "0.0000"}));
}

void TstProducts::newProduct() {
    Products_ p;
    p.company(specMethods, specPercents, "C");
    UpdateForm *form = p.open(Request::Insert);
    QVERIFY(form);
    // An insert starts from preset values, not from an empty record: these four boxes are ticked
    // and the serial tracking reads "OPT".
    for (const FieldRef &f : {FieldRef(PRD::Active), FieldRef(PRD::ADJUSTSTOCK),
                              FieldRef(PRD::SALESTAXABLE1), FieldRef(PRD::SALESTAXABLE2)})
        QVERIFY(qobject_cast<QCheckBox *>(form->binding(f)->control())->isChecked());
    QCOMPARE(qobject_cast<QComboBox *>(form->binding(PRD::TRACKSERIAL)->control())->currentText(),
             "OPT");
    // Untouched: cancelled without a question.
    form->cancel();
    QVERIFY(p.closed());
    // The presets don't count as changes by the user; otherwise a question would have been asked
    // here.
    QVERIFY(p.answers.messages().isEmpty());

    // Typed: the question first; No keeps the form, Yes lets it go with nothing added.
    form = p.open(Request::Insert);
    type(form, PRD::PartNum, "N-1");
    // The answers are used up in order: No goes to the cancel() call, Yes to the close() call
    // after it. Closing the window asks the same question as cancelling.
    p.answers.answer(Button::No, "Update Cancelled").answer(Button::Yes, "Update Cancelled");
    form->cancel();
    QVERIFY(form->isVisible());
    form->close();
    QVERIFY(p.closed());
    QCOMPARE(p.ctx.response(), Response::Cancelled);
    // Nothing may remain of the abandoned insert.
    QCOMPARE(p.ctx.file<Products>().records(), 0);

    form = p.open(Request::Insert);
    type(form, PRD::PartNum, "N-1");
    type(form, PRD::Description, "Nut");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(p.closed());
    const ProductsRecord prd = p.stored("N-1");
    QCOMPARE(prd.Description.str(), "Nut");
    // The presets are stored along with the two typed fields, though nobody touched them.
    QCOMPARE(prd.TRACKSERIAL.str(), "OPT");
    QCOMPARE(prd.ADJUSTSTOCK, 1);
}

// The group's "..." opens the group list on the typed value and takes the chosen group.
void TstProducts::groupFromItsList() {
    Products_ p;
    p.company(specMethods, specPercents, "C");
    // Opened for this test because the constructor leaves the group file out.
    auto &grp = p.files->use<Groups>();
    for (const char *group : {"BOLTS", "TOOLS", "WIRE"}) {
        grp.clear();
        grp.rec().Group = group;
        QCOMPARE(grp.add(), Condition::Ok);
    }
    UpdateForm *form = p.open(Request::Insert);
    QVERIFY(form);
    // "t" is no group itself. It sorts between BOLTS and TOOLS when letter case is ignored, so the
    // list should start on TOOLS.
    type(form, PRD::Group, "t");
    QTest::mouseClick(static_cast<LookupEntry *>(form->binding(PRD::Group))->button(),
                      Qt::LeftButton);
    ListWindow *groups = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (groups = ListWindow::running("GroupsList")); }));
    // The window can be up before its rows are read, so the highlighted row is polled.
    QTRY_COMPARE(groups->list()->currentIndex().data().toString().trimmed(), "TOOLS");
    QTest::mouseClick(groups->button(B::Select), Qt::LeftButton);
    QTRY_COMPARE(entry(form, PRD::Group)->text(), "TOOLS");
    // The chosen value must reach the record as well as the text on the screen.
    QCOMPARE(form->record<Products>().Group.str(), "TOOLS");
}

void TstProducts::duplicatePartNumber() {
    Products_ p;
    p.company(specMethods, specPercents, "C");
    p.product("P-1");
    UpdateForm *form = p.open(Request::Insert);
    QVERIFY(form);
    // The key ignores letter case, so "p-1" collides with the stored "P-1".
    type(form, PRD::PartNum, "p-1");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QCOMPARE(p.answers.captions(), QStringList{"Duplicate Key Error"});
    QCOMPARE(p.answers.last().text,
             "Adding this record creates a duplicate entry for the key:by &Part#");
    // After the refusal the form stays open, so the user can correct the number, and the file
    // still holds one product.
    QVERIFY(form->isVisible());
    QCOMPARE(p.ctx.file<Products>().records(), 1);
}

void TstProducts::noCompanyDefaults() {
    Products_ p;
    p.product("P-1");
    // No company() call was made, so the procedure reports the error and returns by itself. open()
    // notices the finished task and gives nullptr.
    QVERIFY(!p.open(Request::Change, "P-1"));
    QVERIFY(p.closed());
    QCOMPARE(p.ctx.response(), Response::Cancelled);
    QCOMPARE(p.answers.captions(), QStringList{"ERROR"});
    QCOMPARE(p.answers.last().text,
             "Error reading Defaults.  Please run Utilities - Defaults to set system defaults.");
}

// Rows are written by their own form at once: added, changed (not the vendor), refused as a
// second row of the same vendor, refused without a vendor on file, deleted.
void TstProducts::vendorRows() {
    Products_ p;
    p.company(specMethods, specPercents, "C");
    p.product("P-1");
    p.product("P-2");
    p.vendor("Acme Tools");
    p.vendor("Bolt Co");
    // A row of another product, which must not show up in the list for P-1 and must survive
    // everything done to it.
    p.vendorRow(7, "P-2", "Acme Tools");
    UpdateForm *form = p.open(Request::Change, "P-1");
    QVERIFY(form);
    ListPanel &list = p.vendors(form);
    QCOMPARE(list.view()->model()->rowCount(), 0);
    // "~" marks a menu entry that can't be used. Without a row to act on, just Insert is offered;
    // the same text is checked without the marks once there is a row.
    QCOMPARE(list.menuText(), "&Insert|~&Change|~&Delete");

    UpdateForm *row = p.press(list, Request::Insert);
    QVERIFY(row);
    QCOMPARE(row->windowTitle(), "Record Will Be Added");
    // The product form is locked while its vendor form is open, and released again when that has
    // closed.
    QVERIFY(!form->isEnabled());
    // The row form starts with the product's part number, which also serves as the first
    // suggestion for the vendor's own part number.
    QCOMPARE(qobject_cast<QLineEdit *>(row->binding(VPR::PartNum)->control())->text(), "P-1");
    QCOMPARE(entry(row, VPR::VenPartNum)->text(), "P-1");
    // Typed in lower case, the vendor is still found, and the entry takes over the spelling on
    // file.
    type(row, VPR::Vendor, "acme tools");
    QCOMPARE(entry(row, VPR::Vendor)->text(), "Acme Tools");
    QTest::mouseClick(row->okButton(), Qt::LeftButton);
    QVERIFY(p.vendorFormClosed(list));
    QTRY_COMPARE(list.view()->model()->rowCount(), 1);
    QVERIFY(form->isEnabled());

    QCOMPARE(list.menuText(), "&Insert|&Change|&Delete");
    // Ctrl+Enter on the list changes the highlighted row.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    list.view()->setFocus();
    QTest::keyClick(list.view(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([&] { return (row = formNamed("VenProdsForm")) != nullptr; }));
    QCOMPARE(row->windowTitle(), "Record Will Be Changed");
    // On a change the vendor can't be replaced; just the vendor's part number is typed over.
    QVERIFY(!entry(row, VPR::Vendor)->isEnabled());
    type(row, VPR::VenPartNum, "AC-9");
    QTest::mouseClick(row->okButton(), Qt::LeftButton);
    QVERIFY(p.vendorFormClosed(list));

    // The same vendor again: the numbered row stays until the form is cancelled.
    row = p.press(list, Request::Insert);
    QVERIFY(row);
    // The key of part and vendor ignores letter case, so this is the same vendor as in the
    // existing row.
    type(row, VPR::Vendor, "ACME TOOLS");
    QTest::mouseClick(row->okButton(), Qt::LeftButton);
    QCOMPARE(p.answers.captions(), QStringList{"Duplicate Key Error"});
    QCOMPARE(p.answers.last().text,
             "Adding this record creates a duplicate entry for the key:by &Part# / Vendor");
    QVERIFY(row->isVisible());
    row->cancel();
    QVERIFY(p.vendorFormClosed(list));

    // A vendor that is not on file, or none, is not taken.
    row = p.press(list, Request::Insert);
    QVERIFY(row);
    type(row, VPR::Vendor, "Nobody");
    QTest::mouseClick(row->okButton(), Qt::LeftButton);
    QVERIFY(row->isVisible());
    // The second attempt has no vendor at all; OK must leave the form open here too.
    entry(row, VPR::Vendor)->clear();
    QTest::mouseClick(row->okButton(), Qt::LeftButton);
    QVERIFY(row->isVisible());
    row->cancel();
    QVERIFY(p.vendorFormClosed(list));
    // The rows come by number, so the one added as 7 stands before the newer one. Neither the
    // duplicate nor the cancelled attempts have left a row behind.
    QCOMPARE(p.vendorRows(), (QStringList{"P-2/Acme Tools/", "P-1/Acme Tools/AC-9"}));

    // The answer must be scripted before the click, because the question comes up while the delete
    // is running.
    p.answers.answer(Button::Ok, "Confirm Delete");
    QTest::mouseClick(list.button(Request::Delete), Qt::LeftButton);
    QTRY_COMPARE(list.view()->model()->rowCount(), 0);
    QCOMPARE(p.vendorRows(), QStringList{"P-2/Acme Tools/"});
    QVERIFY(!list.button(Request::Change)->isEnabled());

    // The keys on the list act as its buttons: Delete with no row asks nothing, Insert adds.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    list.view()->setFocus();
    // The list is empty by now, so this key has nothing to delete. The count of "Confirm Delete"
    // at the end is still 1, from the earlier delete.
    QTest::keyClick(list.view(), Qt::Key_Delete);
    QTest::keyClick(list.view(), Qt::Key_Insert);
    QVERIFY(QTest::qWaitFor([&] { return (row = formNamed("VenProdsForm")) != nullptr; }));
    QCOMPARE(row->windowTitle(), "Record Will Be Added");
    row->cancel();
    QVERIFY(p.vendorFormClosed(list));
    QCOMPARE(p.answers.captions().count("Confirm Delete"), 1);
}

// No row without a part number; a new product that is not saved takes back the rows it added
// and leaves the rows that were there before.
void TstProducts::vendorRowsOfANewProduct() {
    Products_ p;
    p.company(specMethods, specPercents, "C");
    p.vendor("Acme Tools");
    p.vendor("Bolt Co");
    // This row exists before the product does and uses the same part number, so it is the one that
    // an abandoned insert might wrongly remove.
    p.vendorRow(3, "N-1", "Bolt Co");
    UpdateForm *form = p.open(Request::Insert);
    QVERIFY(form);
    ListPanel &list = p.vendors(form);
    // A row needs a part number to belong to, and the new product has none yet, so even Insert is
    // disabled.
    QVERIFY(!list.button(Request::Insert)->isEnabled());
    QCOMPARE(list.menuText(), "~&Insert|~&Change|~&Delete");

    form->tabs()->setCurrentIndex(0);
    // Returning to the Vendors tab reads its list again for the number just typed. "n-1" finds the
    // row of "N-1", since case is ignored.
    type(form, PRD::PartNum, "n-1");
    form->tabs()->setCurrentIndex(1);
    QTRY_COMPARE(list.view()->model()->rowCount(), 1);
    QVERIFY(list.button(Request::Insert)->isEnabled());
    UpdateForm *row = p.press(list, Request::Insert);
    QVERIFY(row);
    type(row, VPR::Vendor, "Acme Tools");
    QTest::mouseClick(row->okButton(), Qt::LeftButton);
    QVERIFY(p.vendorFormClosed(list));
    QTRY_COMPARE(list.view()->model()->rowCount(), 2);
    // The new row is on file before the product itself is saved, with the part number spelled as
    // it was typed.
    QCOMPARE(p.vendorRows(), (QStringList{"N-1/Bolt Co/", "n-1/Acme Tools/n-1"}));

    p.answers.answer(Button::Yes, "Update Cancelled");
    form->cancel();
    QVERIFY(p.closed());
    QCOMPARE(p.ctx.response(), Response::Cancelled);
    // Both rows match the part number, so the removal has to go by the rows added during this form
    // call and not by part number.
    QCOMPARE(p.vendorRows(), QStringList{"N-1/Bolt Co/"});
}

void TstProducts::deleteTakesVendorRows() {
    Products_ p;
    p.company(specMethods, specPercents, "C");
    p.product("P-1");
    p.vendorRow(1, "P-1", "Acme Tools");
    p.vendorRow(2, "P-9", "Acme Tools");
    // Scripted before open(), since the question is asked during that call.
    p.answers.answer(Button::Ok, "Confirm Delete");
    // A delete shows no form: the confirmation is all the user sees, and the task ends after it.
    QVERIFY(!p.open(Request::Delete, "P-1"));
    QVERIFY(p.closed());
    QCOMPARE(p.ctx.response(), Response::Completed);
    QCOMPARE(p.ctx.file<Products>().records(), 0);
    // The row of P-9 stays although it names the same vendor.
    QCOMPARE(p.vendorRows(), QStringList{"P-9/Acme Tools/"});
}

// The Vendors tab narrows the vendor rows to the part number in the form, the new one once
// it is typed and the tab read again: the rename still reaches every row of the old one.
void TstProducts::renameAfterTheVendorsTab() {
    Products_ p;
    p.company(specMethods, specPercents, "C");
    p.product("ABC-1");
    p.vendorRow(1, "ABC-1", "Acme Tools");
    p.vendorRow(2, "ABC-1", "Beta Works");
    // Shares a vendor with the renamed product but belongs to another one, so it must come through
    // unchanged.
    p.vendorRow(3, "ABC-2", "Acme Tools");
    UpdateForm *form = p.open(Request::Change, "ABC-1");
    QVERIFY(form);
    // Reading the tab under the old number first, and under the new one below, leaves the list
    // narrowed to "ABC-9" when OK is pressed.
    QTRY_COMPARE(p.vendors(form).view()->model()->rowCount(), 2);
    form->tabs()->setCurrentIndex(0);
    type(form, PRD::PartNum, "ABC-9");
    // No row carries the new number yet, as the vendor rows are renamed when the product is saved.
    QTRY_COMPARE(p.vendors(form).view()->model()->rowCount(), 0);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(p.closed());
    QCOMPARE(p.ctx.response(), Response::Completed);
    QCOMPARE(p.vendorRows(),
             QStringList({"ABC-9/Acme Tools/", "ABC-9/Beta Works/", "ABC-2/Acme Tools/"}));
    QVERIFY(p.answers.messages().isEmpty());
}

void TstProducts::listActiveAndAll() {
    Products_ p;
    // The three products sort differently by part number, group and description. C-3 has a blank
    // description and B-2 is inactive, so each filter and order gives a list that can be told
    // apart from the full one.
    p.product("C-3", "", 1, "BOLTS");
    p.product("A-1", "Anvil", 1, "TOOLS");
    p.product("B-2", "Bench", 0, "AAA");
    QVERIFY(p.startList());
    ListWindow *w = p.list();
    QCOMPARE(w->windowTitle(), "Product List");
    // Choosing a record makes sense just when a caller asked for one, so the button is hidden in a
    // plain list.
    QVERIFY(!w->button(B::Select)->isVisible());
    // B-2 is inactive and missing here, because the list starts with the box for active products
    // ticked.
    QTRY_COMPARE(p.column(0), (QStringList{"A-1", "C-3"}));
    QVERIFY(w->checkBox(0)->isChecked());
    // Tabs 3 to 5 hold the orders of the active products and tabs 0 to 2 those of all products.
    // The box decides which three can be seen.
    QCOMPARE(w->tabs()->currentIndex(), 3);

    // The active set in each of its orders; the blank description is listed here.
    w->tabs()->setCurrentIndex(4);
    QTRY_COMPARE(p.column(0), (QStringList{"C-3", "A-1"}));
    w->tabs()->setCurrentIndex(5);
    QTRY_COMPARE(p.column(0), (QStringList{"C-3", "A-1"}));

    QTest::mouseClick(w->checkBox(0), Qt::LeftButton);
    // Clearing the box swaps the two sets of tabs.
    QVERIFY(!w->tabs()->isTabVisible(3) && w->tabs()->isTabVisible(0));
    w->tabs()->setCurrentIndex(0);
    QTRY_COMPARE(p.column(0), (QStringList{"A-1", "B-2", "C-3"}));
    // By group the order is AAA, BOLTS, TOOLS, which puts the inactive B-2 first.
    w->tabs()->setCurrentIndex(1);
    QTRY_COMPARE(p.column(0), (QStringList{"B-2", "C-3", "A-1"}));
    // A blank description is left out of the key.
    w->tabs()->setCurrentIndex(2);
    QTRY_COMPARE(p.column(0), (QStringList{"A-1", "B-2"}));
}

// The codes mean the same as on an order: a digit for a class, capital "C" for cost, and the
// others here, lower-case "c" among them, for retail.
void TstProducts::priceColumn_data() {
    QTest::addColumn<QString>("priceClass");
    QTest::addColumn<QString>("shown");
    QTest::newRow("class 3") << "3"
                             << "$33.0000";
    QTest::newRow("cost") << "C"
                          << "$10.0000";
    for (const char *code : {" ", "R", "A", "c"})
        QTest::newRow(code) << code << "$20.0000";
}

void TstProducts::priceColumn() {
    QFETCH(QString, priceClass);
    QFETCH(QString, shown);
    Products_ p;
    p.product("A-1");
    // The list takes its price class from this shared setting, so it has to be set before the list
    // starts.
    globals().PriceClass = priceClass;
    QVERIFY(p.startList());
    QTRY_COMPARE(p.column(5), QStringList{shown});
    // Puts the blank code back, since the setting outlives this test's data and would otherwise
    // reach the next test.
    globals().PriceClass = " ";
}

void TstProducts::selectMode() {
    Products_ p;
    for (const char *part : {"A-1", "C-3", "D-4", "E-5"})
        p.product(part);
    p.product("B-2", "Bench", 0);
    auto &prd = p.ctx.file<Products>();
    prd.clear();
    // The list starts from the part number in the buffer. B-2 is inactive and so not listed, which
    // moves the highlight to the next active product, C-3.
    prd.rec().PartNum = "B-2";
    p.ctx.setRequest(Request::Select);
    QVERIFY(p.startList());
    ListWindow *w = p.list();
    QVERIFY(w->button(B::Select)->isVisible());
    QVERIFY(!w->button(B::Select)->isDefault());
    // Waits until a row is highlighted; before that the current index would not yet point at a
    // product.
    QTRY_COMPARE(w->controller().highlight() >= 0, true);
    const QModelIndex at = w->list()->currentIndex();
    // The current index may be in another column, so the part number is read from column 0 of the
    // same row.
    QCOMPARE(at.sibling(at.row(), 0).data().toString().trimmed(), "C-3");
    QTest::mouseClick(w->button(B::Select), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return p.task->isReady(); }));
    QCOMPARE(p.ctx.response(), Response::Completed);
    // The chosen product is handed back in the caller's own record buffer, replacing the B-2 it
    // started from.
    QCOMPARE(prd.rec().PartNum.str(), "C-3");
}

// Creates the application object that the windows need before it runs the tests.
QTEST_MAIN(TstProducts)
#include "tst_products.moc"
