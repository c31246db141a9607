// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtru1/purchasing/pointegrity.h"
#include "vtru1/purchasing/poprint.h"
#include "vtru1/purchasing/porules.h"

#include <QTest>
#include <atomic>
#include <thread>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtru1;

namespace {

// A data folder and a window's thread on it, holding the purchasing files open as the
// purchase-order windows do. Rows are written through the folder's own file context.
struct Purchasing {
    // The order of the members matters: the context needs the folder's database, `held` needs the
    // context and the three references come from `held`. Destruction runs backwards, so the files
    // are released before the context and the context before the folder.
    TempData data;
    ThreadContext ctx{data.db()};
    ScriptedAnswerer answers;
    FileUse held{ctx};
    // These are the thread's own record buffers. The rules under test take a context and work on
    // the record found here, so a test chooses or edits that record through these references
    // before it calls a rule.
    File<PO> &orders = held.use<PO>();
    File<POItems> &items = held.use<POItems>();
    File<Products> &products = held.use<Products>();

    // The folder's own context, with buffers apart from the thread's: rows added or read through
    // it leave `orders`, `items` and `products` as they were.
    template <class F> File<F> &file() { return openedFile<F>(data.context()); }

    // The cost has four decimals where the other amounts go through money(). The default 4.1250
    // lies halfway between two cents, which makes its rounding visible.
    void addProduct(const QString &part, const QString &onHand, const QString &onOrder,
                    const QString &cost = "4.1250") {
        auto &f = file<Products>();
        f.clear();
        f.rec().PartNum = part;
        f.rec().OnHand = money(onHand);
        f.rec().OnOrder = money(onOrder);
        f.rec().COST = Decimal::fromString(cost, 4);
        QCOMPARE(f.add(), Condition::Ok);
    }
    void addOrder(Long poNum, const QString &status = "Open") {
        auto &f = file<PO>();
        f.clear();
        f.rec().PoNum = poNum;
        f.rec().Status = status;
        f.rec().Vendor = "V1";
        QCOMPARE(f.add(), Condition::Ok);
    }
    // Stores the item and nothing more: the product's on-order count does not follow, so a test
    // gives addProduct the count it wants to start from. The order need not exist either, and
    // `received` sets the flag without a received quantity or date.
    void addItem(Long poiNum, Long poNum, const QString &part, const QString &qty,
                 bool received = false, const QString &cost = "2.00") {
        auto &f = file<POItems>();
        f.clear();
        f.rec().PoiNum = poiNum;
        f.rec().PoNum = poNum;
        f.rec().PartNum = part;
        f.rec().QTY = money(qty);
        f.rec().Cost = money(cost);
        f.rec().LINECOST = poLineCost(money(qty), money(cost));
        f.rec().RECEIVED = received ? 1 : 0;
        QCOMPARE(f.add(), Condition::Ok);
    }
    // Ties an event to an order by number alone; some tests use a number that no order has, to
    // show that foreign events are left in place.
    void addEvent(Long schId, Long poNum, Long completed) {
        auto &f = file<Schedule>();
        f.clear();
        f.rec().SchID = schId;
        f.rec().PONUM = poNum;
        f.rec().Completed = completed;
        QCOMPARE(f.add(), Condition::Ok);
    }
    // Not part of the fixture's start, since a new order is refused without company defaults and
    // one test needs that state.
    void addCompany(const QString &city = "Springfield", const QString &state = "IL") {
        auto &f = file<Defaults>();
        f.clear();
        f.rec().COMPANYNAME = "Our Firm";
        f.rec().ADD1 = "1 Main St";
        f.rec().CITY = city;
        f.rec().STATE = state;
        f.rec().ZIPCODE = "62701";
        QCOMPARE(f.add(), Condition::Ok);
    }

    // Puts the stored order or item in the thread's buffer, as a list leaves it.
    void showOrder(Long poNum) {
        orders.clear();
        orders.rec().PoNum = poNum;
        QCOMPARE(orders.get(PO::byPoNum), Condition::Ok);
    }
    void showItem(Long poiNum) {
        items.clear();
        items.rec().PoiNum = poiNum;
        QCOMPARE(items.get(POItems::byPoiNum), Condition::Ok);
    }

    // "on hand/on order" of a product.
    QString stock(const QString &part) {
        auto &f = file<Products>();
        f.clear();
        f.rec().PartNum = part;
        // A product that is gone gives its own text, so it can't be mistaken for one with a stock
        // of zero.
        if (f.get(Products::byPartNum) != Condition::Ok)
            return "missing";
        return f.rec().OnHand.value().toString() + u'/' + f.rec().OnOrder.value().toString();
    }
    // Every record of a file in key order, one text each.
    template <class F, class Show> QString rows(int key, Show show) {
        auto &f = file<F>();
        QStringList out;
        // set() starts the file at the beginning of that key and next() reads on from there. An
        // empty file gives an empty string, which is how the tests check that nothing is left.
        f.set(key);
        while (f.next() == Condition::Ok)
            out.append(show(f.rec()));
        return out.join(u',');
    }
    QString orderRows() {
        return rows<PO>(PO::byPoNum, [](const PORecord &o) {
            return QString::number(o.PoNum) + u':' + o.Status.str();
        });
    }
    // "item@order" and a trailing "r" when received.
    QString itemRows() {
        return rows<POItems>(POItems::byPoiNum, [](const POItemsRecord &i) {
            return QString("%1@%2%3").arg(i.PoiNum).arg(i.PoNum).arg(i.RECEIVED ? "r" : "");
        });
    }
    QString eventRows() {
        return rows<Schedule>(Schedule::bySchID, [](const ScheduleRecord &s) {
            return QString("%1@%2").arg(s.SchID).arg(s.PONUM);
        });
    }
};

} // namespace

