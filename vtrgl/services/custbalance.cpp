// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/custbalance.h"

#include "vtrgl/core/text.h"
#include "vtrgl/records/charges.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/services/globals.h"

namespace vtrgl {

namespace {

// Adds `amount` of every record of the customer's run at the start of `key` (linking value =
// customer, flag 0, date 0 onwards) until the customer or the flag changes. A filter the
// caller left on the instance would hide records, so the walk reads without it.
template <class F, class Amount, class Flag>
Decimal sumOpen(File<F> &file, int key, const QString &customer, Flag flag, Amount amount) {
    const Filter callerFilter = file.filter();
    file.setFilter({});
    Decimal sum = Decimal::fromScaled(0, 2);
    file.clear();
    file.rec().Customer = customer;
    if (file.setAt(key) == Condition::Ok) {
        while (file.next() == Condition::Ok) {
            // A charge or payment is the customer's when the key takes it for the same name.
            if (!sameTextIgnoringCase(file.rec().Customer.str(), customer) || file.rec().*flag != 0)
                break;
            sum += file.rec().*amount;
        }
    }
    file.clear();
    file.setFilter(callerFilter);
    return sum;
}

} // namespace

Decimal customerBalance(ThreadContext &ctx, const QString &name) {
    const QString customer = Text<35>(name);
    FileUse use(ctx);
    auto &payments = use.use<Payments>();
    auto &charges = use.use<Charges>();
    if (!use.ok())
        return Decimal::fromScaled(0, 2);
    const Decimal owed = sumOpen(charges, Charges::byCustPaidDate, customer, &ChargesRecord::Paid,
                                 &ChargesRecord::UNPAIDBAL);
    const Decimal credit = sumOpen(payments, Payments::byCustAppDate, customer,
                                   &PaymentsRecord::Applied, &PaymentsRecord::UNAPPAMT);
    return owed - credit;
}

void GETCUSTBALANCE(ThreadContext &ctx, const QString &name) {
    globals().BalanceDue = customerBalance(ctx, name);
}

} // namespace vtrgl
