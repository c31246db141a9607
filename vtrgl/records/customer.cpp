// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/customer.h"

namespace vtrgl {
VTR_DEFINE_RECORD(Customer, "CUS", "customer.tps", VTR_CUSTOMER_FIELDS, VTR_CUSTOMER_KEYS)
VTR_DEFINE_ALIAS(CustRef, "CSR", Customer)
} // namespace vtrgl