// The tests on stored data share one path: add rows through the folder's context, bring the order
// or item into the thread's buffer, call the rule, then compare what is stored through the
// folder's context again. Each test builds its own data, so they don't depend on their order.
class TstPurchasing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onOrderKeptByItems_data();
    void onOrderKeptByItems();
    void onOrderWriteFailureTold();
    void receivedItemQuantityStays();
    void receiveAndTakeBack();
    void takingBackMayLeaveOnHandBelowZero();
    void receivingFailureChangesNothing();
    void twoStationsReceiveOnce();
    void twoStationsReceiveAtOnce();
    void cancelledNewOrderReleasesItems();
    void deleteOrder_data();
    void deleteOrder();
    void deleteFailureChangesNothing();
    void changedNumberMovesScheduleEvents();
    void saveLostToAnotherStation();
    void itemChangedAndDeleted();
    void newOrdersNumbered();
    void noCompanyDefaultsUsesNoNumber();
    void numberingGivenUp();
    void cityLine_data();
    void cityLine();
    void newItemsNumberedOverTheWholeFile();
    void fillFromVendorProduct_data();
    void fillFromVendorProduct();
    void orderTotal();
    void orderNeedsAnExistingVendor();
    void printedLetterhead_data();
    void printedLetterhead();
    void printedVendorBlock_data();
    void printedVendorBlock();
};

// `onOrder` is the product's count before the call, `oldQty` the item's quantity before the save
// and `qty` the one now in the item. In short, the count loses the old quantity and gains the new
// one, with a lower limit; a received item leaves it alone.
void TstPurchasing::onOrderKeptByItems_data() {
    QTest::addColumn<int>("request");
    QTest::addColumn<bool>("received");
    QTest::addColumn<QString>("onOrder");
    QTest::addColumn<QString>("oldQty");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("expected");
    const int insert = int(Request::Insert), change = int(Request::Change),
              remove = int(Request::Delete);
    // -5 + 3 would be -2; the count ends at 3, so a negative start doesn't eat into the new item's
    // quantity.
    QTest::newRow("insert below zero") << insert << false << "-5"
                                       << "0"
                                       << "3"
                                       << "3.00";
    QTest::newRow("insert") << insert << false << "4"
                            << "0"
                            << "3"
                            << "7.00";
    // 6 - 10 + 4 is 0, less than this item alone has on order, so the count is raised to 4.
    QTest::newRow("change raised to qty") << change << false << "6"
                                          << "10"
                                          << "4"
                                          << "4.00";
    // The quantity didn't change and 2 - 5 + 5 is still 2, yet the save lifts the count to the
    // item's 5.
    QTest::newRow("change without edit") << change << false << "2"
                                         << "5"
                                         << "5"
                                         << "5.00";
    // The plain case, above the limit: 20 - 10 + 4 = 14.
    QTest::newRow("change") << change << false << "20"
                            << "10"
                            << "4"
                            << "14.00";
    // 4 - 10 would be -6. A deleted item has nothing left on order, so the limit here is 0 and not
    // its quantity.
    QTest::newRow("delete not below zero") << remove << false << "4"
                                           << "10"
                                           << "10"
                                           << "0.00";
    QTest::newRow("delete") << remove << false << "12"
                            << "5"
                            << "5"
                            << "7.00";
    // A received quantity is no longer on order, so neither the change from 10 to 4 nor the
    // deletion below moves the 6.
    QTest::newRow("received change") << change << true << "6"
                                     << "10"
                                     << "4"
                                     << "6.00";
    QTest::newRow("received delete") << remove << true << "6"
                                     << "10"
                                     << "10"
                                     << "6.00";
}

// The item in the buffer is the one saved (or deleted); the product takes the rule's count.
void TstPurchasing::onOrderKeptByItems() {
    QFETCH(int, request);
    QFETCH(bool, received);
    QFETCH(QString, onOrder);
    QFETCH(QString, oldQty);
    QFETCH(QString, qty);
    QFETCH(QString, expected);
    Purchasing d;
    d.addProduct("A", "1", onOrder);
    d.addOrder(1);
    d.addItem(1, 1, "A", qty, received);
    d.showItem(1);

    // The part, the received flag and the new quantity come from the item in the buffer; the old
    // quantity has to be passed in because the buffer no longer holds it.
    AdjustOnOrderForPOItem(d.ctx, Request(request), money(oldQty));
    QCOMPARE(d.stock("A"), "1.00/" + expected);

    // An item of a part no product has changes no product.
    d.items.rec().PartNum = "NONE";
    QVERIFY(AdjustOnOrderForPOItem(d.ctx, Request(request), money(oldQty)));
    QCOMPARE(d.stock("A"), "1.00/" + expected);
    QVERIFY(d.answers.messages().isEmpty());
}

// A product that cannot take its count is told by its part; the item stays as saved.
void TstPurchasing::onOrderWriteFailureTold() {
    Purchasing d;
    d.addProduct("A", "1", "2");
    d.addOrder(1);
    d.addItem(1, 1, "A", "3");
    d.showItem(1);
    // The trap makes the database refuse updates of Products until it is dropped. It is set after
    // the rows are in place, so that the rule's own write is what fails.
    QVERIFY(d.data.db().exec(writeTrap("UPDATE", "Products")).status.ok());
    QVERIFY(!AdjustOnOrderForPOItem(d.ctx, Request::Insert, money("0")));
    QVERIFY(d.data.db().exec(dropWriteTrap()).status.ok());
    QCOMPARE(d.answers.captions(), QStringList{"Error"});
    QVERIFY(d.answers.last().text.contains("part A"));
    // Still 2.00 and not 2 + 3 = 5.00, while the item stored earlier is kept.
    QCOMPARE(d.stock("A"), "1.00/2.00");
    QCOMPARE(d.itemRows(), "1@1");
}

