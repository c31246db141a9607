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

Byte RIUpdateVendors(ThreadContext &ctx, Byte fromForm) {
    static constexpr ChildStep steps[] = {
        {"RIUpdateCommentsVendor", use<Comments>, Comments::ByVendor, Action::Carry},
        {"RIUpdateScheduleVendor", use<Schedule>, Schedule::ByVendorComp, Action::Carry},
        {"RIUpdateVenProdsVendor", use<VenProds>, VenProds::byVendor, Action::Carry},
    };
    return updateRecord(ctx, ctx.file<Vendors>(), steps, fromForm);
}

Byte RIUpdateProducts(ThreadContext &ctx, Byte fromForm) {
    static constexpr ChildStep steps[] = {
        {"RIUpdateScheduleProduct", use<Schedule>, Schedule::ByProductComp, Action::Carry},
        {"RIUpdateVenProdsPartNum", use<VenProds>, VenProds::byPartNum, Action::Carry},
    };
    return updateRecord(ctx, ctx.file<Products>(), steps, fromForm);
}

Byte RIUpdateManufact(ThreadContext &ctx, Byte fromForm) {
    // Renaming a manufacturer changes no part number, so nothing goes further than Products.
    static constexpr ChildStep steps[] = {
        {"RIUpdateCommentsManufacturer", use<Comments>, Comments::ByMfr, Action::Carry},
        {"RIUpdateProductsManufacturer", use<Products>, Products::byManufacturer, Action::Carry},
    };
    return updateRecord(ctx, ctx.file<Manufact>(), steps, fromForm);
}

Byte RIUpdateGroups(ThreadContext &ctx, Byte fromForm) {
    static constexpr ChildStep steps[] = {
        {"RIUpdateProductsGroup", use<Products>, Products::byGroup, Action::Carry},
    };
    return updateRecord(ctx, ctx.file<Groups>(), steps, fromForm);
}

Byte RIUpdateCustomer(ThreadContext &ctx, Byte fromForm) {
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
    return updateRecord(ctx, ctx.file<Customer>(), steps, fromForm);
}

Byte RIUpdateVenProds(ThreadContext &ctx, Byte fromForm) {
    return updateRecord(ctx, ctx.file<VenProds>(), {}, fromForm);
}

Byte RIUpdateTerms(ThreadContext &ctx, Byte fromForm) {
    return updateRecord(ctx, ctx.file<Terms>(), {}, fromForm);
}

Byte RIUpdateShipMthd(ThreadContext &ctx, Byte fromForm) {
    return updateRecord(ctx, ctx.file<ShipMthd>(), {}, fromForm);
}

Byte RIUpdateSalesmen(ThreadContext &ctx, Byte fromForm) {
    return updateRecord(ctx, ctx.file<Salesmen>(), {}, fromForm);
}

Byte RIUpdateDefaults(ThreadContext &ctx, Byte fromForm) {
    return updateRecord(ctx, ctx.file<Defaults>(), {}, fromForm);
}

Byte RIUpdateComments(ThreadContext &ctx, Byte fromForm) {
    return updateRecord(ctx, ctx.file<Comments>(), {}, fromForm);
}

} // namespace vtrgl
