// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/tests/support/ledgercheck.h"

#include "vtrgl/records/applied.h"
#include "vtrgl/records/charges.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/tests/support/fixtures.h"

#include <QHash>

namespace vtrgl::test {

namespace {

// Recomputes the balances of charges and payments from the application rows and reports where the
// stored ones differ. ledgerFaults() reads the applications first, summing them per charge and per
// payment, then walks both files against those sums while noting each record's customer. The joins
// are checked last, from the saved rows, because they need the customers of both sides.
Decimal none() {
    return Decimal::fromScaled(0, 2);
}

} // namespace

QStringList ledgerFaults(FileContext &files) {
    QStringList out;
    QHash<Long, Decimal> toCharge, fromPayment;
    QHash<Long, QString> chargeOwner, paymentOwner;
    auto &app = openedFile<Applied>(files);
    auto &chg = openedFile<Charges>(files);
    auto &pay = openedFile<Payments>(files);
    QList<AppliedRecord> rows;
    app.setPhysical();
    while (app.next() == Condition::Ok) {
        rows.append(app.rec());
        // The first application of a charge starts from 0.00: rows of 60.00 and 40.00 leave 100.00
        // here.
        toCharge[app.rec().ChgId] =
            toCharge.value(app.rec().ChgId, none()) + app.rec().AMOUNT.value();
        fromPayment[app.rec().PayId] =
            fromPayment.value(app.rec().PayId, none()) + app.rec().AMOUNT.value();
    }
    chg.set(Charges::byId);
    while (chg.next() == Condition::Ok) {
        const ChargesRecord &c = chg.rec();
        // Lower case, so names that differ only in case count as one customer.
        chargeOwner.insert(c.Id, c.Customer.str().toLower());
        const Decimal unpaid = c.AMOUNT.value() - toCharge.value(c.Id, none());
        if (!(c.UNPAIDBAL == unpaid))
            out.append(QStringLiteral("charge %1 unpaid %2, not %3")
                           .arg(c.Id)
                           .arg(c.UNPAIDBAL.value().toString(), unpaid.toString()));
        // A charge of 0.00 has nothing left to pay, so its flag should be 1, but 0 is accepted too
        // while no application names it. Once one does, even for 0.00, the flag must be 1.
        const bool zeroUnmet = c.AMOUNT.value().isZero() && !toCharge.contains(c.Id);
        if (c.Paid != (unpaid.isZero() ? 1 : 0) && !(zeroUnmet && c.Paid == 0))
            out.append(QStringLiteral("charge %1 paid flag %2").arg(c.Id).arg(c.Paid));
    }
    pay.set(Payments::byId);
    while (pay.next() == Condition::Ok) {
        const PaymentsRecord &p = pay.rec();
        paymentOwner.insert(p.Id, p.Customer.str().toLower());
        const Decimal left = p.AMOUNT.value() - fromPayment.value(p.Id, none());
        if (!(p.UNAPPAMT == left))
            out.append(QStringLiteral("payment %1 unapplied %2, not %3")
                           .arg(p.Id)
                           .arg(p.UNAPPAMT.value().toString(), left.toString()));
        // A payment has no such exception: one of 0.00 must carry the flag from the start.
        if (p.Applied != (left.isZero() ? 1 : 0))
            out.append(QStringLiteral("payment %1 applied flag %2").arg(p.Id).arg(p.Applied));
    }
    for (const AppliedRecord &r : rows) {
        if (!chargeOwner.contains(r.ChgId) || !paymentOwner.contains(r.PayId))
            out.append(QStringLiteral("p%1>c%2 joins nothing").arg(r.PayId).arg(r.ChgId));
        else if (chargeOwner.value(r.ChgId) != paymentOwner.value(r.PayId))
            out.append(QStringLiteral("p%1>c%2 joins two customers").arg(r.PayId).arg(r.ChgId));
    }
    return out;
}

} // namespace vtrgl::test
