// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/listdescription.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/threadcontext.h"

namespace vtru1 {

// The items of the order in the thread's PO buffer, as the order form and the receiving window
// list them; a new row takes the order's number.
vtrgl::ListSortOrderOf<vtrgl::POItems> itemsOfTheOrder(vtrgl::ThreadContext &ctx);

} // namespace vtru1
