// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/receivables/arrules.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/text.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/writepath.h"
#include "vtrptd/tr.h"

using namespace vtrgl;

namespace vtrptd {

// Holds the receivables decisions that need no widget: wording a failed sum, tracing a failure to
// its file, composing a contact name, numbering a new charge and tracking what a payment form may
// still do. The free functions keep nothing between calls. The payment state does: an accepted
// method sets its field flags, and the ledger calls report to takeCancel, which acts only while
// Cancel is still Shown, so the first call to reach it decides between Hidden and Disabled.
Message outstandingBalanceMessage(const OutstandingBalance &failed) {
    Message m;
    m.caption = Tr::tr("Error getting AR Total");
    m.icon = Message::Icon::Exclamation;
    // Files are told apart by their label, and any label other than that of Charges gets the
    // payments wording.
    if (failed.failedFile == Charges::def().label)
        m.text = failed.status.condition == Condition::NotOpen
                     ? Tr::tr("Charges File Not Open")
                     : Tr::tr("Charges File Cannot Be Read");
    else
        m.text = failed.status.condition == Condition::NotOpen
                     ? Tr::tr("Payments File Not Open")
                     : Tr::tr("Payments File Cannot Be Read");
    return m;
}

AccountBalance accountBalance(ThreadContext &ctx, const QString &customer) {
    AccountBalance b;
    // This status is the one handed back; the second sum below only settles the file name and
    // leaves it untouched.
    b.status = customerBalance(ctx, customer, b.balance);
    if (b.status.ok())
        return b;
    // The sum does not say which file failed: the charges' sum is run again alone to tell.
    FileUse files(ctx);
    File<Charges> &charges = files.use<Charges>();
    qint64 total = 0;
    // The charges count as read only when the files opened and their sum succeeded; the payments
    // are then named by elimination. The total itself is dropped.
    const bool chargesRead =
        files.ok() &&
        charges.sum(CHG::UNPAIDBAL.index,
                    Filter()
                        .where(CHG::Customer, Filter::Compare::Equal, Text<35>(customer).str())
                        .where(CHG::Paid, Filter::Compare::Equal, 0),
                    total) == Condition::Ok;
    b.failedFile = chargesRead ? Payments::def().label : Charges::def().label;
    return b;
}

QString contactName(const QString &firstName, const QString &lastName) {
    // Only trailing blanks go, so a field of spaces counts as empty: "John" with "   " gives
    // "John".
    const QString first = rightTrimmed(firstName);
    const QString last = rightTrimmed(lastName);
    if (!first.isEmpty() && !last.isEmpty())
        return last + QStringLiteral(", ") + first;
    if (!last.isEmpty())
        return last;
    if (!first.isEmpty())
        return first;
    return Tr::tr("(none)");
}

Numbering PrimeNewChargeId(ThreadContext &ctx) {
    FileUse files(ctx);
    File<Charges> &charges = files.use<Charges>();
    if (!files.ok())
        return Numbering::ReadFailed;
    ChargesRecord charge;
    // The customer is the global name at this moment, so it must be set before the call.
    charge.Customer = globals().CustName.str();
    charge.Paid = 0;
    charge.Date = DateTime::today();
    KeptBuffers kept;
    kept.keep(charges);
    switch (addNextNumber(ctx.database(), kept, charges, Charges::byId, &ChargesRecord::Id, charge)
                .result) {
    case NumberedAdd::Result::Added:
        return Numbering::Done;
    case NumberedAdd::Result::Unread:
        return Numbering::ReadFailed;
    // Refused is the one result that leaves the switch, to be answered as Exhausted.
    case NumberedAdd::Result::Refused:
        break;
    }
    return Numbering::Exhausted;
}

// Any other method keeps the flags last set: Cash followed by Other leaves both groups disabled,
// while Other on a fresh state leaves both enabled.
void PaymentFormState::acceptMethod(PaymentsRecord &payment) {
    const QString method = payment.Method.str();
    if (method == QStringLiteral("Cash")) {
        payment.CHECKNUM.clear();
        payment.CCNUM.clear();
        m_checkFields = false;
        m_cardFields = false;
    } else if (method == QStringLiteral("Check")) {
        payment.CCNUM.clear();
        m_checkFields = true;
        m_cardFields = false;
    } else if (method == QStringLiteral("Credit")) {
        payment.CHECKNUM.clear();
        m_checkFields = false;
        m_cardFields = true;
    }
}

LedgerOutcome PaymentFormState::applyToSelectedCharge(ThreadContext &ctx, Long chargeId) {
    const LedgerOutcome out = vtrgl::applyToCharge(ctx, chargeId, m_openedDate, m_openedTime);
    // Has no effect once Apply to Oldest or a give-back has set Disabled.
    if (out.ok())
        takeCancel(Cancel::Hidden);
    return out;
}

LedgerOutcome PaymentFormState::applyToOldest(ThreadContext &ctx) {
    const LedgerOutcome out = vtrgl::applyToOldest(ctx);
    // Also when there was nothing to apply: the routine ran to its end.
    if (out.ok())
        takeCancel(Cancel::Disabled);
    return out;
}

LedgerOutcome PaymentFormState::unapplySelected(ThreadContext &ctx) {
    const LedgerOutcome out = giveBackApplication(ctx);
    // A row already gone is reported and the form goes on as after a give-back.
    if (out.ok() || out.result == LedgerResult::ApplicationGone)
        takeCancel(Cancel::Disabled);
    return out;
}

} // namespace vtrptd
