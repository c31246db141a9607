// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/services/threadcontext.h"

// The copy of a quotation or invoice into a new quotation: the rules of the copy window, which
// works on the order whose number the calling list put in Glo:OrdNum (ctx.OrdNum).

namespace vtrptd {

// Reads the order to copy into the thread's Orders buffer for the window to show. An order
// that can no longer be read (another station deleted it) is reported with standard warning
// 35 and the window is not opened: false.
bool readOrderToCopy(vtrgl::ThreadContext &ctx);

// The question of the window's "&Ok": true on Yes.
bool copyOrderConfirmed();

// Adds, in one transaction over Orders and ItemsOrd, a quotation numbered one above the
// highest order on file with the order's record, notes and lines (new line numbers, taken one
// by one); serial numbers, stock and receivables are not touched. True when copied (the window
// answers 1; the Orders buffer holds the new quotation); a failure has been rolled back and
// shown, and the Orders buffer is as it was.
bool CopyOrderRecords(vtrgl::ThreadContext &ctx);

} // namespace vtrptd