void TstPurchasing::receivedItemQuantityStays() {
    Purchasing d;
    d.addOrder(1);
    d.addItem(1, 1, "A", "5", true, "2.00");
    d.addItem(2, 1, "A", "5", false, "2.00");

    // Item 1 is received and item 2 is not; otherwise they are alike, so the flag alone decides
    // the outcome.
    d.showItem(1);
    d.items.rec().Cost = money("3.00");
    QVERIFY(POItemQuantityKept(d.ctx));
    d.items.rec().QTY = money("8");
    QVERIFY(!POItemQuantityKept(d.ctx));
    // The refusal puts back the quantity but keeps the new cost, and works out the line again from
    // the two: 5 x 3.00 = 15.00.
    QCOMPARE(d.items.rec().QTY.value(), money("5"));
    QCOMPARE(d.items.rec().Cost.value(), money("3.00"));
    QCOMPARE(d.items.rec().LINECOST.value(), money("15.00"));
    QCOMPARE(d.answers.captions(), QStringList{"Error"});

    d.showItem(2);
    d.items.rec().QTY = money("8");
    QVERIFY(POItemQuantityKept(d.ctx));
    QCOMPARE(d.items.rec().QTY.value(), money("8"));

    // The check reads the stored item, yet a change another station made meanwhile still
    // stops the save.
    auto &other = d.file<POItems>();
    other.clear();
    other.rec().PoiNum = 2;
    QCOMPARE(other.get(POItems::byPoiNum), Condition::Ok);
    other.rec().Cost = money("7.00");
    QCOMPARE(other.put(), Condition::Ok);
    // The check must not take over what the other station stored. If it did, the save below would
    // no longer notice the cost of 7.00 and would write over it.
    QVERIFY(POItemQuantityKept(d.ctx));
    QCOMPARE(RIUpdatePOItems(d.ctx, RICaller::Form), RIResult::ChangedByOther);
}

// Receiving moves what is still to come onto the shelf; a part without a product is received
// all the same. Taking an item back reopens the order as the window closes.
void TstPurchasing::receiveAndTakeBack() {
    Purchasing d;
    // On order is 2 while the item brings 5, so receiving has to stop the count at 0 instead of
    // going to -3.
    d.addProduct("A", "10", "2", "4.1250");
    d.addOrder(1);
    d.addItem(1, 1, "A", "5", false, "2.00");
    d.addItem(2, 1, "GHOST", "3", false, "1.00");
    d.addItem(3, 2, "A", "7"); // another order's
    d.addOrder(2);
    d.showOrder(1);

    QVERIFY(ReceiveEntirePO(d.ctx));
    // On hand 10 + 5 = 15. Order 2 has 7 of the same part, and neither its item nor its quantity
    // is touched.
    QCOMPARE(d.stock("A"), "15.00/0.00");
    QCOMPARE(d.itemRows(), "1@1r,2@1r,3@2");
    QCOMPARE(d.orderRows(), "1:Closed,2:Open");
    QVERIFY(d.answers.messages().isEmpty());

    // Receiving it again finds nothing left to move.
    d.showOrder(1);
    // The order is closed and its items are marked by now; the call still succeeds, and the stock
    // stays at 15 instead of going to 20.
    QVERIFY(ReceiveEntirePO(d.ctx));
    QCOMPARE(d.stock("A"), "15.00/0.00");

    d.showOrder(1);
    d.showItem(1);
    // Taking back 5 gives 15 - 5 = 10 on hand and 0 + 5 = 5 on order. That isn't the 2 from the
    // start, because receiving had cut the count off at 0.
    QVERIFY(MarkPOItemReceived(d.ctx, false));
    // Works on the order in the buffer. One item still to come is enough to open the order again,
    // though item 2 stays received.
    SetPOStatusOnClose(d.ctx);
    QCOMPARE(d.stock("A"), "10.00/5.00");
    QCOMPARE(d.itemRows(), "1@1,2@1r,3@2");
    QCOMPARE(d.orderRows(), "1:Open,2:Open");

    // Read again from the file to see what was stored: the received quantity and date are cleared,
    // and the item's cost is kept.
    d.showItem(1);
    QCOMPARE(d.items.rec().Cost.value(), money("2.00"));
    QCOMPARE(d.items.rec().QTYRECEIVED.value(), money("0"));
    QCOMPARE(d.items.rec().RECDATE, 0);
    auto &p = d.file<Products>();
    p.clear();
    p.rec().PartNum = "A";
    QCOMPARE(p.get(Products::byPartNum), Condition::Ok);
    // The item's cost of 2.00 has not replaced the product's own cost, neither on receiving nor on
    // taking back.
    QCOMPARE(p.rec().COST.value(), Decimal::fromString(u"4.1250", 4));

    // Marked again before the window closes: closed again.
    QVERIFY(MarkPOItemReceived(d.ctx, true));
    d.showOrder(1);
    SetPOStatusOnClose(d.ctx);
    QCOMPARE(d.orderRows(), "1:Closed,2:Open");
}

void TstPurchasing::takingBackMayLeaveOnHandBelowZero() {
    Purchasing d;
    d.addProduct("A", "3", "0");
    d.addOrder(1, "Closed");
    d.addItem(1, 1, "A", "5", true);
    d.showItem(1);
    QVERIFY(MarkPOItemReceived(d.ctx, false));
    // 3 - 5 = -2 on hand is kept as it is, unlike on order, which stops at 0 when it is lowered.
    QCOMPARE(d.stock("A"), "-2.00/5.00");
}

