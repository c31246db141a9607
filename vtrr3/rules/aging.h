// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/store/condition.h"
#include "vtrr3/vtrr3_export.h"

#include <array>
#include <functional>
#include <memory>

namespace vtrr3 {

// The age of a charge on the day it is aged: up to 30 days old is Current, up to 60 +30, up to
// 90 +60, older +90.
enum class Age { Current, Days30, Days60, Days90 };
VTRR3_EXPORT Age ageOf(vtrgl::Long chargeDate, vtrgl::Long today);

// Which billing memo a statement prints: the one of the oldest bucket still holding money.
enum class Dunning { Billing, Bill30, Bill60, Bill90 };

// One set of aging figures: the four buckets and the total due.
struct VTRR3_EXPORT AgingFigures {
    AgingFigures();
    std::array<vtrgl::Decimal, 4> buckets; // indexed by Age
    vtrgl::Decimal totalDue;

    vtrgl::Decimal &operator[](Age age) { return buckets[std::size_t(age)]; }
    const vtrgl::Decimal &operator[](Age age) const { return buckets[std::size_t(age)]; }
    Dunning dunning() const;
};

// The aging that statements and the aging summary share: a customer's unpaid charges by age,
// less the unapplied payments taken from the oldest bucket first, and the grand figures of the
// whole run, which move exactly as the customer's do. Sums are exact whatever their width.
class VTRR3_EXPORT Aging {
public:
    explicit Aging(vtrgl::Long today);

    vtrgl::Long today() const { return m_today; }
    const AgingFigures &customer() const { return m_customer; }
    const AgingFigures &grand() const { return m_grand; }

    // A new customer: its figures start at 0.
    void StartCustomerStatement();
    // An unpaid charge of the open customer; a credit lowers the bucket of its date.
    void addCharge(vtrgl::Long date, const vtrgl::Decimal &unpaidBalance);
    // An unapplied payment: taken from +90, +60, +30, Current in turn (+90 whenever it holds
    // money, so a negative payment raises it; the others while the bucket and what is left
    // are above 0); the total due falls by the whole amount.
    void applyPayment(const vtrgl::Decimal &unappliedAmount);

private:
    void take(Age age, vtrgl::Decimal &remainder);

    vtrgl::Long m_today;
    AgingFigures m_customer;
    AgingFigures m_grand;
};

template <class F> class NameWalk;

// The unapplied payments of every customer, read once by customer name and date for a run that
// ends its customers in the order of their names.
class VTRR3_EXPORT UnappliedPayments {
public:
    explicit UnappliedPayments(vtrgl::ThreadContext &ctx);
    ~UnappliedPayments();
    UnappliedPayments(const UnappliedPayments &) = delete;
    UnappliedPayments &operator=(const UnappliedPayments &) = delete;

    // The end of a customer's statement: every unapplied payment of `customer` (whatever its
    // date, oldest first, its name matched without letter case) applied to the aging and
    // handed to `shown` before the next, with only its customer, date, method, comments, amount
    // and unapplied amount read. The answer is the status of a failed read of Payments.
    vtrgl::Status
    EndCustomerStatement(Aging &aging, const QString &customer,
                         const std::function<void(const vtrgl::PaymentsRecord &)> &shown);

private:
    std::unique_ptr<NameWalk<vtrgl::Payments>> m_walk;
};

// The box that ends a run whose payments cannot be read, by the read's condition: "Payments
// file not open", "Payments file locked" or the store's own word.
VTRR3_EXPORT QString paymentsReadError(const vtrgl::Status &status);

} // namespace vtrr3
