// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/payments.h"

namespace vtrgl {
VTR_DEFINE_RECORD(Payments, "PAY", "payments.tps", VTR_PAYMENTS_FIELDS, VTR_PAYMENTS_KEYS)
} // namespace vtrgl
