// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr3/rules/aging.h"

#include "vtrr3/rules/namewalk.h"
#include "vtrr3/tr.h"

namespace vtrr3 {

using namespace vtrgl;

namespace {

// Sorts unpaid charges into four buckets by age, then takes unapplied payments off them, oldest
// bucket first. Aging keeps a customer's figures and the grand figures side by side and changes
// both by the same amounts, so the grand ones remain the sum of the customers'. A caller resets
// the customer's figures, adds the charges, and lets UnappliedPayments feed each open payment to
// applyPayment; only then are the buckets and the dunning level final.
Decimal zero() {
    return Decimal::fromScaled(0, 2);
}

bool above0(const Decimal &value) {
    return value > zero();
}

} // namespace

// Each limit belongs to the younger bucket. With today at 1000, dates from 970 up are Current,
// later dates included; 940 to 969 are Days30, 910 to 939 Days60, and 909 or less Days90.
Age ageOf(Long chargeDate, Long today) {
    if (chargeDate >= today - 30)
        return Age::Current;
    if (chargeDate >= today - 60)
        return Age::Days30;
    if (chargeDate >= today - 90)
        return Age::Days60;
    return Age::Days90;
}

AgingFigures::AgingFigures()
    : buckets{zero(), zero(), zero(), zero()}
    , totalDue(zero()) {}

// Looks from the oldest bucket down, so the oldest one still above zero decides: nothing in Days90
// and 5.00 in Days60 gives Bill60, however much is current.
Dunning AgingFigures::dunning() const {
    if (above0((*this)[Age::Days90]))
        return Dunning::Bill90;
    if (above0((*this)[Age::Days60]))
        return Dunning::Bill60;
    if (above0((*this)[Age::Days30]))
        return Dunning::Bill30;
    return Dunning::Billing;
}

Aging::Aging(Long today)
    : m_today(today) {}

void Aging::StartCustomerStatement() {
    // Only the customer's figures restart; the grand ones run on.
    m_customer = AgingFigures();
}

void Aging::addCharge(Long date, const Decimal &unpaidBalance) {
    const Age age = ageOf(date, m_today);
    m_customer[age] += unpaidBalance;
    m_grand[age] += unpaidBalance;
    m_customer.totalDue += unpaidBalance;
    m_grand.totalDue += unpaidBalance;
}

void Aging::take(Age age, Decimal &remainder) {
    Decimal &bucket = m_customer[age];
    // Kept so that the grand bucket moves by exactly what this one lost. A bucket of 50 against a
    // remainder of 80 goes to 0, leaves 30 and lowers the grand bucket by 50; against 20 it keeps
    // 30 and leaves nothing.
    const Decimal before = bucket;
    if (bucket < remainder) {
        remainder -= bucket;
        bucket = zero();
    } else {
        bucket -= remainder;
        remainder = zero();
    }
    m_grand[age] += bucket - before;
}

// With 50 in Days90, 40 in Days30 and 100 current, a payment of 120 clears the first two and
// leaves 70 current.
void Aging::applyPayment(const Decimal &unappliedAmount) {
    Decimal remainder = unappliedAmount;
    if (above0(m_customer[Age::Days90]))
        take(Age::Days90, remainder);
    for (const Age age : {Age::Days60, Age::Days30, Age::Current})
        if (above0(m_customer[age]) && above0(remainder))
            take(age, remainder);
    // The whole amount comes off the total even when the buckets run out: 80 paid against 50 owed
    // leaves empty buckets and a total of -30.
    m_customer.totalDue -= unappliedAmount;
    m_grand.totalDue -= unappliedAmount;
}

UnappliedPayments::UnappliedPayments(ThreadContext &ctx)
    : m_walk(std::make_unique<NameWalk<Payments>>(
          ctx.file<Payments>(), Payments::byCustAppDate, &PaymentsRecord::Customer,
          [](ViewOf<Payments> &view) {
              view.where(PAY::Applied, Filter::Compare::Equal, 0)
                  .reads(PAY::Customer, PAY::Applied, PAY::Date, PAY::Method, PAY::COMMENTS,
                         PAY::AMOUNT, PAY::UNAPPAMT);
          })) {}

// Defined here, where NameWalk is a complete type, as the unique_ptr needs in order to delete it.
UnappliedPayments::~UnappliedPayments() = default;

Status
UnappliedPayments::EndCustomerStatement(Aging &aging, const QString &customer,
                                        const std::function<void(const PaymentsRecord &)> &shown) {
    const bool read = m_walk->forName(customer, [&](const PaymentsRecord &pay) {
        // Applied before it is shown, so the callback sees figures that already include this
        // payment.
        aging.applyPayment(pay.UNAPPAMT);
        if (shown)
            shown(pay);
    });
    // After a failed read the payments handed over before it have already been taken off, so the
    // caller must check the status before using the figures.
    return read ? Status() : m_walk->status();
}

QString paymentsReadError(const Status &status) {
    switch (status.condition) {
    case Condition::NotOpen:
        return Tr::tr("Payments file not open");
    case Condition::RecordHeld:
    case Condition::FileLocked:
        return Tr::tr("Payments file locked");
    default:
        // Any other condition gives a null string, so the caller gets no text for it.
        return {};
    }
}

} // namespace vtrr3