void TstPurchasing::receivingFailureChangesNothing() {
    Purchasing d;
    d.addProduct("A", "10", "2");
    d.addOrder(1);
    d.addItem(1, 1, "A", "5");
    d.showOrder(1);
    // Taken once all rows are in, so the comparison after the failure covers the tables as a whole
    // and not just the stock.
    const QString before = dumpTables(d.data.db());

    QVERIFY(d.data.db().exec(writeTrap("UPDATE", "POItems")).status.ok());
    QVERIFY(!ReceiveEntirePO(d.ctx));
    QVERIFY(d.data.db().exec(dropWriteTrap()).status.ok());
    // The failed call must have ended its transaction itself; one left open would swallow the
    // writes that follow.
    QVERIFY(!d.data.db().inTransaction());
    QCOMPARE(dumpTables(d.data.db()), before);
    QCOMPARE(d.answers.messages().size(), 1);
    QVERIFY(d.answers.last().text.contains("refused"));

    // Nothing of the failed attempt stays behind: the stock moves once.
    d.showOrder(1);
    // 10 + 5 = 15 shows a single receipt. A leftover from the failed attempt would show as 20.
    QVERIFY(ReceiveEntirePO(d.ctx));
    QCOMPARE(d.stock("A"), "15.00/0.00");
    QCOMPARE(d.orderRows(), "1:Closed");
}

// One list still shows the item unreceived while another station receives it: the second mark
// finds it received and moves nothing.
void TstPurchasing::twoStationsReceiveOnce() {
    Purchasing d;
    d.addProduct("A", "10", "5");
    d.addOrder(1);
    d.addItem(1, 1, "A", "5");
    // A second connection to the same folder, with its own context and buffers, stands for another
    // workstation.
    std::unique_ptr<Database> other = d.data.openStation();
    QVERIFY(other && other->isOpen());
    ThreadContext otherCtx(*other);
    FileUse otherFiles(otherCtx);
    File<POItems> &otherItems = otherFiles.use<POItems>();
    otherItems.clear();
    otherItems.rec().PoiNum = 1;
    QCOMPARE(otherItems.get(POItems::byPoiNum), Condition::Ok);
    // Both buffers must hold the item as unreceived before either side marks it; read later, this
    // one would already show the flag.
    d.showItem(1);

    QVERIFY(MarkPOItemReceived(otherCtx, true));
    // Finding the item received counts as success, without a message. The stored flag decides and
    // not the one in this buffer, or the stock would reach 20.
    QVERIFY(MarkPOItemReceived(d.ctx, true));
    QCOMPARE(d.stock("A"), "15.00/0.00");
    QCOMPARE(d.itemRows(), "1@1r");
    QVERIFY(d.answers.messages().isEmpty());
}

// Both stations mark the item at the same moment: whichever loses the race finds it received or
// is refused (and says so); the stock rises once.
void TstPurchasing::twoStationsReceiveAtOnce() {
    Purchasing d;
    d.addProduct("A", "10", "5");
    d.addOrder(1);
    d.addItem(1, 1, "A", "5");
    // `ready` is the starting gate for the two threads and `marked` counts the calls that
    // succeeded; both are atomic because both threads write them.
    std::atomic<int> ready = 0;
    std::atomic<int> marked = 0;
    const auto station = [&] {
        std::unique_ptr<Database> db = d.data.openStation();
        if (!db || !db->isOpen()) {
            // A station that can't open still counts itself in, or the other one would wait at the
            // gate for ever.
            ++ready;
            return;
        }
        // The connection, the context and the files are made inside the thread, so the two
        // stations share no buffers.
        ThreadContext ctx(*db);
        FileUse files(ctx);
        File<POItems> &items = files.use<POItems>();
        items.clear();
        items.rec().PoiNum = 1;
        const bool read = items.get(POItems::byPoiNum) == Condition::Ok;
        // Raised only after the item is read, so both stations have made their read before either
        // goes on to mark it.
        ++ready;
        while (ready < 2)
            std::this_thread::yield();
        if (read && MarkPOItemReceived(ctx, true))
            ++marked;
    };
    std::thread first(station), second(station);
    first.join();
    second.join();
    QVERIFY(marked >= 1);
    // Each refused station gives one message: none if both calls succeed, one if a single call
    // does. How the race ends varies, but the stock and the item must come out the same.
    QCOMPARE(d.answers.messages().size(), 2 - marked);
    QCOMPARE(d.stock("A"), "15.00/0.00");
    QCOMPARE(d.itemRows(), "1@1r");
}

void TstPurchasing::cancelledNewOrderReleasesItems() {
    Purchasing d;
    d.addCompany();
    d.addProduct("A", "0", "12");
    d.addProduct("B", "0", "3");
    // The new order is stored at once and stays in the thread's buffer, which is where RIDeletePO
    // finds it. The user's cancel is therefore a real deletion.
    QVERIFY(PrimeNewPO(d.ctx));
    const Long poNum = d.orders.rec().PoNum;
    d.addItem(1, poNum, "A", "5");
    d.addItem(2, poNum, "B", "3");
    d.addEvent(1, poNum, 0);

    QCOMPARE(RIDeletePO(d.ctx), RIResult::Done);
    QCOMPARE(d.orderRows(), "");
    QCOMPARE(d.itemRows(), "");
    QCOMPARE(d.eventRows(), "");
    // A goes from 12 to 12 - 5 = 7, keeping what other orders have on order, and B from 3 to 0.
    QCOMPARE(d.stock("A"), "0.00/7.00");
    QCOMPARE(d.stock("B"), "0.00/0.00");
}

// The order's item has a quantity of 4: 10 - 4 = 6, while 3 - 4 stops at 0. A received item is on
// order no longer, so the 10 stays.
void TstPurchasing::deleteOrder_data() {
    QTest::addColumn<QString>("onOrder");
    QTest::addColumn<bool>("received");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lowered") << "10" << false << "6.00";
    QTest::newRow("not below zero") << "3" << false << "0.00";
    QTest::newRow("received item") << "10" << true << "10.00";
}

