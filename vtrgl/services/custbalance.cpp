// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/custbalance.h"

#include "vtrgl/core/text.h"
#include "vtrgl/records/charges.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/services/globals.h"

#include <optional>
#include <utility>

namespace vtrgl {

namespace {

// The total of `amount` over the records of `file` whose `flag` is 0 (of `customer` only when
// one is given), summed by the store in one statement. Linking values compare as the keys do:
// ASCII letter case and trailing blanks ignored. The caller's position and filter stay as they
// were; the buffer is cleared.
Status openTotal(RecordFile &file, int flag, int amount, Decimal &total,
                 std::optional<std::pair<int, QString>> customer = std::nullopt) {
    // Without a customer the flag is the only condition, which is how outstandingBalance() counts
    // every name.
    Filter where;
    if (customer)
        where.where(customer->first, Filter::Compare::Equal, customer->second);
    where.where(flag, Filter::Compare::Equal, 0);
    // The sum comes back as a whole number of hundredths: 12345 stands for 123.45.
    qint64 scaled = 0;
    const Condition c = file.sum(amount, where, scaled);
    // Read before clear(), so the caller gets the status of the sum itself.
    const Status status = file.status();
    file.clear();
    total = c == Condition::Ok ? Decimal::fromScaled(scaled, 2) : Decimal::invalid();
    return status;
}

} // namespace

// Sums Charges, then Payments, each through openTotal(), and stops at the first failure. The
// balance starts invalid and is set only once both sums are in, so an early return can't carry a
// half-finished figure.
BalanceSum customerBalanceSum(ThreadContext &ctx, const QString &name) {
    BalanceSum out;
    out.balance = Decimal::invalid();
    const QString customer = Text<35>(name);
    FileUse use(ctx);
    auto &payments = use.use<Payments>();
    auto &charges = use.use<Charges>();
    // Fills in the status and the file's label; the label is what makes BalanceSum::ok() false.
    const auto failed = [&out](const RecordFile &file, const Status &status) {
        out.status = status;
        out.failedFile = file.def().label;
        return out;
    };
    // Both files are tested before either is summed. Charges comes first, so it is the one named
    // when neither is open.
    if (!charges.isOpen())
        return failed(charges, {Condition::NotOpen, 0, {}});
    if (!payments.isOpen())
        return failed(payments, {Condition::NotOpen, 0, {}});
    Decimal owed;
    Decimal credit;
    if (const Status s = openTotal(charges, CHG::Paid.index, CHG::UNPAIDBAL.index, owed,
                                   std::pair{CHG::Customer.index, customer});
        !s.ok())
        return failed(charges, s);
    if (const Status s = openTotal(payments, PAY::Applied.index, PAY::UNAPPAMT.index, credit,
                                   std::pair{PAY::Customer.index, customer});
        !s.ok())
        return failed(payments, s);
    // Charges of 150.00 less payments of 40.00 give 110.00; the result is negative when the
    // unapplied payments exceed the charges.
    out.balance = owed - credit;
    return out;
}

// Overwrites `balance` on failure too, so a caller's earlier figure does not survive a failed sum.
Status customerBalance(ThreadContext &ctx, const QString &name, Decimal &balance) {
    const BalanceSum sum = customerBalanceSum(ctx, name);
    balance = sum.balance;
    return sum.status;
}

Decimal customerBalance(ThreadContext &ctx, const QString &name) {
    Decimal balance;
    // The status can be dropped here because an invalid balance already tells the caller that the
    // sum failed.
    static_cast<void>(customerBalance(ctx, name, balance));
    return balance;
}

void GETCUSTBALANCE(ThreadContext &ctx, const QString &name) {
    globals().BalanceDue = customerBalance(ctx, name);
}

// Takes the same two steps as customerBalanceSum() but passes no customer to openTotal(), so one
// sum per file covers all names.
OutstandingBalance outstandingBalance(ThreadContext &ctx) {
    OutstandingBalance out;
    out.balance = Decimal::invalid();
    FileUse use(ctx);
    auto &charges = use.use<Charges>();
    auto &payments = use.use<Payments>();
    Decimal owed;
    Decimal credit;
    out.status = charges.isOpen() ? openTotal(charges, CHG::Paid.index, CHG::UNPAIDBAL.index, owed)
                                  : charges.status();
    if (!out.status.ok()) {
        out.failedFile = Charges::def().label;
        return out;
    }
    out.status = payments.isOpen()
                     ? openTotal(payments, PAY::Applied.index, PAY::UNAPPAMT.index, credit)
                     : payments.status();
    if (!out.status.ok()) {
        out.failedFile = Payments::def().label;
        return out;
    }
    // Reached only when both sums succeeded; the returns above leave the balance invalid.
    out.balance = owed - credit;
    return out;
}

} // namespace vtrgl
