// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/services/integrity.h"
#include "vtru1/vtru1_export.h"

#include <QList>

// The rules of purchase orders, their items and their receiving, for the windows to call. Each
// works on the thread's record buffers as the windows hold them: the order in PO, the item in
// POItems.

namespace vtru1 {

// "city, ST zip": the city without trailing blanks, the state as stored (two characters), cut
// to the 35 characters of the ship-to block.
VTRU1_EXPORT QString poCityLine(const QString &city, const QString &state, const QString &zip);

// Quantity times unit cost, to 2 places.
VTRU1_EXPORT vtrgl::Decimal poLineCost(const vtrgl::Decimal &qty, const vtrgl::Decimal &cost);
// The line costs summed to 2 places after every addition, plus the shipping.
VTRU1_EXPORT vtrgl::Decimal poOrderTotal(const QList<vtrgl::Decimal> &lineCosts,
                                         const vtrgl::Decimal &shipping);
// Sets POH:ORDERTOTAL from the stored items of the order in the PO buffer and its shipping;
// true when it changed. A failed read of the items leaves the total and answers false.
VTRU1_EXPORT bool refreshPOTotal(vtrgl::ThreadContext &ctx);

// Adds a new order with the company's ship-to block, numbered one above the highest order in
// the same write transaction; the PO buffer then holds it. False when nothing was added: no
// company defaults ("Please set company defaults first"), a read error, or numbering given up.
VTRU1_EXPORT bool PrimeNewPO(vtrgl::ThreadContext &ctx);
// Adds a new item of the order in the PO buffer: quantity 1, not received, numbered one above
// the highest item of any order. The POItems buffer then holds it; false when nothing was added.
VTRU1_EXPORT bool PrimeNewPOItem(vtrgl::ThreadContext &ctx);
// Takes the vendor's part number and the product's cost (to 2 places) into the new item in the
// POItems buffer, for its part number and the order's vendor; a blank part clears both.
VTRU1_EXPORT void FillPOItemFromVendorProduct(vtrgl::ThreadContext &ctx);

// Whether the vendor named on the order in the PO buffer is on file; an order is saved only
// then. A missing one is told ("Please select an existing vendor.").
VTRU1_EXPORT bool POVendorExists(vtrgl::ThreadContext &ctx);
// Whether the item in the POItems buffer may be saved: a received item keeps the quantity it was
// received with (its stock moved already). A changed one is told and given its quantity back.
VTRU1_EXPORT bool POItemQuantityKept(vtrgl::ThreadContext &ctx);

// The product's on-order count after an item of `qty` (before: `oldQty`) was inserted, changed
// or deleted: the old quantity off (not below 0), then the new one on.
VTRU1_EXPORT vtrgl::Decimal onOrderAfter(vtrgl::Request request, const vtrgl::Decimal &onOrder,
                                         const vtrgl::Decimal &oldQty, const vtrgl::Decimal &qty);
// Applies onOrderAfter to the product of the item in the POItems buffer (for a delete, the
// deleted item) once its form completed. A received item changes nothing: what it brought is
// on hand. No product with the part number: nothing changes. A product that cannot be written
// is told, naming the part, and answers false; the item stays saved.
VTRU1_EXPORT bool AdjustOnOrderForPOItem(vtrgl::ThreadContext &ctx, vtrgl::Request request,
                                         const vtrgl::Decimal &oldQty);

// Marks the item in the POItems buffer received (or not), moving its quantity between the
// product's on-order and on-hand counts. Product and item are written in one transaction and
// only while the stored item is not marked so already, so stock moves once however many
// stations mark it. False after a failure, rolled back and told.
VTRU1_EXPORT bool MarkPOItemReceived(vtrgl::ThreadContext &ctx, bool received);
// Receives every item of the order in the PO buffer not yet received (each as above) and
// closes the order when none is left. False when the order cannot be read or a write failed
// (told; the order stays open while an item is left).
VTRU1_EXPORT bool ReceiveEntirePO(vtrgl::ThreadContext &ctx);
// As the receiving window closes: the order in the PO buffer becomes "Closed" when none of its
// items is left to receive, "Open" again when one is.
VTRU1_EXPORT void SetPOStatusOnClose(vtrgl::ThreadContext &ctx);

} // namespace vtru1