// The order goes with its items and its events, open and completed; the next order's stay.
void TstPurchasing::deleteOrder() {
    QFETCH(QString, onOrder);
    QFETCH(bool, received);
    QFETCH(QString, expected);
    Purchasing d;
    d.addProduct("C", "0", onOrder);
    d.addOrder(4);
    d.addOrder(5);
    d.addItem(1, 4, "C", "4", received);
    // An item whose part has no product must not hold up the deletion.
    d.addItem(2, 4, "GHOST", "1");
    d.addItem(3, 5, "C", "2");
    d.addEvent(1, 4, 0);
    d.addEvent(2, 4, 1);
    d.addEvent(3, 5, 0);
    d.showOrder(4);

    QCOMPARE(RIDeletePO(d.ctx), RIResult::Done);
    QCOMPARE(d.orderRows(), "5:Open");
    QCOMPARE(d.itemRows(), "3@5");
    QCOMPARE(d.eventRows(), "3@5");
    QCOMPARE(d.stock("C"), "0.00/" + expected);
    QVERIFY(d.answers.messages().isEmpty());
}

void TstPurchasing::deleteFailureChangesNothing() {
    Purchasing d;
    d.addProduct("C", "0", "10");
    d.addOrder(4);
    d.addItem(1, 4, "C", "4");
    d.addEvent(1, 4, 1);
    d.showOrder(4);
    const QString before = dumpTables(d.data.db());

    // The order itself goes last, after its items, their on-order and its events.
    QVERIFY(d.data.db().exec(writeTrap("DELETE", "PO")).status.ok());
    // With the trap on the last step, everything before it has been done and has to be undone.
    // That makes it the strictest place to fail.
    QCOMPARE(RIDeletePO(d.ctx), RIResult::Failed);
    QVERIFY(d.data.db().exec(dropWriteTrap()).status.ok());
    QVERIFY(!d.data.db().inTransaction());
    QCOMPARE(dumpTables(d.data.db()), before);
    QCOMPARE(d.answers.captions(), QStringList{"Delete Operation Error"});

    // The same again with a failure halfway, at the product's count. The order is read anew first,
    // so this deletion doesn't depend on what the failed one left in the buffer.
    QVERIFY(d.data.db().exec(writeTrap("UPDATE", "Products")).status.ok());
    d.showOrder(4);
    QCOMPARE(RIDeletePO(d.ctx), RIResult::Failed);
    QVERIFY(d.data.db().exec(dropWriteTrap()).status.ok());
    QCOMPARE(dumpTables(d.data.db()), before);
}

void TstPurchasing::changedNumberMovesScheduleEvents() {
    Purchasing d;
    d.addOrder(4);
    d.addItem(1, 4, "C", "4");
    d.addEvent(1, 4, 0);
    d.addEvent(2, 4, 1);
    d.addEvent(3, 5, 0);
    d.showOrder(4);
    // Called while the buffer still holds the order as stored, before the edits below.
    RISnapPO(d.ctx);

    d.orders.rec().SHIPAMT = money("5.00");
    QCOMPARE(RIUpdatePO(d.ctx, RICaller::Form), RIResult::Done);
    // A save that keeps the number leaves the events alone.
    QCOMPARE(d.eventRows(), "1@4,2@4,3@5");

    d.orders.rec().PoNum = 9;
    // The second save follows without another snapshot: the first one has to leave things ready
    // for it.
    QCOMPARE(RIUpdatePO(d.ctx, RICaller::Form), RIResult::Done);
    QCOMPARE(d.orderRows(), "9:Open");
    QCOMPARE(d.eventRows(), "1@9,2@9,3@5");
    // The events, open and completed, go along to number 9, but the item keeps number 4. Event 3
    // belongs to another order and stays.
    QCOMPARE(d.itemRows(), "1@4");
}

void TstPurchasing::saveLostToAnotherStation() {
    Purchasing d;
    d.addOrder(4);
    d.addEvent(1, 4, 0);
    d.showOrder(4);
    RISnapPO(d.ctx);
    std::unique_ptr<Database> other = d.data.openStation();
    QVERIFY(other && other->isOpen());
    FileContext otherFiles(*other);
    File<PO> &otherOrders = openedFile<PO>(otherFiles);
    otherOrders.rec().PoNum = 4;
    // The other station reads and saves the order after this thread has read it, so this thread's
    // copy is out of date when it saves.
    QCOMPARE(otherOrders.get(PO::byPoNum), Condition::Ok);
    otherOrders.rec().Vendor = "V2";
    QCOMPARE(otherOrders.put(), Condition::Ok);

    d.orders.rec().PoNum = 9;
    QCOMPARE(RIUpdatePO(d.ctx, RICaller::Form), RIResult::ChangedByOther);
    QCOMPARE(d.answers.captions(), QStringList{"Record Was Not Updated"});
    // The refused save replaces the buffer with the stored order: the typed 9 is gone and the
    // other station's V2 is in. The event wasn't moved either.
    QCOMPARE(d.orders.rec().PoNum, 4);
    QCOMPARE(d.orders.rec().Vendor.str(), "V2");
    QCOMPARE(d.eventRows(), "1@4");

    // The other station's version saves.
    d.orders.rec().SHIPAMT = money("1.00");
    // No new read or snapshot comes before this save; the refusal has already made the buffer
    // current.
    QCOMPARE(RIUpdatePO(d.ctx, RICaller::Form), RIResult::Done);
}

