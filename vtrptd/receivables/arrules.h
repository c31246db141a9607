// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/records/charges.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/services/custbalance.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/services/receivables.h"
#include "vtrgl/services/threadcontext.h"

#include <QString>

// The receivables windows' rules that need no widget: the account window's contact name, the
// charge form's numbering and the payment form's state. The windows call the ledger
// (vtrgl/services/receivables.h) for every write.

namespace vtrptd {

// The box the receivables list shows when the outstanding balance cannot be summed: "Error
// getting AR Total" naming the file; the list then shows no figure.
vtrgl::Message outstandingBalanceMessage(const vtrgl::OutstandingBalance &failed);

// The customer's balance due as the account window shows it; when it cannot be summed, the
// failure and the file ("Charges" or "Payments") whose sum failed, and no figure.
struct AccountBalance {
    vtrgl::Decimal balance;
    vtrgl::Status status;
    QString failedFile;
    bool ok() const { return failedFile.isEmpty(); }
};
AccountBalance accountBalance(vtrgl::ThreadContext &ctx, const QString &customer);

// "Smith, John", the one name given, or "(none)".
QString contactName(const QString &firstName, const QString &lastName);

enum class Numbering {
    Done,
    Exhausted, // three adds failed: the form offers Retry or Cancel
    ReadFailed // the highest number could not be read
};

// The charge form's new charge: the buffer takes GLO:CustName, unpaid, today's date and the
// highest CHG:Id plus 1, and is added at once. A failed add is tried again with a fresh number,
// three times in all. On Done the buffer holds the added charge.
Numbering PrimeNewChargeId(vtrgl::ThreadContext &ctx);

// What the payment form enables, from the method, the amount and what has happened to it.
class PaymentFormState {
public:
    enum class Cancel { Shown, Hidden, Disabled };

    // The window opened at `date`, `time`: a new application row made by a double-click carries
    // them.
    PaymentFormState(vtrgl::Long date, vtrgl::Long time)
        : m_openedDate(date)
        , m_openedTime(time) {}

    // The method accepted; "Cash", "Check" and "Credit" blank the numbers the method has no use
    // for (in `payment`), "Accounting" and "Other" leave the fields as they were.
    void acceptMethod(vtrgl::PaymentsRecord &payment);
    bool checkFieldsEnabled() const { return m_checkFields; }
    bool cardFieldsEnabled() const { return m_cardFields; }

    // The lists and "Apply to &Oldest" work only on a payment of some amount.
    static bool applyingEnabled(const vtrgl::Decimal &amount) { return !amount.isZero(); }
    // "Amount:" stays as it is once something is applied.
    static bool amountEnabled(int applications) { return applications == 0; }
    // "OK" and "Cancel" wait while more is applied than paid.
    static bool overApplied(const vtrgl::Decimal &unapplied) {
        return unapplied < vtrgl::Decimal::fromScaled(0, 2);
    }

    // The payment form's three operations on the payment in the thread's Payments buffer,
    // through the ledger. A new row for a double-clicked charge carries the window's opening
    // date and time (the ledger dates a pair's existing row today; Apply to Oldest writes 0 and
    // 0). Once an application is written, given back or Apply to Oldest has run, the payment
    // cannot simply be abandoned: "Cancel" goes for the rest of the window's life.
    vtrgl::LedgerOutcome applyToSelectedCharge(vtrgl::ThreadContext &ctx, vtrgl::Long chargeId);
    vtrgl::LedgerOutcome applyToOldest(vtrgl::ThreadContext &ctx);
    // The application in the thread's Applied buffer.
    vtrgl::LedgerOutcome unapplySelected(vtrgl::ThreadContext &ctx);
    Cancel cancel() const { return m_cancel; }

private:
    void takeCancel(Cancel how) {
        if (m_cancel == Cancel::Shown)
            m_cancel = how;
    }

    vtrgl::Long m_openedDate;
    vtrgl::Long m_openedTime;
    bool m_checkFields = true;
    bool m_cardFields = true;
    Cancel m_cancel = Cancel::Shown;
};

} // namespace vtrptd
