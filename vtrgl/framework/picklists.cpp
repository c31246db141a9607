// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/framework/picklists.h"

#include "vtrgl/core/tr.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/records/groups.h"
#include "vtrgl/records/products.h"
#include "vtrgl/records/salesmen.h"
#include "vtrgl/records/vendors.h"

using namespace Qt::StringLiterals;

namespace vtrgl {

// Describes the five pick lists, each as one static object that a lambda fills on the first call
// and later calls return by reference. A description pairs fixed texts and columns with a file,
// the key chosen for it and a factory, rows, that makes a new PickRowsOf on every call. Those row
// objects work on a queue in globals(), so two made for the same list share one queue. The first
// lambda handed over copies a record's fields into a queue entry, and the ones after it give an
// entry's texts, one per column and in column order.
const PickListDescription &customerPickList() {
    static const PickListDescription pick = [] {
        PickListDescription d;
        d.procedure = u"PickCustomers"_s;
        d.title = Tr::tr("Pick Customer");
        d.listTab = Tr::tr("&Pick Customer(s)");
        d.cancelText = Tr::tr("&Cancel");
        d.minimumSize = {180, 160};
        d.columns = {{.title = Tr::tr("Customer Name"), .width = 35}};
        // Set for customers alone; the other four descriptions keep the default of
        // PickListDescription.
        d.tabHint = true;
        d.item = Tr::tr("customer");
        d.items = Tr::tr("customers");
        // byName is the primary key of Customer, so the list goes by the same field that it shows.
        d.useFile<Customer>(Customer::byName);
        // globals() is called when the factory runs, not while the description is built, so
        // building the description touches no queue.
        d.rows = [] {
            return std::make_unique<PickRowsOf<CustPickEntry, Customer>>(
                globals().CustQueue,
                [](CustPickEntry &e, const CustomerRecord &cus) { e.NAME = cus.Name; },
                [](const CustPickEntry &e) { return e.NAME.str(); });
        };
        return d;
    }();
    return pick;
}

const PickListDescription &productPickList() {
    static const PickListDescription pick = [] {
        PickListDescription d;
        d.procedure = u"PickProducts"_s;
        d.title = Tr::tr("Pick Products");
        d.listTab = Tr::tr("&Pick Products");
        d.cancelText = Tr::tr("Cancel");
        d.minimumSize = {250, 190};
        // Two columns need two text lambdas below, in this order: Part# is answered by PARTNUM and
        // Description by DESCRIPTION.
        d.columns = {{.title = Tr::tr("Part#"), .width = 20},
                     {.title = Tr::tr("Description"), .width = 35}};
        d.item = Tr::tr("product");
        d.items = Tr::tr("products");
        d.useFile<Products>(Products::byPartNum);
        d.rows = [] {
            return std::make_unique<PickRowsOf<PrdPickEntry, Products>>(
                globals().PrdQueue,
                [](PrdPickEntry &e, const ProductsRecord &prd) {
                    // The text lambdas read these copies, so the texts come from the queue entry
                    // and not from the file's buffer, which may hold another record by then.
                    e.PARTNUM = prd.PartNum;
                    e.DESCRIPTION = prd.Description;
                },
                [](const PrdPickEntry &e) { return e.PARTNUM.str(); },
                [](const PrdPickEntry &e) { return e.DESCRIPTION.str(); });
        };
        return d;
    }();
    return pick;
}

const PickListDescription &vendorPickList() {
    static const PickListDescription pick = [] {
        PickListDescription d;
        d.procedure = u"PickVendors"_s;
        d.title = Tr::tr("Pick Vendor(s)");
        d.listTab = Tr::tr("&Pick Vendor");
        d.cancelText = Tr::tr("Cancel");
        d.minimumSize = {260, 200};
        d.columns = {{.title = Tr::tr("Vendor"), .width = 35}};
        d.item = Tr::tr("vendor");
        d.items = Tr::tr("vendors");
        d.useFile<Vendors>(Vendors::byName);
        // Nothing is captured, so the factory stays usable for as long as the static description
        // lives.
        d.rows = [] {
            return std::make_unique<PickRowsOf<VenPickEntry, Vendors>>(
                globals().VenQueue,
                [](VenPickEntry &e, const VendorsRecord &ven) { e.NAME = ven.Name; },
                [](const VenPickEntry &e) { return e.NAME.str(); });
        };
        return d;
    }();
    return pick;
}

const PickListDescription &salespersonPickList() {
    static const PickListDescription pick = [] {
        PickListDescription d;
        d.procedure = u"PickSalesmen"_s;
        d.title = Tr::tr("Pick Salesperson(s)");
        d.listTab = Tr::tr("&Pick Salesperson");
        d.cancelText = Tr::tr("Cancel");
        d.minimumSize = {260, 200};
        d.columns = {{.title = Tr::tr("Initials"), .width = 5},
                     {.title = Tr::tr("Name"), .width = 35}};
        d.item = Tr::tr("salesperson");
        d.items = Tr::tr("salespeople");
        // The key goes by initials, the first column, so ordering by Name would need another key
        // here and not just swapped columns.
        d.useFile<Salesmen>(Salesmen::byInitials);
        d.rows = [] {
            return std::make_unique<PickRowsOf<SPPickEntry, Salesmen>>(
                globals().SPQueue,
                [](SPPickEntry &e, const SalesmenRecord &sp) {
                    e.INITIALS = sp.Initials;
                    e.NAME = sp.Name;
                },
                [](const SPPickEntry &e) { return e.INITIALS.str(); },
                [](const SPPickEntry &e) { return e.NAME.str(); });
        };
        return d;
    }();
    return pick;
}

const PickListDescription &groupPickList() {
    static const PickListDescription pick = [] {
        PickListDescription d;
        d.procedure = u"PickGroups"_s;
        d.title = Tr::tr("Pick Group(s)");
        d.listTab = Tr::tr("&Pick Groups");
        d.cancelText = Tr::tr("Cancel");
        d.minimumSize = {260, 200};
        d.columns = {{.title = Tr::tr("Group"), .width = 15}};
        d.item = Tr::tr("group");
        d.items = Tr::tr("groups");
        d.useFile<Groups>(Groups::byGroup);
        // To show a further field of a group, the entry, the filling lambda, the columns and a
        // text lambda all have to change together.
        d.rows = [] {
            return std::make_unique<PickRowsOf<GroupsPickEntry, Groups>>(
                globals().GroupsQueue,
                [](GroupsPickEntry &e, const GroupsRecord &grp) { e.GROUP = grp.Group; },
                [](const GroupsPickEntry &e) { return e.GROUP.str(); });
        };
        return d;
    }();
    return pick;
}

} // namespace vtrgl