// The item form saves or deletes the item, then keeps the product's on-order count.
void TstPurchasing::itemChangedAndDeleted() {
    Purchasing d;
    d.addProduct("A", "0", "10");
    d.addOrder(1);
    d.addItem(1, 1, "A", "10");
    d.addItem(2, 1, "A", "1");
    d.showItem(1);
    d.items.rec().QTY = money("4");
    QCOMPARE(RIUpdatePOItems(d.ctx, RICaller::Form), RIResult::Done);
    // Called after the save, with the quantity from before it: 10 - 10 + 4 = 4.
    AdjustOnOrderForPOItem(d.ctx, Request::Change, money("10"));
    QCOMPARE(d.stock("A"), "0.00/4.00");

    d.showItem(1);
    QCOMPARE(RIDeletePOItems(d.ctx), RIResult::Done);
    // The stored item is gone, but the buffer still has its part and received flag for this call.
    // The count goes from 4 to 0 although item 2 is still there, as it is moved by the difference
    // and not added up from the items.
    AdjustOnOrderForPOItem(d.ctx, Request::Delete, money("4"));
    QCOMPARE(d.itemRows(), "2@1");
    QCOMPARE(d.stock("A"), "0.00/0.00");
    QVERIFY(d.answers.messages().isEmpty());
}

// Each new order is added at once under the highest number plus 1; a cancelled one frees its
// number again.
void TstPurchasing::newOrdersNumbered() {
    Purchasing d;
    d.addCompany();
    QVERIFY(PrimeNewPO(d.ctx));
    QCOMPARE(d.orders.rec().PoNum, 1);
    // Orders 2 to 7 are added by hand and 5 is deleted, which leaves a gap. The next number is 8,
    // so gaps are not filled.
    for (Long n = 2; n <= 7; ++n)
        d.addOrder(n);
    d.showOrder(5);
    QCOMPARE(RIDeletePO(d.ctx), RIResult::Done);

    QVERIFY(PrimeNewPO(d.ctx));
    // A copy, because showOrder below overwrites the buffer.
    const PORecord added = d.orders.rec();
    QCOMPARE(added.PoNum, 8);
    QCOMPARE(added.Status.str(), "Open");
    QCOMPARE(added.PODATE, DateTime::today());
    QCOMPARE(added.SHIPDATE, 0);
    QCOMPARE(added.SHIPTO.str(), "Our Firm");
    QCOMPARE(added.ADDRESS.str(), "1 Main St");
    QCOMPARE(added.CITYSTZIP.str(), "Springfield, IL 62701");
    QCOMPARE(added.ORDERTOTAL.value(), money("0"));
    // Read back from the file to show that the filled-in address was stored too and isn't just in
    // the buffer.
    d.showOrder(8);
    QCOMPARE(d.orders.rec().CITYSTZIP.str(), "Springfield, IL 62701");

    QCOMPARE(RIDeletePO(d.ctx), RIResult::Done);
    QVERIFY(PrimeNewPO(d.ctx));
    // With 8 deleted the highest number is 7 again, so 8 is given a second time.
    QCOMPARE(d.orders.rec().PoNum, 8);
    QVERIFY(d.answers.messages().isEmpty());
}

void TstPurchasing::noCompanyDefaultsUsesNoNumber() {
    Purchasing d;
    QVERIFY(!PrimeNewPO(d.ctx));
    QCOMPARE(d.answers.captions(), QStringList{"Error"});
    QCOMPARE(d.answers.last().text, "Please set company defaults first");
    QCOMPARE(d.orderRows(), "");

    // With the company in place the first order gets 1: the refused attempt neither stored an
    // order nor used up a number.
    d.addCompany();
    QVERIFY(PrimeNewPO(d.ctx));
    QCOMPARE(d.orders.rec().PoNum, 1);
}

// Three refused adds a round; the user gives up after the second round and nothing is added.
void TstPurchasing::numberingGivenUp() {
    Purchasing d;
    d.addCompany();
    QVERIFY(d.data.db().exec(writeTrap("INSERT", "PO")).status.ok());
    // One answer for each round: Retry starts the second and Cancel ends it, which makes the two
    // messages counted below.
    d.answers.answer(Message::Button::Retry, "Auto Increment Error")
        .answer(Message::Button::Cancel, "Auto Increment Error");
    QVERIFY(!PrimeNewPO(d.ctx));
    QVERIFY(d.data.db().exec(dropWriteTrap()).status.ok());
    QCOMPARE(d.answers.messages().size(), 2);
    QCOMPARE(d.orderRows(), "");
    QVERIFY(PrimeNewPO(d.ctx));
    QCOMPARE(d.orders.rec().PoNum, 1);
}

void TstPurchasing::cityLine_data() {
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << "Springfield"
                           << "IL"
                           << "Springfield, IL 62701";
    // The state always takes two places: the comma is followed by a space, two blanks for the
    // state and another space. A blank city likewise leaves its comma.
    QTest::newRow("blank state") << "Springfield"
                                 << ""
                                 << "Springfield,    62701";
    QTest::newRow("blank city") << ""
                                << "IL"
                                << ", IL 62701";
}

void TstPurchasing::cityLine() {
    QFETCH(QString, city);
    QFETCH(QString, state);
    QFETCH(QString, expected);
    Purchasing d;
    d.addCompany(city, state);
    QVERIFY(PrimeNewPO(d.ctx));
    QCOMPARE(d.orders.rec().CITYSTZIP.str(), expected);
}

