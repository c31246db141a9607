// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/powindows/poitems.h"
#include "vtru1/powindows/powindows.h"

#include "vtrgl/core/picture.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrgl/ui/master/vendors.h"
#include "vtru1/purchasing/pointegrity.h"
#include "vtru1/purchasing/porules.h"
#include "vtru1/tr.h"

#include <QApplication>
#include <QGuiApplication>

using namespace Qt::StringLiterals;
using namespace vtrgl;

namespace vtru1 {

// Runs the purchase order form, the form for one item of the order, and the list that picks a part
// from the order's vendor. The form procedures build a description and hand it to runForm;
// NewPOForm and POForm share one path, which also prints after a completed insert or change. The
// parts meet in the thread's record buffers: the number in the PO buffer selects the items and its
// vendor filters the part list, so the order has to be current there first. UpdatePOItems adjusts
// the quantity on order only after its form has completed.
ListSortOrderOf<POItems> itemsOfTheOrder(ThreadContext &ctx) {
    // The number is read from the PO buffer when the filter or the priming runs, not when the sort
    // order is built, so the list follows the order that is current at that moment.
    const auto poNum = [&ctx] { return ctx.file<PO>().rec().PoNum; };
    ListSortOrderOf<POItems> order{
        .key = POItems::byPoNum, .locator = LocatorKind::None, .thumbStops = false};
    order.filtered([poNum] { return Filter().where(POI::PoNum, Filter::Compare::Equal, poNum()); })
        .primed([&ctx, poNum] { ctx.file<POItems>().rec().PoNum = poNum(); });
    return order;
}

namespace {

using Compare = Filter::Compare;

const QString money = u"n$-13.2"_s;

bool companyDefaultsRead(ThreadContext &ctx) {
    // A result of 0 means the defaults were read. Any other value stays in rcLong, the user is
    // told, and the form's entry check gets false.
    ctx.rcLong = GETCOMPANYDEFAULTS(ctx, 1);
    if (ctx.rcLong == 0)
        return true;
    message(Tr::tr("Error"), Tr::tr("Please set company defaults first"));
    return false;
}

// The total follows the items and the shipping; only a total that moved is shown again.
void showTotal(UpdateForm &form) {
    if (refreshPOTotal(form.context()))
        form.redisplay(POH::ORDERTOTAL);
}

// A quantity or cost below 0 is refused as 0; the line cost follows either way.
bool notBelowZero(UpdateForm &form, Dec13_2 POItemsRecord::*field, const FieldRef &shown) {
    auto &item = form.record<POItems>();
    bool accepted = true;
    // Only values strictly below zero are refused. A quantity of -3.00 becomes 0.00, is shown
    // again with a beep, and the caller gets false; 0.00 itself passes.
    if ((item.*field).value() < Decimal::fromScaled(0, 2)) {
        item.*field = Decimal::fromScaled(0, 2);
        form.redisplay(shown);
        QApplication::beep();
        accepted = false;
    }
    // Worked out after the correction, so that a refused value gives the line cost of 0.00 and not
    // that of the negative number.
    item.LINECOST = poLineCost(item.QTY, item.Cost);
    form.redisplay(POI::LINECOST);
    return accepted;
}

// The items of the order in the form: the rows of its number, each changed through
// UpdatePOItems.
ListDescriptionOf<POItems> itemList(ThreadContext &ctx) {
    auto d = ListDescription::of<POItems>(u"POItemsList"_s);
    d.setSortOrders({itemsOfTheOrder(ctx)});
    d.setColumns(
        {{.title = Tr::tr("Part#"), .field = POI::PartNum, .width = 20},
         {.title = Tr::tr("Qty"), .field = POI::QTY, .width = 13, .picture = u"n-13.2"_s},
         {.title = Tr::tr("Cost"), .field = POI::Cost, .width = 13, .picture = money},
         {.title = Tr::tr("Line Cost"), .field = POI::LINECOST, .width = 13, .picture = money}});
    // Neither number has a column, so the list is told to carry them: PoiNum is the number key of
    // the item form, and PoNum is what ties the row to its order.
    d.setCarried({POI::PoiNum, POI::PoNum});
    d.form = UpdatePOItems;
    return d;
}

// One form class for NewPOForm and POForm: each procedure has its own INI section and its
// own ditto record, named by `procedure`.
FormDescriptionOf<PO> poForm(const QString &procedure, const ListDescription &items) {
    auto d = FormDescription::of<PO>(procedure);
    // PO is returned as the form's own file. Vendors serves the vendor lookup and POItems the item
    // list on the second tab.
    d.useFiles = [](FileUse &files) -> RecordFile & {
        RecordFile &own = files.use<PO>();
        files.use<Defaults>();
        files.use<POItems>();
        files.use<Products>();
        files.use<Vendors>();
        return own;
    };
    d.insertCaption = Tr::tr("Adding a PO Record");
    d.changeCaption = Tr::tr("Changing a PO Record");
    d.minimumSize = {300, 200};
    d.okText = Tr::tr("Save and Print");
    d.cancelText = Tr::tr("Cancel");
    d.entryCheck = companyDefaultsRead;
    d.riSnap = RISnapPO;
    d.riUpdate = RIUpdatePO;
    d.riDelete = RIDeletePO;
    d.setNumberKey(PO::byPoNum);
    d.addNumbered = PrimeNewPO;
    // A new order left unsaved goes with its items, their quantities off order again; when
    // that fails the order stays open in its form rather than half there.
    d.takeBack = [](ThreadContext &ctx) { return RIDeletePO(ctx) == RIResult::Done; };
    // The total is worked out once more just before the save, so the stored order agrees with its
    // items and shipping. Its result is dropped because nothing is redisplayed here; the vendor
    // check alone decides whether the save goes on.
    d.beforeSave = [](ThreadContext &ctx) {
        refreshPOTotal(ctx);
        return POVendorExists(ctx);
    };
    d.setCheckedKeys({{.key = PO::byPoNum, .text = Tr::tr("by PO#")}});
    // The item list is captured by reference, so it has to outlive the description. runPOForm
    // holds both as locals until the form has ended.
    d.setFields([&items](FormFields<PO> &f) {
        f.tab(Tr::tr("&General"));
        f.display(POH::PoNum, Tr::tr("PO#:"), u"n_10"_s);
        f.lookup(POH::Vendor, Tr::tr("Vendor:"))
            .over(LookupSource::of(VEN::Name, Vendors::byName, VendorBrowse))
            .required();
        f.row([&] {
            f.date(POH::PODATE, Tr::tr("PO Date:")).calendar(Tr::tr("Select Date for PO"));
            f.date(POH::SHIPDATE, Tr::tr("Ship Date:")).calendar(Tr::tr("Select Ship Date for PO"));
        });
        f.row([&] {
            f.number(POH::SHIPAMT, Tr::tr("Shipping:"), money)
                .hint(Tr::tr("Shipping Charges"))
                .onAccept([](UpdateForm &form) {
                    showTotal(form);
                    return true;
                });
            f.display(POH::ORDERTOTAL, Tr::tr("Total:"), money);
        });
        f.text(POH::SHIPTO, Tr::tr("Ship To:"));
        f.text(POH::ADDRESS, Tr::tr("Address:"));
        f.text(POH::CITYSTZIP, Tr::tr("City St Zip:"));
        // Tab leaves the comments for the items on the second tab. This relies on the item list
        // being the first list panel of the form.
        f.memo(POH::Comments, Tr::tr("Comments:")).onKey(Qt::Key_Tab, [](UpdateForm &form) {
            form.panels().front()->select();
        });

        f.tab(Tr::tr("&POItems"));
        // A refresh of the list can follow a changed item, so the total on the General tab is
        // brought up to date with it.
        f.list(items).onRefresh(showTotal);
    });
    return d;
}

QCoro::Task<> runPOForm(ThreadContext &ctx, const QString &procedure) {
    const ListDescriptionOf<POItems> items = itemList(ctx);
    const FormDescriptionOf<PO> form = poForm(procedure, items);
    // Taken before the form runs, so the test below goes by what the caller asked for, whatever
    // the context holds afterwards.
    const Request request = ctx.request();
    co_await runForm(ctx, form);
    // A cancelled form and a completed delete both end here; only an order that was added or
    // changed is printed.
    if (ctx.response() != Response::Completed ||
        (request != Request::Insert && request != Request::Change))
        co_return;
    // Printed whatever the preview does; the order is saved already.
    const Long poNum = ctx.file<PO>().rec().PoNum;
    // The report clears the PO buffer and loads the order again by its number, which is why the
    // number was copied out first.
    co_await PurchaseOrderReport(ctx, poNum);
    // Set again after the report, so the caller learns how the form ended and not what the preview
    // left in the context.
    ctx.setResponse(Response::Completed);
}

// What one call of UpdatePOItems keeps besides its record.
struct ItemFormCall {
    // The part whose vendor row and cost the item took last: the accept-all pass accepts the
    // part again, and must not undo a cost typed since.
    QString filledPart;
};

// The field handlers hold ctx and call by reference, so the description may be used only while
// both are alive. UpdatePOItems keeps them for the whole run of the form.
FormDescriptionOf<POItems> itemForm(ThreadContext &ctx, ItemFormCall &call) {
    auto d = FormDescription::of<POItems>(u"UpdatePOItems"_s);
    d.useFiles = [](FileUse &files) -> RecordFile & {
        RecordFile &own = files.use<POItems>();
        files.use<PO>();
        files.use<Products>();
        files.use<VenProds>();
        return own;
    };
    d.insertCaption = Tr::tr("Adding a POItems Record");
    d.changeCaption = Tr::tr("Changing a POItems Record");
    d.minimumSize = {220, 110};
    d.setNumberKey(POItems::byPoiNum);
    d.addNumbered = PrimeNewPOItem;
    d.riUpdate = RIUpdatePOItems;
    d.riDelete = RIDeletePOItems;
    // The line cost is derived again from the final quantity and cost, so the saved row is
    // consistent even if a field's own handler did not run last. POItemQuantityKept then decides
    // whether the save goes on.
    d.beforeSave = [](ThreadContext &c) {
        auto &item = c.file<POItems>().rec();
        item.LINECOST = poLineCost(item.QTY, item.Cost);
        return POItemQuantityKept(c);
    };
    d.setCheckedKeys({{.key = POItems::byPoiNum, .text = u"POI:byPoiNum"_s}});
    d.setFields([&ctx, &call](FormFields<POItems> &f) {
        const auto inserting = [](UpdateForm &form) {
            return form.controller().request() == Request::Insert;
        };
        f.display(POI::PoNum, Tr::tr("PO#:"), u"n_10"_s);
        // The lookup accepts only parts of the vendor in the PO buffer, the same restriction
        // POItemLookup puts on its rows. The part can be chosen only while inserting; on a change
        // it stays as it is.
        f.lookup(POI::PartNum, Tr::tr("Part Num:"))
            .over(LookupSource::of(VPR::PartNum, VenProds::byVendorPartNum, POItemLookup)
                      .filtered([&ctx] {
                          return Filter().where(VPR::Vendor, Compare::Equal,
                                                ctx.file<PO>().rec().Vendor.str());
                      }))
            .enabledWhen(inserting)
            .onAccept([&call, inserting](UpdateForm &form) {
                auto &item = form.record<POItems>();
                // If part A1 brought a cost of 5.00 and the user typed 4.50 over it, accepting A1
                // again stops here and 4.50 stays. Choosing B2 differs from the part noted, so the
                // item is filled anew.
                if (!inserting(form) || item.PartNum.str() == call.filledPart)
                    return true;
                call.filledPart = item.PartNum.str();
                FillPOItemFromVendorProduct(form.context());
                // Has to follow the fill, which may have replaced the cost this is worked out
                // from. The changed fields are then shown again, because the fill works on the
                // record and not on the screen.
                item.LINECOST = poLineCost(item.QTY, item.Cost);
                for (const FieldRef &field :
                     {FieldRef(POI::VenPartNum), FieldRef(POI::Cost), FieldRef(POI::LINECOST)})
                    form.redisplay(field);
                return true;
            });
        f.number(POI::QTY, Tr::tr("Qty:"), u"n-13.2"_s).onAccept([](UpdateForm &form) {
            return notBelowZero(form, &POItemsRecord::QTY, POI::QTY);
        });
        f.number(POI::Cost, Tr::tr("x  Cost:"), u"n$-13.2"_s).onAccept([](UpdateForm &form) {
            return notBelowZero(form, &POItemsRecord::Cost, POI::Cost);
        });
        f.display(POI::LINECOST, Tr::tr("=  Line Cost:"), money);
    });
    return d;
}

} // namespace

QCoro::Task<> NewPOForm(ThreadContext &ctx) {
    // Set here whatever the caller asked for, so this entry can only add an order.
    ctx.setRequest(Request::Insert);
    co_await runPOForm(ctx, NewPOFormLauncher.procedureName());
}

// Keeps the caller's request, so the order list can add, change and delete through this one
// procedure.
QCoro::Task<> POForm(ThreadContext &ctx) {
    co_await runPOForm(ctx, u"POForm"_s);
}

QCoro::Task<> UpdatePOItems(ThreadContext &ctx) {
    // The files are held for the whole call: the item is copied before the form opens, and the
    // adjustment after it still works on these buffers.
    FileUse files(ctx);
    File<POItems> &items = files.use<POItems>();
    files.use<Products>();
    // If the files cannot be opened, the caller sees a cancelled call with no request pending, and
    // no quantity is adjusted.
    if (!files.ok()) {
        ctx.setRequest(Request::None);
        ctx.setResponse(Response::Cancelled);
        co_return;
    }
    const Request request = ctx.request();
    // The item as the list handed it over: the quantity it had, and for a delete what goes.
    const POItemsRecord handed = items.rec();
    // An insert had nothing on order before, so its old quantity is 0.00 even if the buffer holds
    // a number. For a change from 5.00 to 8.00 this is 5.00, while the buffer holds 8.00 once the
    // form is done.
    const Decimal oldQty =
        request == Request::Insert ? Decimal::fromScaled(0, 2) : handed.QTY.value();
    ItemFormCall call;
    const FormDescriptionOf<POItems> form = itemForm(ctx, call);
    co_await runForm(ctx, form);
    // A form that was not completed stored nothing, so the quantity on order must stay as it was.
    if (ctx.response() != Response::Completed)
        co_return;
    // The adjustment gets no item as an argument and works from the buffer, so after a delete the
    // removed item has to be put back there first.
    if (request == Request::Delete)
        items.rec() = handed;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    AdjustOnOrderForPOItem(ctx, request, oldQty);
    QGuiApplication::restoreOverrideCursor();
    ctx.setResponse(Response::Completed);
}

QCoro::Task<> POItemLookup(ThreadContext &ctx) {
    const auto vendor = [&ctx] { return ctx.file<PO>().rec().Vendor.str(); };
    // Both tabs share this filter and the priming below, so changing the tab changes the sequence
    // of the rows but not which rows are listed.
    const auto ofVendor = [vendor] {
        return Filter().where(VPR::Vendor, Compare::Equal, vendor());
    };
    const auto primeVendor = [&ctx, vendor] { ctx.file<VenProds>().rec().Vendor = vendor(); };
    auto d = ListDescription::of<VenProds>(u"POItemLookup"_s);
    d.file = [](FileUse &files) -> RecordFile & {
        files.use<Products>();
        files.use<PO>();
        return files.use<VenProds>();
    };
    d.title = Tr::tr("Select an Item to Order");
    d.updates = false;
    d.setSortOrders({ListSortOrderOf<VenProds>{.tab = Tr::tr("by &Part#"),
                                               .key = VenProds::byVendorPartNum,
                                               .locator = LocatorKind::Incremental}
                         .filtered(ofVendor)
                         .primed(primeVendor),
                     ListSortOrderOf<VenProds>{.tab = Tr::tr("by &Vendor Part#"),
                                               .key = VenProds::byVendorVenPartNum,
                                               .locator = LocatorKind::Incremental}
                         .filtered(ofVendor)
                         .primed(primeVendor)});
    // Each row's product, for its description and cost; a part without one shows them blank.
    d.rowTest = [&ctx] {
        auto &products = ctx.file<Products>();
        products.clear();
        products.rec().PartNum = ctx.file<VenProds>().rec().PartNum;
        // A failed read must not leave the part number that was set for the search, so the buffer
        // is emptied again. The row is kept all the same, as the test returns true in both cases.
        if (products.get(Products::byPartNum) != Condition::Ok)
            products.clear();
        return true;
    };
    // Description and cost come from the Products buffer and not from the row passed in, so they
    // are right only when the row test has just run for that same row.
    d.setColumns({{.title = Tr::tr("Part#"), .field = VPR::PartNum, .width = 20},
                  {.title = Tr::tr("Ven.Part#"), .field = VPR::VenPartNum, .width = 20},
                  {.title = Tr::tr("Description"),
                   .width = 35,
                   .compute =
                       [&ctx](const VenProdsRecord &) {
                           return ctx.file<Products>().rec().Description.str();
                       }},
                  {.title = Tr::tr("Cost"), .width = 13, .compute = [&ctx](const VenProdsRecord &) {
                       return Picture::formatNumber(ctx.file<Products>().rec().COST.value(),
                                                    u"n$-13.4");
                   }}});
    d.setCarried({VPR::VPRId, VPR::Vendor});
    // Drawing rows moves the Products buffer from product to product, so when the list closes it
    // need not match the chosen row. That is why the row test is run once more afterwards.
    co_await runList(ctx, d);
    // The chosen row's product is the one the form takes its cost from.
    if (ctx.response() == Response::Completed)
        static_cast<void>(d.rowTest());
}

} // namespace vtru1
