// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/payments.h"
#include "vtrr3/vtrr3_export.h"

#include <QString>

namespace vtrr3 {

// What the payments-received report says of a payment, at most 50 characters: a check's
// number and bank, a card's number, expiry and authorisation showing their last four
// characters only, or the comments of any other method.
VTRR3_EXPORT QString paymentText(const vtrgl::PaymentsRecord &pay);

} // namespace vtrr3
