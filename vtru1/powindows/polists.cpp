// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/powindows/poitems.h"
#include "vtru1/powindows/powindows.h"

#include "vtrgl/records/records.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtru1/purchasing/porules.h"
#include "vtru1/tr.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;
using namespace vtrgl;

namespace vtru1 {

namespace {

using Compare = Filter::Compare;
using B = ListDescription::Button;

// Lists purchase orders in two windows, one for working on open orders and one for receiving, and
// opens a third that marks the items of one order as received. Each procedure fills a description
// with tabs, columns and buttons and awaits runList or runForm. The button actions take no order
// or item as an argument: they use the record in the thread's buffers, so the highlighted row has
// to be there when they run. The status of an order is settled after the item window has closed.
const QString money = u"n$-13.2"_s;

// The orders of one status; the keys that begin with the status start in its range.
ListSortOrderOf<PO> ofStatus(ThreadContext &ctx, const QString &tab, PO::Key key,
                             const QString &status, LocatorKind locator) {
    // The status is copied into both lambdas, which run after this call has returned. With "Open",
    // the filter admits only open orders and the priming puts "Open" into the buffer, so that a
    // search by key starts among them.
    return ListSortOrderOf<PO>{.tab = tab, .key = key, .locator = locator}
        .filtered([status] { return Filter().where(POH::Status, Compare::Equal, status); })
        .primed([&ctx, status] { ctx.file<PO>().rec().Status = status; });
}

ListColumnOf<PO> column(const QString &title, FieldOf<PO> field, int width,
                        const QString &picture = {}) {
    return {.title = title, .field = field, .width = width, .picture = picture};
}

QCoro::Task<> receiveEntireOrder(ThreadContext &ctx) {
    using Button = Message::Button;
    // No is passed as the default answer, because receiving a whole order changes the inventory
    // and should need a deliberate Yes.
    const int answer =
        message(Tr::tr("ARE YOU SURE"),
                Tr::tr("If you proceed, all items in this order not already received will be "
                       "put into inventory and the PO will be closed."),
                Message::Icon::Question, Button::Yes | Button::No, Button::No);
    // Any answer but Yes leaves the order and the inventory untouched.
    if (answer == int(Button::Yes)) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        static_cast<void>(ReceiveEntirePO(ctx));
        QGuiApplication::restoreOverrideCursor();
    }
    // Set on both paths, so the list gets the same response whether the order was received or the
    // question declined.
    ctx.setResponse(Response::Cancelled);
    // Nothing is awaited in this function, so this statement is what makes it a coroutine; without
    // it the body would have to return a Task itself, the type a button's action has.
    co_return;
}

QCoro::Task<> printHighlighted(ThreadContext &ctx) {
    // The number is passed by value, which matters because the report clears the PO buffer before
    // it loads the order again.
    co_await PurchaseOrderReport(ctx, ctx.file<PO>().rec().PoNum);
    ctx.setResponse(Response::Cancelled);
}

// Marks the highlighted item received, or takes it back.
void markHighlighted(UpdateForm &form) {
    ListPanel &items = *form.panels().front();
    // The item is read again first, so that the switch below goes by its stored state and not by
    // what the list showed. If it cannot be read, nothing is marked.
    if (!items.controller().reReadHighlighted())
        return;
    ThreadContext &ctx = form.context();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // One button does both: an item with RECEIVED at 0 passes true and is marked, one with 1
    // passes false and is taken back.
    static_cast<void>(MarkPOItemReceived(ctx, ctx.file<POItems>().rec().RECEIVED == 0));
    QGuiApplication::restoreOverrideCursor();
    // The X column is computed from the row, so the list has to be read again to show the new
    // mark.
    items.refresh();
}

ListDescriptionOf<POItems> receivedItems(ThreadContext &ctx) {
    auto d = ListDescription::of<POItems>(u"ReceivePOItemsList"_s);
    d.setSortOrders({itemsOfTheOrder(ctx)});
    d.setColumns(
        {{.title = Tr::tr("Part#"), .field = POI::PartNum, .width = 20},
         {.title = Tr::tr("X"),
          .width = 2,
          .compute =
              [](const POItemsRecord &item) { return item.RECEIVED != 0 ? u"X"_s : QString(); }},
         {.title = Tr::tr("Vendor Part#"), .field = POI::VenPartNum, .width = 20},
         {.title = Tr::tr("Qty"), .field = POI::QTY, .width = 13, .picture = u"n-13.2"_s},
         {.title = Tr::tr("Cost"), .field = POI::Cost, .width = 13, .picture = money},
         {.title = Tr::tr("Line Cost"), .field = POI::LINECOST, .width = 13, .picture = money}});
    // The X column computes its text from RECEIVED without naming it as its field, so the field is
    // carried along for the computation to find.
    d.setCarried({POI::PoiNum, POI::PoNum, POI::RECEIVED});
    // No item is added or removed here: the one button marks.
    d.hiddenButtons = {B::Insert, B::Delete};
    d.changeText = Tr::tr("&Mark / UnMark");
    return d;
}

} // namespace

