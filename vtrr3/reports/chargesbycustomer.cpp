// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr3/reports/chargesbycustomer.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/text.h"
#include "vtrgl/records/applied.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/services/messages.h"
#include "vtrr3/tr.h"

namespace vtrr3 {

using namespace vtrgl;

// Fills a Charges report description with the order, filter, customer picks, start step and
// customer group that reports by customer share, leaving the printing to the report. The start
// step must run first, because it creates the aging and the readers used by the other methods.
// Then, for each customer, startCustomer() opens the aging, addCharge() feeds it charge by charge,
// and endCustomer() brings in the payments. The callbacks hold `this`, so the object must stay in
// place as long as the description is used.
ChargesByCustomer::ChargesByCustomer(ThreadContext &ctx, ReportDescriptionOf<Charges> &d)
    : m_ctx(ctx) {
    d.recordsPerTick = 25;
    d.companyDefaultsCheck = true;
    d.closingBlankBand = false;
    d.otherFiles = [](FileUse &use) {
        use.use<Applied>();
        use.use<Customer>();
        use.use<Orders>();
        use.use<Payments>();
    };
    // Paid is 0 throughout, so customer, paid and date is the order by paid, customer and date.
    d.order = Charges::byCustPaidDate;
    // Evaluated when the view is set up, not at construction, so HiDate1 counts as it stands then.
    d.view = [](ViewOf<Charges> &view) {
        view.where(CHG::Paid, Filter::Compare::Equal, 0)
            .where(CHG::Date, Filter::Compare::LessEqual, globals().HiDate1)
            // What the groups, pick test, lines and aging read; the rest stays unread.
            .reads(CHG::Customer, CHG::Paid, CHG::Date, CHG::InvoiceNum, CHG::REASON, CHG::AMOUNT,
                   CHG::UNPAIDBAL);
        return true;
    };
    d.pick = [this] {
        return picked(globals().CustQueue, &CustPickEntry::NAME,
                      m_ctx.file<Charges>().rec().Customer);
    };
    d.start = [this](ReportRun &) {
        // Built anew for each run, so no sums carry over and a changed agedOn takes effect.
        m_aging.emplace(agedOn != 0 ? agedOn : DateTime::today());
        m_customers.reset();
        m_customers.emplace(m_ctx.file<Customer>(), Customer::byName, &CustomerRecord::Name,
                            [](ViewOf<Customer> &view) {
                                view.reads(CUS::Name, CUS::ADDRESS1, CUS::ADDRESS2, CUS::CITY,
                                           CUS::STATE, CUS::ZipCode);
                            });
        m_payments.reset();
        m_payments.emplace(m_ctx);
        readReferences();
        return true;
    };
    // Names link without letter case: "Acme" and "ACME" are one customer.
    d.groups.append(ReportGroup{
        [this] { return QVariant(upperCase(rightTrimmed(m_ctx.file<Charges>().rec().Customer))); },
        [this](ReportRun &) { startCustomer(); },
        {}});
}

void ChargesByCustomer::startCustomer() {
    const QString chargedTo = m_ctx.file<Charges>().rec().Customer;
    std::optional<CustomerRecord> found;
    // A customer that cannot be read prints as a missing one: blank but for the charge's name.
    const bool read = m_customers->forName(chargedTo, [&found](const CustomerRecord &cus) {
        // Several records can match when names differ only in case; the first one wins.
        if (!found)
            found = cus;
    });
    Q_UNUSED(read)
    File<Customer> &cus = m_ctx.file<Customer>();
    // Cleared before the copy, so a missing customer does not show the address of the one before.
    cus.clear();
    if (found)
        cus.rec() = *found;
    // The record's spelling wins: charges to "ACME" print under "Acme" if the customer is stored
    // that way.
    m_customerName = found ? found->Name.str() : chargedTo;
    m_aging->StartCustomerStatement();
}

// An order that cannot be read gives its charge the charge's own reason, as a missing one does.
void ChargesByCustomer::readReferences() {
    m_references.clear();
    File<Orders> &ord = m_ctx.file<Orders>();
    ViewOf<Orders> view(ord, Orders::byInvoiceNum);
    // Only invoices with a number and a reference enter the table, so a failed lookup is enough to
    // fall back on the reason.
    view.where(ORD::InvoiceNum, Filter::Compare::Greater, 0)
        .where(ORD::REFERENCE, Filter::Compare::NotEqual, QString());
    // The table stays empty, and every charge prints its reason; the report itself goes on.
    if (view.set() != Condition::Ok)
        return;
    // Should an invoice number occur twice, the later record's reference replaces the earlier one.
    while (view.next() == Condition::Ok)
        m_references.insert(ord.rec().InvoiceNum, ord.rec().REFERENCE);
    ord.clear();
}

QString ChargesByCustomer::description() const {
    const ChargesRecord &chg = m_ctx.file<Charges>().rec();
    // Charges without an invoice, numbered 0, skip the lookup.
    if (chg.InvoiceNum > 0)
        if (const auto found = m_references.constFind(chg.InvoiceNum); found != m_references.cend())
            return *found;
    return chg.REASON;
}

void ChargesByCustomer::addCharge() {
    const ChargesRecord &chg = m_ctx.file<Charges>().rec();
    // The open balance is aged, not the amount: a charge of 100.00 with 40.00 unpaid adds 40.00.
    m_aging->addCharge(chg.Date, chg.UNPAIDBAL);
}

bool ChargesByCustomer::endCustomer(ReportRun &run,
                                    const std::function<void(const PaymentsRecord &)> &shown) {
    // This also changes the aging, so the customer's figures are complete only after it returns.
    const Status read = m_payments->EndCustomerStatement(*m_aging, m_customerName, shown);
    if (read.ok())
        return true;
    // A specific text is shown as it is; without one, the general retrieval warning names the
    // payments file.
    const QString text = paymentsReadError(read);
    if (text.isEmpty()) {
        const WarningResult warned =
            m_ctx.warning(Warning::RecordRetrievalError, m_ctx.file<Payments>().def().physicalName);
        Q_UNUSED(warned)
    } else {
        message(Tr::tr("ERROR"), text, Message::Icon::Exclamation);
    }
    // The caller must stop at false, since the figures lack payments.
    run.abort();
    return false;
}

} // namespace vtrr3
