// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/charges.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/report/reportrun.h"
#include "vtrr3/rules/aging.h"
#include "vtrr3/rules/namewalk.h"

#include <QHash>
#include <optional>

namespace vtrr3 {

// What statements and the aging summary share: the unpaid charges dated up to GLO:HiDate1,
// customer by customer (a customer's charges together whatever the letter case of their
// names), the customer picks, each customer's record, a charge's description, and the aging
// with the customer's unapplied payments at its end. Customers and payments are read beside the
// charges in the same order of names, and the invoices' references once at the start, so
// neither a customer nor a charge costs a keyed read.
class ChargesByCustomer {
public:
    ChargesByCustomer(vtrgl::ThreadContext &ctx, vtrgl::ReportDescriptionOf<vtrgl::Charges> &d);

    // The day charges are aged from; 0 ages them from the run's date.
    vtrgl::Long agedOn = 0;

    Aging &aging() { return *m_aging; }
    // The open customer's name: CUS:Name, or CHG:Customer when the record is missing.
    const QString &customerName() const { return m_customerName; }

    // At a new customer: its name and address read into the Customer buffer (cleared when
    // missing).
    void startCustomer();
    // The current charge's description: its invoice's reference, else its reason.
    QString description() const;
    // The current charge aged.
    void addCharge();
    // The open customer's unapplied payments, each handed to `shown`; false when they could
    // not be read: the run has then ended after its box.
    bool endCustomer(vtrgl::ReportRun &run,
                     const std::function<void(const vtrgl::PaymentsRecord &)> &shown);

private:
    void readReferences();

    vtrgl::ThreadContext &m_ctx;
    std::optional<Aging> m_aging;
    std::optional<NameWalk<vtrgl::Customer>> m_customers;
    std::optional<UnappliedPayments> m_payments;
    QHash<vtrgl::Long, QString> m_references; // of the invoices that have one
    QString m_customerName;
};

} // namespace vtrr3
