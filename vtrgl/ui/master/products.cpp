// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/master/products.h"

#include "vtrgl/core/picture.h"
#include "vtrgl/core/tr.h"
#include "vtrgl/framework/activebox.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/records/groups.h"
#include "vtrgl/records/manufact.h"
#include "vtrgl/records/products.h"
#include "vtrgl/records/vendors.h"
#include "vtrgl/records/venprods.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/services/pricing.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrgl/ui/master/codelists.h"
#include "vtrgl/ui/master/manufacturers.h"
#include "vtrgl/ui/master/vendors.h"

#include <array>

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {

using Compare = Filter::Compare;

// The price-class fields and their prompts, class 1 first.
constexpr std::array classFields{PRD::PRICECLASS1, PRD::PRICECLASS2, PRD::PRICECLASS3,
                                 PRD::PRICECLASS4, PRD::PRICECLASS5, PRD::PRICECLASS6};

// What one call of the product form keeps besides its record.
struct ProductFormCall {
    explicit ProductFormCall(ThreadContext &context)
        : ctx(context) {}

    // Held by reference, as this object lives in the coroutine frame of ProductForm and the
    // context is used on both sides of the form's run.
    ThreadContext &ctx;
    // The company's prices for the product as it stood when they were last worked out; shown
    // beside the classes, stored only by "Set Price Classes to Default".
    std::array<Dec13_4, priceClassCount> defaults{};
    // Where the default prices are displayed, one entry per class and filled as the form lays out
    // its rows. The entries are null until then, which is why computeDefaults() tests each one.
    std::array<FieldDisplay *, priceClassCount> shown{};
    // Vendor rows added while this call ran, taken back when a new product is not saved.
    QList<Long> addedVendorRows;

    // Works from the Defaults and Products buffers, not from arguments, so both must hold the
    // current company and product when it is called. It changes only this object and the displays;
    // the product's own class prices stay as they are.
    void computeDefaults() {
        defaults = CalcDefaultPrices(ctx.file<Defaults>().rec(), ctx.file<Products>().rec());
        // The first call comes before any row is laid out, so it finds only null entries and just
        // fills the prices; later calls refresh the window as well.
        for (FieldDisplay *display : shown)
            if (display)
                display->display(nullptr);
    }
};

// The vendor form as the product form's list calls it, noting the rows it adds.
QCoro::Task<> vendorRowForm(ThreadContext &ctx, ProductFormCall &call) {
    // Taken before the form runs, because the context is shared with whatever the form calls. The
    // response, in contrast, means something only afterwards.
    const Request request = ctx.request();
    co_await VenProdsForm(ctx);
    // Only a completed insert counts: changed or deleted rows were there before, and must not be
    // taken back. The id comes from the VenProds buffer, so nothing may reuse that buffer between
    // the form's end and this line.
    if (request == Request::Insert && ctx.response() == Response::Completed)
        call.addedVendorRows.append(ctx.file<VenProds>().rec().VPRId);
}

// The vendor part numbers of the product being edited: the rows whose part number is the
// product's, in letter case or not.
ListDescriptionOf<VenProds> vendorList(ProductFormCall &call) {
    // The lambdas below outlive this function. They bind to the context itself and not to a local,
    // so they stay valid as long as the context does.
    ThreadContext &ctx = call.ctx;
    // Read afresh at each use, so the filter and the priming follow the part number as it is now
    // being typed, not as it was when the list was described.
    const auto partNum = [&ctx] { return ctx.file<Products>().rec().PartNum.str(); };
    auto d = ListDescription::of<VenProds>(u"ProductVendors"_s);
    d.setSortOrders(
        {ListSortOrderOf<VenProds>{.tab = Tr::tr("by Vendor"),
                                   .key = VenProds::byPartNumVen,
                                   .locator = LocatorKind::Incremental}
             .filtered(
                 [partNum] { return Filter().where(VPR::PartNum, Compare::Equal, partNum()); })
             .primed([&ctx, partNum] { ctx.file<VenProds>().rec().PartNum = partNum(); })});
    d.setColumns({{.title = Tr::tr("Vendor"), .field = VPR::Vendor, .width = 35},
                  {.title = Tr::tr("Ven.Part#"), .field = VPR::VenPartNum, .width = 20}});
    // Neither field has a column, so they are named here to come along with each row.
    d.setCarried({VPR::VPRId, VPR::PartNum});
    // Keeps a reference to the call object, which therefore has to outlive this description;
    // ProductForm declares the two in that order.
    d.form = [&call](ThreadContext &c) { return vendorRowForm(c, call); };
    return d;
}

// Zero from GETCOMPANYDEFAULTS means the defaults were read; any other result shows the message
// and returns false. It is the product form's entry check.
bool readCompanyDefaults(ThreadContext &ctx) {
    if (GETCOMPANYDEFAULTS(ctx, 1) == 0)
        return true;
    message(Tr::tr("ERROR"),
            Tr::tr("Error reading Defaults.  Please run Utilities - Defaults to set system "
                   "defaults."),
            Message::Icon::Exclamation);
    return false;
}

// Built anew for each call, because its lambdas refer to this call's prices and vendor list. Both
// arguments must outlive the returned description and the form run with it.
FormDescriptionOf<Products> productForm(ProductFormCall &call, const ListDescription &vendors) {
    auto d = FormDescription::of<Products>(u"ProductForm"_s);
    // The returned file is the one the form edits; the others are opened beside it. Defaults is
    // among them because the price calculation and the rounding below read its buffer.
    d.useFiles = [](FileUse &files) -> RecordFile & {
        RecordFile &own = files.use<Products>();
        files.use<Defaults>();
        files.use<Groups>();
        files.use<Manufact>();
        files.use<VenProds>();
        return own;
    };
    // The window keeps its own title whatever the request.
    d.insertCaption = Tr::tr("Product Form");
    d.changeCaption = d.insertCaption;
    d.minimumSize = {325, 170};
    d.setCheckedKeys({{.key = Products::byPartNum, .text = Tr::tr("by &Part#")}});
    d.confirmCancel = true;
    d.entryCheck = readCompanyDefaults;
    d.useIntegrity();
    // Starting values of a new product. "OPT" has to stay one of the choices offered by the Track
    // S/N's field below.
    d.setPriming([](ProductsRecord &prd) {
        prd.TRACKSERIAL = "OPT";
        prd.ADJUSTSTOCK = 1;
        prd.Active = 1;
        prd.SALESTAXABLE1 = 1;
        prd.SALESTAXABLE2 = 1;
    });
    d.setFields([&call, &vendors](FormFields<Products> &f) {
        // The window opens on the record as read or primed: its defaults are worked out now.
        call.computeDefaults();
        // Read once as the window opens, so the pictures of all price fields keep the same
        // rounding for as long as it is open.
        const QString rounding = call.ctx.file<Defaults>().rec().ROUNDPC.str();
        const QString retailPicture = pricePicture(rounding, true);
        const QString picture = pricePicture(rounding, false);
        // Attached to MSRP and Cost, so the default prices shown follow a new value in either. It
        // always returns true: it recalculates and passes no judgement on the entry.
        const auto recompute = [&call](UpdateForm &) {
            call.computeDefaults();
            return true;
        };

        f.tab(Tr::tr("&Product Information"));
        f.row([&] {
            f.text(PRD::PartNum, Tr::tr("Part#:"));
            f.check(PRD::Active, Tr::tr("Active"));
        });
        f.lookup(PRD::Group, Tr::tr("Group:"))
            .over(LookupSource::of(GRP::Group, Groups::byGroup, GroupsBrowse));
        f.text(PRD::Description, Tr::tr("Description:"));
        f.lookup(PRD::Manufacturer, Tr::tr("Manufacturer:"))
            .over(LookupSource::of(MFC::Name, Manufact::byName, ManufactBrowse));
        f.row([&] {
            f.column([&] {
                f.number(PRD::MSRP, Tr::tr("MSRP:"), retailPicture).onAccept(recompute);
                f.number(PRD::COST, Tr::tr("Cost:"), picture).onAccept(recompute);
                f.check(PRD::ADJUSTSTOCK, Tr::tr("Adjust Stock"))
                    .hint(Tr::tr("Adjust Stock when Sold"));
                f.number(PRD::MinQty, Tr::tr("Min Qty:"), u"n-14.2"_s);
                f.number(PRD::OnHand, Tr::tr("On Hand:"), u"n-13.2"_s);
                f.number(PRD::OnOrder, Tr::tr("On Order:"), u"n-13.2"_s);
                f.number(PRD::ONBKORD, Tr::tr("On Backorder:"), u"n-13.2"_s);
                f.row([&] {
                    f.check(PRD::SALESTAXABLE1, Tr::tr("Taxable 1"));
                    f.check(PRD::SALESTAXABLE2, Tr::tr("Taxable 2"));
                });
                f.choice(PRD::TRACKSERIAL, Tr::tr("Track S/N's:"),
                         QStringList{u"YES"_s, u"NO"_s, u"OPT"_s});
            });
            f.column([&] {
                // Recalculates first, so that the classes get prices for the product as it now
                // stands. The prices are then written straight into the record, behind the fields'
                // backs, so each class field has to be redisplayed.
                f.button(Tr::tr("Set Price Classes to &Default"), [&call](UpdateForm &w) {
                    call.computeDefaults();
                    setPriceClassesToDefault(call.defaults, w.record<Products>());
                    for (const auto &field : classFields)
                        w.redisplay(field);
                });
                // Classes count from 1 and the arrays from 0: class 1 takes its field, default and
                // display from index 0, class 6 from index 5. classFields has six entries, so
                // priceClassCount must not exceed six.
                for (int k = 1; k <= priceClassCount; ++k) {
                    f.row([&] {
                        f.number(classFields[std::size_t(k - 1)], Tr::tr("%1:").arg(k), picture);
                        // The address is kept so that computeDefaults() can refresh this display.
                        // The class number is captured by value, since the loop has moved on by
                        // the time the price is asked for.
                        call.shown[std::size_t(k - 1)] = &f.computed({}, picture, [&call, k] {
                            return Decimal(call.defaults[std::size_t(k - 1)]);
                        });
                    });
                }
            });
        });

        f.tab(Tr::tr("&Vendors"));
        // Vendor rows are tied to the product by its part number alone, so none can be added while
        // that is blank.
        f.list(vendors).insertWhen(
            [](UpdateForm &w) { return !w.record<Products>().PartNum.isBlank(); });

        f.tab(Tr::tr("Co&mments"));
        f.group(Tr::tr("These comments will be printed on all Quotes and Invoices."),
                [&] { f.memo(PRD::Comments, Tr::tr("Comments:")); });
        f.group(Tr::tr("These comments are for internal information only.  They are NOT "
                       "printed on Quotes and Invoices."),
                [&] { f.memo(PRD::Remarks, Tr::tr("Remarks:")); });
    });
    return d;
}

// A new product that is not saved leaves no vendor rows behind: nothing else refers to them.
void removeVendorRows(ThreadContext &ctx, const QList<Long> &ids) {
    // The common case, left before any file is opened.
    if (ids.isEmpty())
        return;
    // A file use of its own, because the form's run is over when this is called.
    FileUse files(ctx);
    auto &vpr = files.use<VenProds>();
    if (!files.ok())
        return;
    for (const Long id : ids) {
        vpr.clear();
        vpr.rec().VPRId = id;
        // A row that cannot be read, for instance because the user already deleted it from the
        // list, is passed over quietly. Only a row that was found and could not be removed is
        // logged, and the loop goes on with the rest.
        if (vpr.get(VenProds::byVPRId) == Condition::Ok && vpr.remove() != Condition::Ok)
            qCWarning(lcVtrgl) << "ProductForm could not take back vendor row" << id;
    }
    // Leaves no removed row behind in the shared buffer.
    vpr.clear();
}

} // namespace

