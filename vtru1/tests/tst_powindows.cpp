// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/runninglist.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtru1/powindows/powindows.h"
#include "vtru1/purchasing/porules.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtru1;
using Button = Message::Button;
using B = ListDescription::Button;

namespace {

// A data folder with a company, the vendor "Acme Parts" supplying parts A (cost 2.50, on
// order 2) and B (cost 10.00), and the thread of the windows under test. A RunningList, so
// that a list of it can run on the same folder.
struct POWindows : RunningList {
    // The files a calling list holds open on the thread.
    FileUse held{ctx};
    POWindows() {
        held.use<PO>();
        held.use<POItems>();
        auto &def = file<Defaults>();
        def.clear();
        def.rec().CompanyNum = 1;
        def.rec().COMPANYNAME = "Our Firm";
        def.rec().ADD1 = "1 Main St";
        def.rec().CITY = "Springfield";
        def.rec().STATE = "IL";
        def.rec().ZIPCODE = "62701";
        def.add();
        auto &ven = file<Vendors>();
        ven.clear();
        ven.rec().Name = "Acme Parts";
        ven.add();
        addProduct("A", "2.5000", "2");
        addProduct("B", "10.0000", "0");
        Long id = 0;
        for (const char *part : {"A", "B"}) {
            auto &vpr = file<VenProds>();
            vpr.clear();
            vpr.rec().VPRId = ++id;
            vpr.rec().Vendor = "Acme Parts";
            vpr.rec().PartNum = part;
            vpr.rec().VenPartNum = QString("AC-") + part;
            vpr.add();
        }
    }
    template <class F> File<F> &file() { return openedFile<F>(data.context()); }
    void addProduct(const QString &part, const QString &cost, const QString &onOrder) {
        auto &prd = file<Products>();
        prd.clear();
        prd.rec().PartNum = part;
        prd.rec().COST = Decimal::fromString(cost, 4);
        prd.rec().OnOrder = money(onOrder);
        prd.add();
    }
    void addOrder(Long poNum, const QString &vendor) {
        auto &po = file<PO>();
        po.clear();
        po.rec().PoNum = poNum;
        po.rec().Status = "Open";
        po.rec().Vendor = vendor;
        QCOMPARE(po.add(), Condition::Ok);
    }
    void addItem(Long poiNum, Long poNum, const QString &part, const QString &qty,
                 bool received = false) {
        auto &poi = file<POItems>();
        poi.clear();
        poi.rec().PoiNum = poiNum;
        poi.rec().PoNum = poNum;
        poi.rec().PartNum = part;
        poi.rec().QTY = money(qty);
        poi.rec().Cost = money("1.00");
        poi.rec().LINECOST = money(qty);
        poi.rec().RECEIVED = received ? 1 : 0;
        QCOMPARE(poi.add(), Condition::Ok);
    }
    // The stored order or item in the thread's buffer, as a list hands it over.
    void show(Long poNum) {
        auto &po = ctx.file<PO>();
        po.clear();
        po.rec().PoNum = poNum;
        QCOMPARE(po.get(PO::byPoNum), Condition::Ok);
    }
    // "on hand/on order".
    QString stock(const QString &part) {
        auto &prd = file<Products>();
        prd.clear();
        prd.rec().PartNum = part;
        prd.get(Products::byPartNum);
        return prd.rec().OnHand.value().toString() + u'/' + prd.rec().OnOrder.value().toString();
    }
    // "number:status:vendor:total" of every order.
    QString orders() {
        auto &po = file<PO>();
        QStringList out;
        po.set(PO::byPoNum);
        while (po.next() == Condition::Ok)
            out << QString("%1:%2:%3:%4")
                       .arg(po.rec().PoNum)
                       .arg(po.rec().Status.str(), po.rec().Vendor.str(),
                            po.rec().ORDERTOTAL.value().toString());
        return out.join(u',');
    }
    // "part qty" of every item, and "r" when received.
    QString items() {
        auto &poi = file<POItems>();
        QStringList out;
        poi.set(POItems::byPoiNum);
        while (poi.next() == Condition::Ok)
            out << poi.rec().PartNum.str() + u' ' + poi.rec().QTY.value().toString() +
                       (poi.rec().RECEIVED ? "r" : "");
        return out.join(u',');
    }
    void expectPrinterWarning() {
        if (QPrinterInfo::defaultPrinterName().isEmpty())
            answers.answer(Button::Yes, "WARNING!");
    }
};

QLineEdit *lineOf(UpdateForm *form, const FieldRef &field) {
    QWidget *control = form->binding(field)->control();
    auto *edit = qobject_cast<QLineEdit *>(control);
    return edit ? edit : control->findChild<QLineEdit *>();
}

QString entryText(UpdateForm *form, const FieldRef &field) {
    QLineEdit *edit = lineOf(form, field);
    return edit ? edit->text().trimmed() : QString();
}

// Types over what an entry holds, as the user does; `leave` then Tabs out of it.
void type(UpdateForm *form, const FieldRef &field, const QString &text, bool leave = true) {
    QLineEdit *edit = lineOf(form, field);
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    if (leave)
        QTest::keyClick(edit, Qt::Key_Tab);
}

void enter(UpdateForm *form, const FieldRef &field, const QString &text) {
    type(form, field, text);
}

// The form with that caption, once shown and active.
UpdateForm *activeForm(const QString &title) {
    UpdateForm *form = waitFor<UpdateForm>(title);
    if (!form)
        return nullptr;
    form->activateWindow();
    return QTest::qWaitForWindowActive(form) ? form : nullptr;
}

ListPanel &itemsOf(UpdateForm *form) {
    return *form->panels().front();
}

// Adds an item through the Insert key on the order's item list.
void addItem(UpdateForm *order, const QString &part, const QString &qty) {
    QTableView *view = itemsOf(order).view();
    // The offscreen platform leaves no window active after another closes.
    order->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(order));
    itemsOf(order).select();
    QTest::keyClick(view, Qt::Key_Insert);
    UpdateForm *item = activeForm("Adding a POItems Record");
    QVERIFY(item);
    enter(item, POI::PartNum, part);
    enter(item, POI::QTY, qty);
    QTest::mouseClick(item->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!vtrgl::test::shown<UpdateForm>("Adding a POItems Record"));
    // The order form takes input again once the item's work is done.
    QTRY_VERIFY(order->isEnabled());
}

