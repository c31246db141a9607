// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/purchasing/pointegrity.h"

#include "vtrgl/records/records.h"
#include "vtrgl/services/integrityengine.h"
#include "vtru1/purchasing/porules.h"

using namespace vtrgl;
using integrity::Action;
using integrity::ChildStep;
using integrity::use;

namespace vtru1 {

namespace {

// A received item's quantity is on hand already; only what is still to come leaves on order.
RecordFile *releaseOnOrder(ThreadContext &ctx, RecordFile &row) {
    const POItemsRecord &item = static_cast<File<POItems> &>(row).rec();
    if (item.RECEIVED != 0)
        return nullptr;
    // Nothing is opened here: RIDeletePO holds Products open through its FileUse for as long as
    // the delete steps run this hook.
    File<Products> &products = ctx.file<Products>();
    products.clear();
    products.rec().PartNum = item.PartNum;
    // Null lets the delete go on, while a returned file names the one that failed. NotFound counts
    // as success, since a part without a product has no count to lower.
    if (products.get(Products::byPartNum) != Condition::Ok)
        return products.condition() == Condition::NotFound ? nullptr : &products;
    // With 10 on order an item of 4 leaves 6; with only 3 on order it leaves 0. The new quantity
    // is left empty because a delete does not use it.
    products.rec().OnOrder = onOrderAfter(Request::Delete, products.rec().OnOrder, item.QTY, {});
    return products.put() == Condition::Ok ? nullptr : &products;
}

} // namespace

void RISnapPO(ThreadContext &ctx) {
    integrity::snapRecord(ctx, ctx.file<PO>());
}

RIResult RIDeletePO(ThreadContext &ctx) {
    static constexpr ChildStep steps[] = {
        {"RIDeletePOItemsByPO", use<POItems>, POItems::byPoNum, Action::Delete, releaseOnOrder},
        {"RIDeleteScheduleByPO", use<Schedule>, Schedule::ByPoComp, Action::Delete},
    };
    FileUse files(ctx);
    files.use<Products>();
    if (!files.ok())
        return RIResult::Failed;
    return integrity::deleteRecord(ctx, ctx.file<PO>(), steps);
}

RIResult RIDeletePOItems(ThreadContext &ctx) {
    // With no steps given, releaseOnOrder does not run for a single item; its product's count is
    // lowered by AdjustOnOrderForPOItem, called with Request::Delete.
    return integrity::deleteRecord(ctx, ctx.file<POItems>(), {});
}

RIResult RIUpdatePO(ThreadContext &ctx, RICaller caller) {
    static constexpr ChildStep steps[] = {
        {"RIUpdateSchedulePO", use<Schedule>, Schedule::ByPoComp, Action::Carry},
    };
    return integrity::updateRecord(ctx, ctx.file<PO>(), steps, caller);
}

RIResult RIUpdatePOItems(ThreadContext &ctx, RICaller caller) {
    return integrity::updateRecord(ctx, ctx.file<POItems>(), {}, caller);
}

} // namespace vtru1