// Offers each of three orders twice, once over all products and once over the active ones, and
// lets the box behind the Active check box tell the two sets apart. The switch, the box and the
// description live in this coroutine's frame until the list ends.
QCoro::Task<> ProductBrowse(ThreadContext &ctx) {
    // LOC:Active, behind the Active box; the list opens on the active products.
    Byte active = 1;
    const ActiveBox<Products> box(ctx, PRD::Active, active);
    const auto allOrder = [&box](const QString &tab, Products::Key key) {
        return box.all({.tab = tab, .key = key, .locator = LocatorKind::Incremental});
    };
    const auto activeOrder = [&box](const QString &tab, Products::Key key) {
        return box.active({.tab = tab, .key = key, .locator = LocatorKind::Incremental})
            .withStops(TextStops::Letters, false);
    };

    auto d = ListDescription::of<Products>(ProductBrowseLauncher);
    d.title = Tr::tr("Product List");
    d.minimumSize = {380, 170};
    // The captions repeat on purpose: part number, group and description appear in the same
    // sequence in both halves, once for each state of the Active box. A new order needs an entry
    // in both halves.
    d.setSortOrders({allOrder(Tr::tr("by &Part#"), Products::byPartNum),
                     allOrder(Tr::tr("by &Group"), Products::byGroup),
                     allOrder(Tr::tr("by &Description"), Products::byDescription),
                     activeOrder(Tr::tr("by &Part#"), Products::ByActivePartNum),
                     activeOrder(Tr::tr("by &Group"), Products::ByActiveGroup),
                     activeOrder(Tr::tr("by &Description"), Products::ByActiveDesc)});
    d.setColumns(
        {{.title = Tr::tr("Part#"), .field = PRD::PartNum, .width = 20},
         {.title = Tr::tr("Group"), .field = PRD::Group, .width = 15},
         {.title = Tr::tr("Description"), .field = PRD::Description, .width = 35},
         {.title = Tr::tr("On Hand"), .field = PRD::OnHand, .width = 13, .picture = u"n-13.2"_s},
         {.title = Tr::tr("On Order"), .field = PRD::OnOrder, .width = 13, .picture = u"n-13.2"_s},
         {.title = Tr::tr("Price"),
          .width = 13,
          .picture = u"n$-13.4"_s,
          .compute = [](const ProductsRecord &prd) {
              // Read for every row as the page reads it: another window may change it.
              return Picture::formatNumber(priceByCode(prd, globals().PriceClass.str()),
                                           u"n$-13.4");
          }}});
    // Fields without a column of their own. The Price column is computed from the row's record, so
    // the prices it may draw on have to be read with the row.
    d.setCarried({PRD::MSRP, PRD::PRICECLASS1, PRD::PRICECLASS2, PRD::PRICECLASS3, PRD::PRICECLASS4,
                  PRD::PRICECLASS5, PRD::PRICECLASS6, PRD::COST, PRD::Active});
    d.selectIsDefault = false;
    d.checkBoxes = {box.checkBox(Tr::tr("Active"))};
    d.form = ProductForm;
    co_await runList(ctx, d);
}