ReportPreview *closePreview(const QString &title) {
    auto *preview = waitFor<ReportPreview>(title);
    if (preview)
        QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
    return preview;
}

} // namespace

class TstPOWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { globals().init(); }
    void newOrderWithItemsSavedAndPrinted();
    void orderNeedsAnExistingVendor();
    void cancelledNewOrderTakenBack();
    void receivedItemKeepsItsQuantity();
    void negativeQuantityOrCost_data();
    void negativeQuantityOrCost();
    void openListHighlightsAndDeletes();
    void receivingList();
};

// The items are added by keys from the list; the list keeps the keyboard after each item
// form and the total follows the items at once.
void TstPOWindows::newOrderWithItemsSavedAndPrinted() {
    POWindows w;
    bool done = false;
    // The coroutine reads its captures from the lambda: the lambda must outlive it.
    const auto run = [&]() -> QCoro::Task<> {
        co_await NewPOForm(w.ctx);
        done = true;
    };
    QCoro::Task<> task = run();
    UpdateForm *form = activeForm("Adding a PO Record");
    QVERIFY(form);
    QCOMPARE(entryText(form, POH::PoNum), "1");
    QCOMPARE(entryText(form, POH::SHIPTO), "Our Firm");
    QCOMPARE(entryText(form, POH::CITYSTZIP), "Springfield, IL 62701");
    QVERIFY(form->binding(POH::Vendor)->control()->isAncestorOf(QApplication::focusWidget()));

    enter(form, POH::Vendor, "acme");
    QCOMPARE(entryText(form, POH::Vendor), "Acme Parts");
    enter(form, POH::SHIPAMT, "5");
    QCOMPARE(entryText(form, POH::ORDERTOTAL), "$5.00");

    // Tab from the comments reaches the items, their page brought forward.
    auto *comments = qobject_cast<QPlainTextEdit *>(form->binding(POH::Comments)->control());
    comments->setFocus();
    QTest::keyClicks(comments, "Rush");
    QTest::keyClick(comments, Qt::Key_Tab);
    QTableView *items = itemsOf(form).view();
    QCOMPARE(form->focusWidget(), items);
    QCOMPARE(form->tabs()->currentWidget()->isAncestorOf(items), true);
    QVERIFY(!itemsOf(form).button(Request::Delete)->isEnabled());

    addItem(form, "A", "3");
    QCOMPARE(form->focusWidget(), items);
    QCOMPARE(entryText(form, POH::ORDERTOTAL), "$12.50");
    addItem(form, "b", "2");
    QCOMPARE(form->focusWidget(), items);
    QCOMPARE(entryText(form, POH::ORDERTOTAL), "$32.50");
    QCOMPARE(w.items(), "A 3.00,B 2.00");
    QCOMPARE(w.stock("A"), "0.00/5.00");
    QCOMPARE(w.stock("B"), "0.00/2.00");

    w.expectPrinterWarning();
    QTest::mouseClick(buttonWithText(form, "Save and Print"), Qt::LeftButton);
    QVERIFY(closePreview("Purchase Order 1"));
    QTRY_VERIFY(done);
    QCOMPARE(w.ctx.GlobalResponse, 1);
    QCOMPARE(w.orders(), "1:Open:Acme Parts:32.50");
}

