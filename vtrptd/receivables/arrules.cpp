// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/receivables/arrules.h"

#include "vtrgl/core/picture.h"
#include "vtrgl/core/text.h"
#include "vtrgl/records/applied.h"
#include "vtrgl/services/keywalk.h"
#include "vtrptd/tr.h"

using namespace vtrgl;

namespace vtrptd {

Message outstandingBalanceMessage(const OutstandingBalance &failed) {
    Message m;
    m.caption = Tr::tr("Error getting AR Total");
    m.icon = Message::Icon::Exclamation;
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

QString outstandingBalanceText(ThreadContext &ctx) {
    const OutstandingBalance total = vtrgl::outstandingBalance(ctx);
    if (!total.ok()) {
        static_cast<void>(MessageService::current().show(outstandingBalanceMessage(total)));
        return {};
    }
    return Picture::formatNumberTrimmed(total.balance, u"n$-15.2");
}

QString contactName(const QString &firstName, const QString &lastName) {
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

ChargeApplications applicationsOfCharge(ThreadContext &ctx, Long chargeId) {
    ChargeApplications out;
    out.total = Decimal::fromScaled(0, 2);
    FileUse files(ctx);
    File<Applied> &applied = files.use<Applied>();
    if (!files.ok()) {
        out.status = applied.status();
    } else {
        out.status = walkTogether(applied, Applied::byChgId, {chargeId}, [&out](File<Applied> &a) {
            out.total += a.rec().AMOUNT;
            out.any = true;
            return true;
        });
        applied.clear();
    }
    if (!out.ok())
        out.total = Decimal::invalid();
    return out;
}

void showUnpaidBalance(ChargesRecord &charge, const Decimal &applied) {
    charge.UNPAIDBAL = charge.AMOUNT - applied;
    if (!charge.UNPAIDBAL.value().isZero())
        charge.Paid = 0;
}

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
