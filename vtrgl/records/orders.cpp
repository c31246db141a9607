// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/orders.h"

namespace vtrgl {
VTR_DEFINE_RECORD(Orders, "ORD", "Orders.tps", VTR_ORDERS_FIELDS, VTR_ORDERS_KEYS)
VTR_DEFINE_ALIAS(OrderRef, "ODR", Orders)
} // namespace vtrgl