QCoro::Task<> BrowseNewPOs(ThreadContext &ctx) {
    const QString open = u"Open"_s;
    auto d = ListDescription::of<PO>(BrowseNewPOsLauncher);
    d.title = Tr::tr("Purchase Order List");
    d.minimumSize = {380, 170};
    // The PO# key does not begin with the status, so the first tab relies on the filter alone. The
    // vendor and date tabs use keys that do, and prime the status as well.
    d.setSortOrders(
        {ListSortOrderOf<PO>{
             .tab = Tr::tr("by &PO#"), .key = PO::byPoNum, .locator = LocatorKind::Incremental}
             .filtered([open] { return Filter().where(POH::Status, Compare::Equal, open); }),
         // Typing a letter steps to the next vendor that begins with it.
         ofStatus(ctx, Tr::tr("by &Vendor"), PO::byStatVendor, open, LocatorKind::Step),
         ofStatus(ctx, Tr::tr("by &Date"), PO::byStatusDate, open, LocatorKind::Incremental)});
    d.setColumns({column(Tr::tr("PO#"), POH::PoNum, 10, u"n_10"_s),
                  column(Tr::tr("Status"), POH::Status, 6),
                  column(Tr::tr("Vendor"), POH::Vendor, 35),
                  column(Tr::tr("PO Date"), POH::PODATE, 10, u"d2"_s),
                  column(Tr::tr("Ship Date"), POH::SHIPDATE, 10, u"d2"_s),
                  column(Tr::tr("Total"), POH::ORDERTOTAL, 13, money)});
    // No button is hidden in this list, so adding, changing and deleting an order all go through
    // POForm, which also prints an order added or changed.
    d.form = POForm;
    co_await runList(ctx, d);
}

QCoro::Task<> BrowsePOs(ThreadContext &ctx) {
    const QString open = u"Open"_s;
    const QString closed = u"Closed"_s;
    constexpr auto incremental = LocatorKind::Incremental;
    auto d = ListDescription::of<PO>(BrowsePOsLauncher);
    // No column shows items or products. They are opened for the action that receives a whole
    // order, which runs straight from this list and opens no files itself.
    d.file = [](FileUse &files) -> RecordFile & {
        files.use<POItems>();
        files.use<Products>();
        return files.use<PO>();
    };
    d.title = Tr::tr("Receive Purchase Order");
    d.minimumSize = {400, 170};
    // The first four tabs each hold one status; the last two have no filter and list orders of any
    // status.
    d.setSortOrders(
        {ofStatus(ctx, Tr::tr("Open by Vendor"), PO::byStatVendor, open, incremental),
         ofStatus(ctx, Tr::tr("Closed by Vendor"), PO::byStatVendor, closed, incremental),
         ofStatus(ctx, Tr::tr("Open by Date"), PO::byStatusDate, open, incremental),
         ofStatus(ctx, Tr::tr("Closed by Date"), PO::byStatusDate, closed, incremental),
         {.tab = Tr::tr("All by Vendor"), .key = PO::byVendor, .locator = incremental},
         {.tab = Tr::tr("by PO#"), .key = PO::byPoNum, .locator = incremental}});
    d.setColumns({column(Tr::tr("PO#"), POH::PoNum, 10, u"n_10"_s),
                  column(Tr::tr("Status"), POH::Status, 6),
                  column(Tr::tr("Vendor"), POH::Vendor, 35),
                  column(Tr::tr("PO Date"), POH::PODATE, 10, u"d2"_s),
                  column(Tr::tr("Ship Date"), POH::SHIPDATE, 10, u"d2"_s),
                  column(Tr::tr("Shipping"), POH::SHIPAMT, 13, money),
                  column(Tr::tr("Total"), POH::ORDERTOTAL, 13, money)});
    // Orders are added in their own form and deleted from the list of open orders.
    d.hiddenButtons = {B::Insert, B::Delete};
    d.changeText = Tr::tr("Re&ceive Individual Items or Change Dates");
    d.form = ReceivePOItems;
    // Both actions use the order in the PO buffer without checking that there is one, so they are
    // tied to a highlighted row.
    d.buttons = {{.text = Tr::tr("&Receive Entire Order into Inventory"),
                  .action = receiveEntireOrder,
                  .needsRow = true},
                 {.text = Tr::tr("&Print PO"), .action = printHighlighted, .needsRow = true}};
    co_await runList(ctx, d);
}

QCoro::Task<> ReceivePOItems(ThreadContext &ctx) {
    // The form's field setup refers to this list by reference, so it is kept here until the form
    // has ended.
    const ListDescriptionOf<POItems> items = receivedItems(ctx);
    auto d = FormDescription::of<PO>(u"ReceivePOItems"_s);
    d.useFiles = [](FileUse &files) -> RecordFile & {
        RecordFile &own = files.use<PO>();
        files.use<POItems>();
        files.use<Products>();
        return own;
    };
    d.insertCaption = Tr::tr("Receive PO Items");
    d.changeCaption = d.insertCaption;
    d.minimumSize = {400, 160};
    // The order's own fields are only displayed. Marks are stored at once by the list's button, so
    // there is nothing to save and the cancel button reads Close.
    d.viewOnly = true;
    d.cancelText = Tr::tr("Close");
    // The receive and the delete button of the list open the same window.
    d.chooseRequest = [](ThreadContext &, RecordFile &) -> std::optional<Request> {
        return Request::Change;
    };
    d.setFields([&items](FormFields<PO> &f) {
        f.row([&] {
            f.display(POH::PoNum, Tr::tr("PO#:"), u"n_10"_s);
            f.display(POH::Vendor, Tr::tr("Vendor:"));
        });
        f.row([&] {
            f.display(POH::PODATE, Tr::tr("PO Date:"), u"d2"_s);
            f.display(POH::ORDERTOTAL, Tr::tr("Order Total:"), money);
        });
        // The item list has no form of its own; its button marks the highlighted item, and the
        // request that comes with it is ignored.
        f.list(items).onButton([](UpdateForm &form, Request) { markHighlighted(form); });
    });
    co_await runForm(ctx, d);
    // Has to wait until the window has closed, as any item may be marked or unmarked before that.
    // It runs however the window was left.
    SetPOStatusOnClose(ctx);
    ctx.setResponse(Response::Cancelled);
}

} // namespace vtru1