void TstPurchasing::newItemsNumberedOverTheWholeFile() {
    Purchasing d;
    d.addOrder(1);
    d.addOrder(2);
    d.showOrder(2);
    d.items.clear();
    // The order number comes from the order in the thread's buffer, here 2. In an empty file the
    // first item gets 1.
    QVERIFY(PrimeNewPOItem(d.ctx));
    QCOMPARE(d.items.rec().PoiNum, 1);

    // Item 6 belongs to order 1, yet the next item of order 2 becomes 7: numbers run over all
    // orders and not within one.
    d.addItem(6, 1, "A", "1");
    d.items.clear();
    QVERIFY(PrimeNewPOItem(d.ctx));
    const POItemsRecord added = d.items.rec();
    QCOMPARE(added.PoiNum, 7);
    QCOMPARE(added.PoNum, 2);
    QCOMPARE(added.QTY.value(), money("1"));
    QCOMPARE(added.RECEIVED, 0);
    // Item 7 is in the file already, so priming stores the item and doesn't just fill the buffer.
    QCOMPARE(d.itemRows(), "1@2,6@1,7@2");
}

void TstPurchasing::fillFromVendorProduct_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("venPartNum");
    QTest::addColumn<QString>("cost");
    // The order is V1's. V1 carries A, so its part number is filled in, and the product's cost of
    // 4.1250 is rounded half up to 4.13. B is carried by V2 alone: it gets no vendor part number
    // but still the product's cost.
    QTest::newRow("carried by the vendor") << "A"
                                           << "V-A"
                                           << "4.13";
    QTest::newRow("not carried") << "B"
                                 << ""
                                 << "0.50";
    QTest::newRow("no product") << "NONE"
                                << ""
                                << "0.00";
    QTest::newRow("blank part") << ""
                                << ""
                                << "0.00";
}

void TstPurchasing::fillFromVendorProduct() {
    QFETCH(QString, part);
    QFETCH(QString, venPartNum);
    QFETCH(QString, cost);
    Purchasing d;
    d.addProduct("A", "0", "0", "4.1250");
    d.addProduct("B", "0", "0", "0.5000");
    auto &vp = d.file<VenProds>();
    for (const auto &[id, vendor, p] : {std::tuple{1, "V1", "A"}, std::tuple{2, "V2", "B"}}) {
        vp.clear();
        vp.rec().VPRId = id;
        vp.rec().Vendor = vendor;
        vp.rec().PartNum = p;
        vp.rec().VenPartNum = QString("V-") + p;
        QCOMPARE(vp.add(), Condition::Ok);
    }
    d.addOrder(1);
    d.showOrder(1);
    d.items.clear();
    // Left over from an earlier part. The rows that expect a blank number or 0.00 prove that these
    // are overwritten even when nothing is found.
    d.items.rec().VenPartNum = "stale";
    d.items.rec().Cost = money("9.99");
    d.items.rec().PartNum = part;

    FillPOItemFromVendorProduct(d.ctx);
    QCOMPARE(d.items.rec().VenPartNum.str(), venPartNum);
    QCOMPARE(d.items.rec().Cost.value(), money(cost));
}

void TstPurchasing::orderTotal() {
    Purchasing d;
    d.addOrder(1);
    d.addOrder(2);
    d.addItem(1, 1, "A", "3", false, "2.50");
    d.addItem(2, 1, "B", "2", false, "10.00");
    d.addItem(3, 2, "B", "1", false, "99.00");
    d.showOrder(1);
    d.orders.rec().SHIPAMT = money("5.00");
    // 3 x 2.50 + 2 x 10.00 + 5.00 = 32.50, with the shipping taken from the buffer before it is
    // saved and order 2's item left out. The result tells whether the total changed, so the second
    // call returns false.
    QVERIFY(refreshPOTotal(d.ctx));
    QCOMPARE(d.orders.rec().ORDERTOTAL.value(), money("32.50"));
    QVERIFY(!refreshPOTotal(d.ctx));

    QCOMPARE(poLineCost(money("3"), money("0.33")), money("0.99"));
    // 0.5 x 0.05 = 0.025, which rounds half up to 0.03.
    QCOMPARE(poLineCost(money("0.5"), money("0.05")), money("0.03"));
}

void TstPurchasing::orderNeedsAnExistingVendor() {
    Purchasing d;
    auto &v = d.file<Vendors>();
    v.clear();
    v.rec().Name = "Acme Supply";
    QCOMPARE(v.add(), Condition::Ok);
    d.orders.clear();
    // The stored name is in mixed case, so this shows that case doesn't matter in the lookup.
    d.orders.rec().Vendor = "acme supply";
    QVERIFY(POVendorExists(d.ctx));
    QVERIFY(d.answers.messages().isEmpty());
    // An unknown vendor and a blank one are both refused, with an error for each.
    for (const QString &vendor : {QString("Nobody"), QString()}) {
        d.orders.rec().Vendor = vendor;
        QVERIFY(!POVendorExists(d.ctx));
    }
    QCOMPARE(d.answers.captions(), (QStringList{"Error", "Error"}));
}

// Both telephone numbers as the print's columns place them.
const QString ourPhones = "(217)555-0100         (217)555-0101";
const QString theirPhones = "(309)555-0100         (309)555-0199";