// The order of the locals matters: the vendor list refers to the call object and the form
// description refers to both, and all three must last until the form has ended.
QCoro::Task<> ProductForm(ThreadContext &ctx) {
    // Kept from before the run, as the vendor form is called through the same context meanwhile.
    const Request request = ctx.request();
    ProductFormCall call(ctx);
    const ListDescription vendors = vendorList(call);
    const FormDescription form = productForm(call, vendors);
    co_await runForm(ctx, form);
    // Only an abandoned insert is cleaned up. When an existing product's change is cancelled,
    // vendor rows added meanwhile stay, since the product they belong to is still on file.
    if (request == Request::Insert && ctx.response() != Response::Completed)
        removeVendorRows(ctx, call.addedVendorRows);
}

QCoro::Task<> VenProdsForm(ThreadContext &ctx) {
    // Nothing in this description depends on the call, so it is built on the first one and shared
    // by all later ones. Its lambdas must therefore not capture anything that belongs to a single
    // call.
    static const FormDescription form = [] {
        auto d = FormDescription::of<VenProds>(u"VenProdsForm"_s);
        d.useFiles = [](FileUse &files) -> RecordFile & {
            RecordFile &own = files.use<VenProds>();
            files.use<Vendors>();
            return own;
        };
        d.insertCaption = Tr::tr("Record Will Be Added");
        d.changeCaption = Tr::tr("Record Will Be Changed");
        d.minimumSize = {220, 95};
        d.setNumberKey(VenProds::byVPRId);
        d.setCheckedKeys({{.key = VenProds::byVPRId, .text = Tr::tr("by VPR Id")},
                          {.key = VenProds::byPartNumVen, .text = Tr::tr("by &Part# / Vendor")}});
        d.useIntegrity();
        // The row belongs to the part its caller gave (the product being edited); its vendor
        // part number starts as that part number.
        d.setPriming([](VenProdsRecord &vpr) { vpr.VenPartNum = vpr.PartNum; });
        d.setFields([](FormFields<VenProds> &f) {
            // The vendor can be chosen only while the row is being added; afterwards the field is
            // disabled and just the vendor's part number can be edited.
            const auto inserting = [](UpdateForm &w) {
                return w.controller().request() == Request::Insert;
            };
            f.display(VPR::PartNum, Tr::tr("Part#:"));
            // Only a vendor on file is taken, so no row is left without one.
            f.lookup(VPR::Vendor, Tr::tr("Vendor:"))
                .over(LookupSource::of(VEN::Name, Vendors::byName, VendorBrowse))
                .hint(Tr::tr("Select Vendor Name from List"))
                .required()
                .enabledWhen(inserting);
            f.text(VPR::VenPartNum, Tr::tr("Ven.Part#:")).hint(Tr::tr("Vendor Part Number"));
        });
        return d;
    }();
    // The product being edited names the part, whatever the list's buffer held.
    if (ctx.request() == Request::Insert) {
        // Has to happen before the form runs, because priming copies the part number into the
        // vendor part number: for product "AB-100" the new row opens with "AB-100" in both.
        const auto &prd = ctx.file<Products>().rec();
        // With a blank product part number the buffer keeps the one it already had.
        if (!prd.PartNum.isBlank())
            ctx.file<VenProds>().rec().PartNum = prd.PartNum;
    }
    co_await runForm(ctx, form);
}

} // namespace vtrgl