// A blank vendor stops the save at the entry; a vendor gone since the order was written is
// refused with a message and the order stays as stored.
void TstPOWindows::orderNeedsAnExistingVendor() {
    POWindows w;
    w.addOrder(4, "Gone Vendor");
    w.show(4);
    w.ctx.setRequest(Request::Change);
    QCoro::Task<> task = POForm(w.ctx);
    UpdateForm *form = activeForm("Changing a PO Record");
    QVERIFY(form);
    enter(form, POH::SHIPAMT, "7");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QCOMPARE(w.answers.captions(), QStringList{"Error"});
    QCOMPARE(w.answers.last().text, "Please select an existing vendor.");
    QVERIFY(form->isVisible());
    QCOMPARE(w.orders(), "4:Open:Gone Vendor:0.00");

    type(form, POH::Vendor, QString(), false);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(form->isVisible());
    QVERIFY(form->binding(POH::Vendor)->control()->isAncestorOf(QApplication::focusWidget()));
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(task.isReady());
    QCOMPARE(w.ctx.GlobalResponse, 2);
    QCOMPARE(w.orders(), "4:Open:Gone Vendor:0.00");
}

// Cancel takes the new order back with its items and their quantities on order; when that
// fails the user is told and the form stays, the order whole.
void TstPOWindows::cancelledNewOrderTakenBack() {
    POWindows w;
    w.addProduct("C", "1.0000", "12");
    QCoro::Task<> task = NewPOForm(w.ctx);
    UpdateForm *form = activeForm("Adding a PO Record");
    QVERIFY(form);
    enter(form, POH::Vendor, "Acme");
    addItem(form, "A", "5");
    QCOMPARE(w.stock("A"), "0.00/7.00");

    QVERIFY(w.data.db().exec(writeTrap("DELETE", "PO")).status.ok());
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QVERIFY(w.data.db().exec(dropWriteTrap()).status.ok());
    QCOMPARE(w.answers.captions(), QStringList{"Delete Operation Error"});
    QVERIFY(form->isVisible());
    QCOMPARE(w.orders(), "1:Open::0.00");
    QCOMPARE(w.items(), "A 5.00");
    QCOMPARE(w.stock("A"), "0.00/7.00");

    form->close();
    QTRY_VERIFY(task.isReady());
    QCOMPARE(w.ctx.GlobalResponse, 2);
    QCOMPARE(w.orders(), "");
    QCOMPARE(w.items(), "");
    QCOMPARE(w.stock("A"), "0.00/2.00");
}

// A received item's quantity is on hand already: the form refuses to change it.
void TstPOWindows::receivedItemKeepsItsQuantity() {
    POWindows w;
    w.addOrder(1, "Acme Parts");
    w.addItem(1, 1, "A", "5", true);
    w.show(1);
    auto &poi = w.ctx.file<POItems>();
    poi.clear();
    poi.rec().PoiNum = 1;
    QCOMPARE(poi.get(POItems::byPoiNum), Condition::Ok);
    w.ctx.setRequest(Request::Change);
    QCoro::Task<> task = UpdatePOItems(w.ctx);
    UpdateForm *form = activeForm("Changing a POItems Record");
    QVERIFY(form);
    QVERIFY(!form->binding(POI::PartNum)->control()->isEnabled());
    enter(form, POI::QTY, "7");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QCOMPARE(w.answers.captions(), QStringList{"Error"});
    QVERIFY(form->isVisible());
    QCOMPARE(entryText(form, POI::QTY), "5.00");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QTRY_VERIFY(task.isReady());
    QCOMPARE(w.ctx.GlobalResponse, 1);
    QCOMPARE(w.items(), "A 5.00r");
    QCOMPARE(w.stock("A"), "0.00/2.00");
}

void TstPOWindows::negativeQuantityOrCost_data() {
    QTest::addColumn<bool>("cost");
    QTest::newRow("quantity") << false;
    QTest::newRow("cost") << true;
}

// Below 0 becomes 0 with a beep, the entry keeps the keyboard and the line cost follows.
void TstPOWindows::negativeQuantityOrCost() {
    QFETCH(bool, cost);
    const FieldRef entry = cost ? FieldRef(POI::Cost) : FieldRef(POI::QTY);
    POWindows w;
    w.addOrder(1, "Acme Parts");
    w.show(1);
    w.ctx.file<POItems>().clear();
    w.ctx.file<POItems>().rec().PoNum = 1;
    w.ctx.setRequest(Request::Insert);
    QCoro::Task<> task = UpdatePOItems(w.ctx);
    UpdateForm *form = activeForm("Adding a POItems Record");
    QVERIFY(form);
    enter(form, POI::PartNum, "A");
    QCOMPARE(entryText(form, POI::LINECOST), "$2.50");
    enter(form, entry, "-4");
    QCOMPARE(entryText(form, entry).remove(u'$'), "0.00");
    QCOMPARE(entryText(form, POI::LINECOST), "$0.00");
    QVERIFY(form->binding(entry)->control()->isAncestorOf(QApplication::focusWidget()));
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(task.isReady());
    QCOMPARE(w.items(), "");
    QCOMPARE(w.stock("A"), "0.00/2.00");
}

