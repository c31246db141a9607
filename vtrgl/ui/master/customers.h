// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/launcher.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/services/threadcontext.h"

#include <qcoro/qcorotask.h>

// The customer lists, the customer form and the form of one of a customer's notes.
namespace vtrgl {

// The customer list; GlobalRequest 4 opens it in select mode with the chosen customer left in
// the Customer buffer. Single-instance.
VTRGL_EXPORT QCoro::Task<> CustomerBrowse(ThreadContext &ctx);
inline constexpr Launcher CustomerBrowseLauncher{
    .procedure = "CustomerBrowse", .start = CustomerBrowse, .singleInstance = "CustomerList"};
// Select-only list over CustRef (the Customer buffer stays as it is): the bill-to customer.
VTRGL_EXPORT QCoro::Task<> CustRefBrowse(ThreadContext &ctx);

// Requests 1, 2 and 3 on the Customer buffer. Without a company defaults record it shows no
// window and answers 2.
VTRGL_EXPORT QCoro::Task<> CustomerForm(ThreadContext &ctx);
// One note (Comments) of the customer in the Customer buffer; requests 1, 2 and 3.
VTRGL_EXPORT QCoro::Task<> CustComments(ThreadContext &ctx);

// The new-note box of a customer record becomes a note: numbered after the highest, filed
// under the customer's name at this date and time, its subject the first 65 characters. The
// box is then blank. Inside the caller's transaction; false (box kept) when it cannot be added.
VTRGL_EXPORT bool fileNoteFromBox(ThreadContext &ctx, CustomerRecord &customer);

} // namespace vtrgl
