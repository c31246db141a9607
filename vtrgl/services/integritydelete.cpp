// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/integrityengine.h"

#include "vtrgl/records/records.h"

namespace vtrgl {

using integrity::Action;
using integrity::ChildStep;
using integrity::deleteRecord;
using integrity::use;

// Order lines, purchase-order items and the alarm queue keep their own copies of names and
// part numbers: they are no children of a delete.

RIResult RIDeleteVendors(ThreadContext &ctx) {
    static constexpr ChildStep steps[] = {
        {"RIDeleteCommentsByVendor", use<Comments>, Comments::ByVendor, Action::Delete},
        {"RIDeleteScheduleByVendor", use<Schedule>, Schedule::ByVendorComp, Action::Delete},
        {"RIDeleteVenProdsByVendor", use<VenProds>, VenProds::byVendor, Action::Delete},
    };
    return deleteRecord(ctx, ctx.file<Vendors>(), steps);
}

RIResult RIDeleteProducts(ThreadContext &ctx) {
    static constexpr ChildStep steps[] = {
        {"RIDeleteScheduleByProduct", use<Schedule>, Schedule::ByProductComp, Action::Delete},
        {"RIDeleteVenProdsByProduct", use<VenProds>, VenProds::byPartNum, Action::Delete},
    };
    return deleteRecord(ctx, ctx.file<Products>(), steps);
}

RIResult RIDeleteManufact(ThreadContext &ctx) {
    static constexpr ChildStep steps[] = {
        {"RIDeleteCommentsByManufacturer", use<Comments>, Comments::ByMfr, Action::Delete},
        {"RICheckProductsByManufacturer", use<Products>, Products::byManufacturer,
         Action::Restrict},
    };
    return deleteRecord(ctx, ctx.file<Manufact>(), steps);
}

RIResult RIDeleteGroups(ThreadContext &ctx) {
    static constexpr ChildStep steps[] = {
        {"RICheckProductsByGroup", use<Products>, Products::byGroup, Action::Restrict},
    };
    return deleteRecord(ctx, ctx.file<Groups>(), steps);
}

RIResult RIDeleteCustomer(ThreadContext &ctx) {
    // Charges and payments find their customer by name alone: deleting a customer they still
    // name would drop money owed from every balance, statement and check.
    static constexpr ChildStep steps[] = {
        {"RIDeleteCommentsByCustomer", use<Comments>, Comments::ByCustomer, Action::Delete},
        {"RICheckOrdersByCustomer", use<Orders>, Orders::byCustName, Action::Restrict},
        {"RICheckChargesByCustomer", use<Charges>, Charges::byCustomer, Action::Restrict},
        {"RICheckPaymentsByCustomer", use<Payments>, Payments::byCustomer, Action::Restrict},
        {"RIDeleteScheduleByCustomer", use<Schedule>, Schedule::ByCustomerComp, Action::Delete},
    };
    return deleteRecord(ctx, ctx.file<Customer>(), steps);
}

RIResult RIDeleteVenProds(ThreadContext &ctx) {
    return deleteRecord(ctx, ctx.file<VenProds>(), {});
}

RIResult RIDeleteTerms(ThreadContext &ctx) {
    return deleteRecord(ctx, ctx.file<Terms>(), {});
}

RIResult RIDeleteShipMthd(ThreadContext &ctx) {
    return deleteRecord(ctx, ctx.file<ShipMthd>(), {});
}

RIResult RIDeleteSalesmen(ThreadContext &ctx) {
    return deleteRecord(ctx, ctx.file<Salesmen>(), {});
}

RIResult RIDeleteComments(ThreadContext &ctx) {
    return deleteRecord(ctx, ctx.file<Comments>(), {});
}

} // namespace vtrgl