// Closed orders are on no tab; a new one is highlighted once saved; a deleted one goes with
// its items' quantities on order.
void TstPOWindows::openListHighlightsAndDeletes() {
    POWindows w;
    w.addOrder(1, "Acme Parts");
    w.addOrder(2, "Acme Parts");
    w.file<PO>().rec().Status = "Closed";
    QCOMPARE(w.file<PO>().put(), Condition::Ok);
    w.addItem(1, 1, "A", "2");
    QVERIFY(w.start(BrowseNewPOs, "BrowseNewPOs"));
    ListWindow *list = w.window();
    QCOMPARE(list->windowTitle(), "Purchase Order List");
    QVERIFY(!list->button(B::Select) || !list->button(B::Select)->isVisible());
    for (int tab = 0; tab < 3; ++tab) {
        list->tabs()->setCurrentIndex(tab);
        QTRY_COMPARE(w.rows(), 1);
    }
    list->tabs()->setCurrentIndex(0);

    UpdateForm *form = w.press(B::Insert);
    QVERIFY(form);
    QCOMPARE(entryText(form, POH::PoNum), "3");
    enter(form, POH::Vendor, "Acme");
    w.expectPrinterWarning();
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(closePreview("Purchase Order 3"));
    QVERIFY(w.formClosed());
    QTRY_COMPARE(w.shown(0).trimmed(), "3");

    QTest::keyClick(list->list(), Qt::Key_Up);
    QTRY_COMPARE(w.shown(0).trimmed(), "1");
    w.answers.answer(Button::Ok, "Confirm Delete");
    QTest::mouseClick(list->button(B::Delete), Qt::LeftButton);
    QTRY_COMPARE(w.rows(), 1);
    QCOMPARE(w.orders(), "2:Closed:Acme Parts:0.00,3:Open:Acme Parts:0.00");
    QCOMPARE(w.items(), "");
    QCOMPARE(w.stock("A"), "0.00/0.00");
}

// Nothing to receive on an empty list; the items' window marks by a double click or its
// button, deletes nothing, and closes the order once all is in.
void TstPOWindows::receivingList() {
    POWindows w;
    QVERIFY(w.start(BrowsePOs, "BrowsePOs"));
    ListWindow *list = w.window();
    QCOMPARE(list->windowTitle(), "Receive Purchase Order");
    QVERIFY(!list->extraButton(0)->isEnabled());
    QVERIFY(!list->extraButton(1)->isEnabled());
    for (const B hidden : {B::Insert, B::Delete})
        QVERIFY(!list->button(hidden) || !list->button(hidden)->isVisible());

    w.addOrder(1, "Acme Parts");
    w.addItem(1, 1, "A", "5");
    w.addItem(2, 1, "B", "1");
    list->refresh(true);
    QTRY_COMPARE(w.rows(), 1);
    QVERIFY(list->extraButton(0)->isEnabled());
    QTest::keyClick(list->list(), Qt::Key_Delete);
    QTest::qWait(50);
    QVERIFY(!openForm());

    UpdateForm *form = w.press(B::Change);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), "Receive PO Items");
    ListPanel &items = *form->panels().front();
    QTRY_COMPARE(items.view()->model()->rowCount(), 2);
    QVERIFY(!items.button(Request::Delete)->isVisible());
    QTest::keyClick(items.view(), Qt::Key_Delete);
    QCOMPARE(w.items(), "A 5.00,B 1.00");

    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    const QRect first = items.view()->visualRect(items.view()->model()->index(0, 0));
    QTest::mouseDClick(items.view()->viewport(), Qt::LeftButton, {}, first.center());
    QTRY_COMPARE(w.items(), "A 5.00r,B 1.00");
    QCOMPARE(w.stock("A"), "5.00/0.00");
    QCOMPARE(items.view()->model()->index(0, 1).data().toString(), "X");
    items.view()->selectRow(1);
    QTest::mouseClick(buttonWithText(form, "&Mark / UnMark"), Qt::LeftButton);
    QTRY_COMPARE(w.items(), "A 5.00r,B 1.00r");
    QCOMPARE(w.stock("B"), "1.00/0.00");
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QTRY_COMPARE(w.orders(), "1:Closed:Acme Parts:0.00");
}

QTEST_MAIN(TstPOWindows)
#include "tst_powindows.moc"
