// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/filecontext.h"

#include <QStringList>

namespace vtrgl::test {

// Where the receivables files break the ledger's rules, one line per fault (empty when none):
// each remainder is the amount less the applications, a flag is set exactly when its remainder
// is 0 (a charge of 0.00 nothing has met yet may still be unpaid), and every application joins
// a payment and a charge of one customer.
QStringList ledgerFaults(FileContext &files);

} // namespace vtrgl::test
