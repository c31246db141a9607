// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/integrityengine.h"

#include "vtrgl/records/records.h"

namespace vtrgl {

using integrity::Action;
using integrity::ChildStep;
using integrity::snapRecord;
using integrity::updateRecord;
using integrity::use;

// Order lines, purchase orders and their items keep their own copies of names, part numbers,
// group texts, terms, shipping texts and initials: a rename leaves them as they are.

void RISnapVendors(ThreadContext &ctx) {
    snapRecord(ctx, ctx.file<Vendors>());
}

void RISnapProducts(ThreadContext &ctx) {
    snapRecord(ctx, ctx.file<Products>());
}

void RISnapManufact(ThreadContext &ctx) {
    snapRecord(ctx, ctx.file<Manufact>());
}

void RISnapGroups(ThreadContext &ctx) {
    snapRecord(ctx, ctx.file<Groups>());
}

void RISnapCustomer(ThreadContext &ctx) {
    snapRecord(ctx, ctx.file<Customer>());
}

// Nothing refers to these files by value; every form can still call its snapshot.
void RISnapVenProds(ThreadContext &) {}
void RISnapTerms(ThreadContext &) {}
void RISnapShipMthd(ThreadContext &) {}
void RISnapSalesmen(ThreadContext &) {}
void RISnapDefaults(ThreadContext &) {}
void RISnapComments(ThreadContext &) {}

RIResult RIUpdateVendors(ThreadContext &ctx, RICaller caller) {
    static constexpr ChildStep steps[] = {
        {"RIUpdateCommentsVendor", use<Comments>, Comments::ByVendor, Action::Carry},
        {"RIUpdateScheduleVendor", use<Schedule>, Schedule::ByVendorComp, Action::Carry},
        {"RIUpdateVenProdsVendor", use<VenProds>, VenProds::byVendor, Action::Carry},
    };
    return updateRecord(ctx, ctx.file<Vendors>(), steps, caller);
}

RIResult RIUpdateProducts(ThreadContext &ctx, RICaller caller) {
    static constexpr ChildStep steps[] = {
        {"RIUpdateScheduleProduct", use<Schedule>, Schedule::ByProductComp, Action::Carry},
        {"RIUpdateVenProdsPartNum", use<VenProds>, VenProds::byPartNum, Action::Carry},
    };
    return updateRecord(ctx, ctx.file<Products>(), steps, caller);
}

RIResult RIUpdateManufact(ThreadContext &ctx, RICaller caller) {
    // Renaming a manufacturer changes no part number, so nothing goes further than Products.
    static constexpr ChildStep steps[] = {
        {"RIUpdateCommentsManufacturer", use<Comments>, Comments::ByMfr, Action::Carry},
        {"RIUpdateProductsManufacturer", use<Products>, Products::byManufacturer, Action::Carry},
    };
    return updateRecord(ctx, ctx.file<Manufact>(), steps, caller);
}

RIResult RIUpdateGroups(ThreadContext &ctx, RICaller caller) {
    static constexpr ChildStep steps[] = {
        {"RIUpdateProductsGroup", use<Products>, Products::byGroup, Action::Carry},
    };
    return updateRecord(ctx, ctx.file<Groups>(), steps, caller);
}

RIResult RIUpdateCustomer(ThreadContext &ctx, RICaller caller) {
    // Charges, payments and bill-to customers name the customer too; the balance, statements
    // and the receivables check find them by that name alone, so they follow the rename.
    static constexpr ChildStep steps[] = {
        {"RIUpdateCommentsCustomer", use<Comments>, Comments::ByCustomer, Action::Carry},
        {"RIUpdateOrdersCustomer", use<Orders>, Orders::byCustName, Action::Carry},
        {"RIUpdateScheduleCustomer", use<Schedule>, Schedule::ByCustomerComp, Action::Carry},
        {"RIUpdateChargesCustomer", use<Charges>, Charges::byCustomer, Action::Carry},
        {"RIUpdatePaymentsCustomer", use<Payments>, Payments::byCustomer, Action::Carry},
        {"RIUpdateCustomerBillTo", use<CustRef>, CustRef::byBillTo, Action::Carry},
    };
    return updateRecord(ctx, ctx.file<Customer>(), steps, caller);
}

RIResult RIUpdateVenProds(ThreadContext &ctx, RICaller caller) {
    return updateRecord(ctx, ctx.file<VenProds>(), {}, caller);
}

RIResult RIUpdateTerms(ThreadContext &ctx, RICaller caller) {
    return updateRecord(ctx, ctx.file<Terms>(), {}, caller);
}

RIResult RIUpdateShipMthd(ThreadContext &ctx, RICaller caller) {
    return updateRecord(ctx, ctx.file<ShipMthd>(), {}, caller);
}

RIResult RIUpdateSalesmen(ThreadContext &ctx, RICaller caller) {
    return updateRecord(ctx, ctx.file<Salesmen>(), {}, caller);
}

RIResult RIUpdateDefaults(ThreadContext &ctx, RICaller caller) {
    return updateRecord(ctx, ctx.file<Defaults>(), {}, caller);
}

RIResult RIUpdateComments(ThreadContext &ctx, RICaller caller) {
    return updateRecord(ctx, ctx.file<Comments>(), {}, caller);
}

} // namespace vtrgl
