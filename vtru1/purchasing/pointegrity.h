// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/services/integrity.h"
#include "vtru1/vtru1_export.h"

// Integrity of the purchase-order files, on the engine of the other files: a purchase order is
// deleted with its items and schedule events, and a changed number is carried to its schedule
// events. Each runs in one transaction and answers as the other integrity procedures do.

namespace vtru1 {

// Remembers the number of the purchase order in the PO buffer, for RIUpdatePO.
VTRU1_EXPORT void RISnapPO(vtrgl::ThreadContext &ctx);

// Deletes the purchase order in the PO buffer (PO open on the thread) with its items and its
// schedule events, open and completed. An item not yet received gives its quantity back off its
// product's on-order count (not below 0) in the same transaction: a cancelled new order and a
// deleted one leave no raised on-order behind, and a failure leaves all of it as it was.
VTRU1_EXPORT vtrgl::RIResult RIDeletePO(vtrgl::ThreadContext &ctx);
// Deletes the item in the POItems buffer (POItems open on the thread).
VTRU1_EXPORT vtrgl::RIResult RIDeletePOItems(vtrgl::ThreadContext &ctx);

// Writes the edited purchase order in the PO buffer; a number changed since RISnapPO moves its
// schedule events along (its items keep theirs).
VTRU1_EXPORT vtrgl::RIResult RIUpdatePO(vtrgl::ThreadContext &ctx, vtrgl::RICaller caller);
VTRU1_EXPORT vtrgl::RIResult RIUpdatePOItems(vtrgl::ThreadContext &ctx, vtrgl::RICaller caller);

} // namespace vtru1