void TstPurchasing::printedLetterhead_data() {
    QTest::addColumn<QString>("switches"); // N name, A address, P phone, E e-mail
    QTest::addColumn<QString>("add2");
    QTest::addColumn<QString>("zip");
    QTest::addColumn<QString>("fax");
    QTest::addColumn<QStringList>("expected");
    const QString fax = "FAX: (217)555-0102";
    const QString modem = "MODEM: (217)555-0103";
    const QString email = "eMail: info@ourfirm.example";
    const QString city = "Springfield, IL 62701";
    // The letterhead is six lines long in every case. Name, address, city, telephones, fax and
    // modem fill it here, so the e-mail address finds no room.
    QTest::newRow("all, no second address")
        << "NAPE"
        << ""
        << "62701"
        << "(217)555-0102" << QStringList{"Our Firm", "12 Main St", city, ourPhones, fax, modem};
    // The second address line moves the rest down by one, and the modem falls out as well. The ZIP
    // code is printed whole here, unlike in the vendor block.
    QTest::newRow("all, second address")
        << "NAPE"
        << "Suite 4"
        << "62701-1234"
        << "(217)555-0102"
        << QStringList{"Our Firm", "12 Main St", "Suite 4", "Springfield, IL 62701-1234",
                       ourPhones,  fax};
    // A blank fax leaves no gap: the modem moves up into its line.
    QTest::newRow("no fax") << "NAPE"
                            << "Suite 4"
                            << "62701"
                            << "" << QStringList{"Our Firm", "12 Main St", "Suite 4",
                                                 city,       ourPhones,    modem};
    // The name's switch governs the whole letterhead: without it the other three print nothing.
    QTest::newRow("name off") << "APE"
                              << ""
                              << "62701"
                              << "(217)555-0102" << QStringList{"", "", "", "", "", ""};
    // Two lines stay blank below the name even though a second address is set, so the telephones
    // still start on the fourth line.
    QTest::newRow("address off keeps its lines")
        << "NPE"
        << "Suite 4"
        << "62701"
        << "(217)555-0102" << QStringList{"Our Firm", "", "", ourPhones, fax, modem};
    QTest::newRow("phone off: no fax or modem, e-mail moves up")
        << "NAE"
        << ""
        << "62701"
        << "(217)555-0102" << QStringList{"Our Firm", "12 Main St", city, email, "", ""};
    QTest::newRow("name and e-mail")
        << "NE"
        << ""
        << "62701"
        << "(217)555-0102" << QStringList{"Our Firm", "", "", email, "", ""};
}

void TstPurchasing::printedLetterhead() {
    QFETCH(QString, switches);
    QFETCH(QString, add2);
    QFETCH(QString, zip);
    QFETCH(QString, fax);
    QFETCH(QStringList, expected);
    DefaultsRecord def;
    def.COMPANYNAME = "Our Firm";
    def.ADD1 = "12 Main St";
    def.ADD2 = add2;
    def.CITY = "Springfield";
    def.STATE = "IL";
    def.ZIPCODE = zip;
    def.PHONE1 = "(217)555-0100";
    def.PHONE2 = "(217)555-0101";
    def.FAX = fax;
    def.MODEM = "(217)555-0103";
    def.EMAIL = "info@ourfirm.example";
    def.PRINTNAME = switches.contains(u'N');
    def.PRINTADDRESS = switches.contains(u'A');
    def.PRINTPHONE = switches.contains(u'P');
    def.PRINTEMAIL = switches.contains(u'E');
    QCOMPARE(poLetterhead(def), expected);
}

void TstPurchasing::printedVendorBlock_data() {
    QTest::addColumn<bool>("company");
    QTest::addColumn<QString>("add2");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<QStringList>("expected");
    const QString city = "Peoria, IL 61602";
    // The vendor block has five lines in every case. Name, two address lines, city and attention
    // line fill it, and the telephones come last.
    QTest::newRow("company, second address: telephones dropped")
        << true << "Unit 7"
        << "Ann"
        << "Lee" << QStringList{"Acme Supply", "40 Mill Rd", "Unit 7", city, "ATTN: Ann Lee"};
    QTest::newRow("company") << true << ""
                             << "Ann"
                             << "Lee"
                             << QStringList{"Acme Supply", "40 Mill Rd", city, "ATTN: Ann Lee",
                                            theirPhones};
    // The contact's names are set here too, but the attention line is printed for a company only.
    // The unused line at the end is left blank.
    QTest::newRow("person") << false << ""
                            << "Ann"
                            << "Lee"
                            << QStringList{"Acme Supply", "40 Mill Rd", city, theirPhones, ""};
    QTest::newRow("person, second address")
        << false << "Unit 7"
        << "Ann"
        << "Lee" << QStringList{"Acme Supply", "40 Mill Rd", "Unit 7", city, theirPhones};
    // The line is cut at 35 characters: "ATTN: " takes 6, the first name 15, the space 1, and 13
    // are left for the last name.
    QTest::newRow("long attention line cut")
        << true << ""
        << "Bartholomew-Jon"
        << "Lee-Hargreaves-Smith"
        << QStringList{"Acme Supply", "40 Mill Rd", city, "ATTN: Bartholomew-Jon Lee-Hargreave",
                       theirPhones};
}

void TstPurchasing::printedVendorBlock() {
    QFETCH(bool, company);
    QFETCH(QString, add2);
    QFETCH(QString, firstName);
    QFETCH(QString, lastName);
    QFETCH(QStringList, expected);
    PORecord order;
    order.Vendor = "Acme Supply";
    order.SHIPTO = "Our Firm";
    order.ADDRESS = "12 Main St";
    order.CITYSTZIP = "Springfield, IL 62701";
    VendorsRecord ven;
    // Spelled differently from the order's vendor on purpose: the expected first line shows that
    // the name is printed as the order has it.
    ven.Name = "ACME SUPPLY";
    ven.COMPANY = company;
    ven.FirstName = firstName;
    ven.LastName = lastName;
    ven.ADD1 = "40 Mill Rd";
    ven.ADD2 = add2;
    ven.CITY = "Peoria";
    ven.STATE = "IL";
    ven.ZIPCODE = "61602-1234";
    ven.PHONE1 = "(309)555-0100";
    ven.PHONE2 = "(309)555-0199";
    const POAddressBlock block = BuildVendorAddressBlock(order, ven);
    QCOMPARE(block.vendor, expected);
    // The ship-to lines come from the order's own fields, so they are the same for every row.
    QCOMPARE(block.shipTo, (QStringList{"Our Firm", "12 Main St", "Springfield, IL 62701"}));
}

// Runs without a GUI application; the messages the rules give go to the scripted answerer, so no
// window is needed.
QTEST_GUILESS_MAIN(TstPurchasing)
#include "tst_purchasing.moc"
