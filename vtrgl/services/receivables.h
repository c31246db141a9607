// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/records/charges.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/services/custbalance.h"
#include "vtrgl/services/integrity.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/services/threadcontext.h"

#include <QString>

// The receivables ledger: charges (what a customer owes), payments (what the customer paid)
// and the Applied rows that tie an amount of one payment to one charge. Every operation here
// leaves each charge's unpaid balance at its amount less its applications and each payment's
// unapplied amount at its amount less its applications, with the paid and applied flags set
// when that remainder is 0; each one writes in a single transaction, all or nothing.

namespace vtrgl {

// --- The rules, on one record -----------------------------------------------------------

// The unpaid balance is the amount less `applied`; a balance other than 0 is unpaid. A
// balance of 0 is paid, except that a charge of 0.00 keeps its flag until an application
// meets it (`met`).
VTRGL_EXPORT void settleCharge(ChargesRecord &charge, const Decimal &applied, bool met = false);
// The unapplied amount is the amount less `applied`; applied exactly when that is 0.
VTRGL_EXPORT void settlePayment(PaymentsRecord &payment, const Decimal &applied);
// A card number as it is stored and shown: every character but the last four masked.
VTRGL_EXPORT QString maskCardNumber(const QString &number);

// The sum of the Applied rows of one charge or one payment (the forms' "Total:"); invalid
// when the rows cannot be read.
VTRGL_EXPORT Decimal appliedToCharge(ThreadContext &ctx, Long chargeId);
VTRGL_EXPORT Decimal appliedFromPayment(ThreadContext &ctx, Long paymentId);

// --- Integrity of charges and payments --------------------------------------------------
// Results as the other integrity procedures (RIResult): failures have been reported with a
// standard warning after the rollback.

// Remember CHG:Id or PAY:Id of the record in the buffer before a form lets it be edited.
VTRGL_EXPORT void RISnapCharges(ThreadContext &ctx);
VTRGL_EXPORT void RISnapPayments(ThreadContext &ctx);
// Writes the charge or payment in the buffer (read by its id and watched); a changed id is
// carried to its Applied rows. The remainder and flag are brought in line with the
// applications first, and a payment's card number is masked.
VTRGL_EXPORT RIResult RIUpdateCharges(ThreadContext &ctx, RICaller caller);
VTRGL_EXPORT RIResult RIUpdatePayments(ThreadContext &ctx, RICaller caller);
// Deletes the charge or payment in the buffer with its Applied rows, giving each row's
// amount back to the payment or charge on the other side. The payment form calls
// RIDeletePayments for a delete request and for a new payment it abandons, so that no
// application outlives its payment.
VTRGL_EXPORT RIResult RIDeleteCharges(ThreadContext &ctx);
VTRGL_EXPORT RIResult RIDeletePayments(ThreadContext &ctx);

// --- The payment form's operations ------------------------------------------------------
// Each works on the payment in the thread's Payments buffer (read or added by its id, as the
// form edits it): the applications are written, the charges settled and the payment written
// with its new unapplied amount, so the file never lags behind the applications. Nothing is
// shown; the form shows ledgerMessage() of a result other than Done.

enum class LedgerResult {
    Done,
    CompletelyAllocated, // nothing of the payment is left to apply to a charge
    NoMatchingRecord,    // the charge (or the payment) is not in the file any more
    FileNotOpen,
    RecordLocked, // another station holds the records past the lock time-out
    WriteFailed,
    ApplicationGone // the Applied row to give back is not in the file any more
};

struct VTRGL_EXPORT LedgerOutcome {
    LedgerResult result = LedgerResult::Done;
    Status status;  // of the failed operation
    Decimal amount; // what was applied (negative for a credit) or given back
    bool ok() const { return result == LedgerResult::Done; }
};

// The box the payment form shows for a result (caption "ERROR").
VTRGL_EXPORT Message ledgerMessage(LedgerResult result);

// Applies to the charge `chargeId` the smaller of its unpaid balance and the payment's
// unapplied amount, on the row of that pair (a new one dated `date`, `time`). A credit may
// always be applied; a charge only while something of the payment is left.
VTRGL_EXPORT LedgerOutcome applyToCharge(ThreadContext &ctx, Long chargeId, Long date, Long time);
// Applies the payment to the customer's unpaid charges and credits, oldest first, until
// nothing is left; charges already at 0 are only marked paid.
VTRGL_EXPORT LedgerOutcome applyToOldest(ThreadContext &ctx);
// Gives back the Applied row last read in the thread's Applied buffer (one of the payment's):
// the row goes and its charge owes the amount again.
VTRGL_EXPORT LedgerOutcome giveBackApplication(ThreadContext &ctx);
// Adds `payment` with the next PAY:Id, nothing applied yet; the buffer then holds it.
VTRGL_EXPORT LedgerOutcome postPayment(ThreadContext &ctx, const PaymentsRecord &payment);

// --- The invoice save and its undoing ---------------------------------------------------
// Both run inside the caller's open transaction and show nothing: on failure the caller
// rolls back, then shows errorText().

struct VTRGL_EXPORT InvoiceCharge {
    QString customer;
    Long invoiceNum = 0;
    Long date = 0;
    Decimal total;
};

struct VTRGL_EXPORT ReceivablesPosting {
    Status status;
    QString failedFile; // "Charges", "Payments" or "Applied"
    Long chargeId = 0;
    Long paymentId = 0;
    bool numberTaken = false; // a charge of another customer holds the invoice number
    bool ok() const { return failedFile.isEmpty(); }
    // "Error updating AR records (Charges).  Please repair database."
    QString errorText() const;
};

// Adds the invoice's charge, or rewrites the customer's charge that already has this invoice
// number (what was applied to it before still counts); another customer's charge under that
// number is left alone and the number reported taken. A non-zero initial payment is added with
// the next PAY:Id and applied to the charge in full.
VTRGL_EXPORT ReceivablesPosting postInvoiceCharge(ThreadContext &ctx, const InvoiceCharge &invoice,
                                                  const PaymentsRecord *initialPayment);
// Moves `invoiceNum` up past every number a charge of a customer other than `customer` holds,
// the numbers postInvoiceCharge reports taken; the customer's own charge does not stop it.
// Inside the save's write transaction the number found stays free until the commit.
VTRGL_EXPORT Status skipInvoiceNumbersOfCharges(ThreadContext &ctx, const QString &customer,
                                                Long &invoiceNum);
// Removes the charge of an invoice that turns back into a quotation; what was applied to it
// goes back to its payments, which stay as the customer's credits. No charge: nothing to do.
VTRGL_EXPORT ReceivablesPosting withdrawInvoiceCharge(ThreadContext &ctx, Long invoiceNum);

// --- The stored balance -----------------------------------------------------------------

// Stores the customer's balance due (GETCUSTBALANCE's sum) in CUS:BALANCEDUE of the current
// version of the customer record, which is left in the Customer buffer; the answer carries the
// balance stored. When the balance cannot be summed nothing is written and the answer names
// the file whose sum failed ("Charges" or "Payments"); a failed read or write of the customer
// names "Customer".
VTRGL_EXPORT BalanceSum storeBalanceDue(ThreadContext &ctx, const QString &customer);

} // namespace vtrgl
