// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/custbalance.h"

#include "vtrgl/core/text.h"
#include "vtrgl/records/charges.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/services/globals.h"

namespace vtrgl {

namespace {

// The total of `amount` over the customer's records whose `flag` is 0, summed by the store in
// one statement. Linking values compare as the keys do: ASCII letter case and trailing blanks
// ignored. The caller's position and filter stay as they were; the buffer is cleared.
Decimal openTotal(RecordFile &file, int customerField, int flag, int amount,
                  const QString &customer) {
    qint64 total = 0;
    file.sum(amount,
             Filter()
                 .where(customerField, Filter::Compare::Equal, customer)
                 .where(flag, Filter::Compare::Equal, 0),
             total);
    file.clear();
    return Decimal::fromScaled(total, 2);
}

} // namespace

Decimal customerBalance(ThreadContext &ctx, const QString &name) {
    const QString customer = Text<35>(name);
    FileUse use(ctx);
    auto &payments = use.use<Payments>();
    auto &charges = use.use<Charges>();
    if (!use.ok())
        return Decimal::fromScaled(0, 2);
    const Decimal owed =
        openTotal(charges, CHG::Customer.index, CHG::Paid.index, CHG::UNPAIDBAL.index, customer);
    const Decimal credit =
        openTotal(payments, PAY::Customer.index, PAY::Applied.index, PAY::UNAPPAMT.index, customer);
    return owed - credit;
}

void GETCUSTBALANCE(ThreadContext &ctx, const QString &name) {
    globals().BalanceDue = customerBalance(ctx, name);
}

} // namespace vtrgl
