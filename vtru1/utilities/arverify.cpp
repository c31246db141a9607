// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/utilities/arverify.h"

#include "vtru1/tr.h"

#include "vtrgl/core/text.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/custbalance.h"
#include "vtrgl/services/receivables.h"

namespace vtru1 {

using namespace vtrgl;

// Keeps the five files in use for as long as the analysis lives. The header only declares this
// type, so the record headers stay out of it.
struct ARAnalysis::Files {
    explicit Files(ThreadContext &ctx)
        : use(ctx) {}
    // Must stay the first member: members are initialised in the order of declaration, and each
    // reference below is obtained from it.
    FileUse use;
    File<Charges> &charges = use.use<Charges>();
    File<Payments> &payments = use.use<Payments>();
    File<Applied> &applied = use.use<Applied>();
    File<Customer> &customers = use.use<Customer>();
    File<Orders> &orders = use.use<Orders>();
};

namespace {
constexpr int lastPass = 6;

// A negative amount counts as money too; an invalid one does not.
bool holdsMoney(const Decimal &amount) {
    return amount.isValid() && !amount.isZero();
}
} // namespace

ARAnalysis::ARAnalysis(ThreadContext &ctx)
    : m_ctx(ctx)
    , m_files(std::make_unique<Files>(ctx)) {}

// Defined here because the unique_ptr needs the complete Files type to delete it.
ARAnalysis::~ARAnalysis() = default;

// Three answers: true, false, or unset when the read itself failed, so that callers do not delete
// a record because of a lookup error. An empty name is no customer and needs no lookup.
std::optional<bool> ARAnalysis::customerExists(const QString &name) {
    if (name.isEmpty())
        return false;
    // The walks that ask come in customer order, so ten charges in a row for one customer cost a
    // single lookup. Only names that were found are remembered.
    if (!m_lastFound.isEmpty() && name == m_lastFound)
        return true;
    File<Customer> &customers = m_files->customers;
    customers.clear();
    customers.rec().Name = name;
    const Condition c = customers.get(Customer::byName);
    if (c == Condition::Ok) {
        m_lastFound = name;
        return true;
    }
    if (c == Condition::NotFound)
        return false;
    return std::nullopt;
}

ARAnalysis::Orphans ARAnalysis::orphansHoldingMoney() {
    Orphans orphans;
    // The sum starts at 0.00, so it is defined even when no orphan turns up.
    orphans.total = Decimal::fromScaled(0, 2);
    m_lastFound.clear();
    // Walks one file in customer order; the two callables read the name and the amount from the
    // buffer that next() has just filled. A failed start or read counts as a failure and ends the
    // survey of that file only, keeping what was counted up to there.
    const auto survey = [&](RecordFile &file, int key, auto customerOf, auto moneyOf) {
        if (file.set(key) != Condition::Ok) {
            fail();
            return;
        }
        for (Condition c = file.next(); c != Condition::NoRecord; c = file.next()) {
            if (c != Condition::Ok) {
                fail();
                return;
            }
            const Decimal money = moneyOf();
            // An unset optional does not equal false, so a customer whose lookup failed is not
            // taken for missing. The money test comes first and saves the lookup for settled
            // records.
            if (holdsMoney(money) && customerExists(customerOf()) == false) {
                ++orphans.count;
                orphans.total += money;
            }
        }
    };
    File<Charges> &charges = m_files->charges;
    survey(
        charges, Charges::byCustomer, [&] { return charges.rec().Customer.str(); },
        [&] { return charges.rec().UNPAIDBAL.value(); });
    File<Payments> &payments = m_files->payments;
    survey(
        payments, Payments::byCustomer, [&] { return payments.rec().Customer.str(); },
        [&] { return payments.rec().UNAPPAMT.value(); });
    m_lastFound.clear();
    return orphans;
}

// Has to run before pass 1, since passes 1 and 2 delete by the answer. With no orphans
// m_keepOrphans stays as it was.
void ARAnalysis::askAboutOrphans() {
    const Orphans orphans = orphansHoldingMoney();
    if (orphans.count == 0)
        return;
    const int answer = message(
        Tr::tr("Analyze AR files"),
        Tr::tr("%n charge(s) or payment(s) name no customer on file and still hold %1.|Delete "
               "them with the other invalid records?",
               nullptr, orphans.count)
            .arg(orphans.total.toString()),
        Message::Icon::Question, Message::Button::Yes | Message::Button::No, Message::Button::No);
    // Any answer other than Yes keeps the records, so money is deleted only on an explicit Yes.
    m_keepOrphans = answer != code(Message::Button::Yes);
}

QString ARAnalysis::status() const {
    switch (m_pass) {
    case 1:
        return Tr::tr("Crossreferencing Charges to Customers / Orders");
    case 2:
        return Tr::tr("Crossreferencing Payments to Customers");
    case 3:
        return Tr::tr("Checking Applied.tps");
    case 4:
        return Tr::tr("Checking Payment Applied Balances");
    case 5:
        return Tr::tr("Checking Charges Paid Balances");
    case 6:
        return Tr::tr("Calculating Customer Balances");
    default:
        return {};
    }
}

// Moves to the next pass and positions its file. The order matters: charges and payments go first,
// then the applications that lost either end, so the repairs in 4 and 5 sum what remains, and
// balances are stored last. Passes 1 and 2 walk by customer to make use of m_lastFound.
bool ARAnalysis::startPass() {
    ++m_pass;
    m_lastFound.clear();
    m_walking = true;
    Condition c = Condition::Ok;
    switch (m_pass) {
    case 1:
        c = m_files->charges.set(Charges::byCustomer);
        break;
    case 2:
        c = m_files->payments.set(Payments::byCustomer);
        break;
    case 3:
        c = m_files->applied.setPhysical();
        break;
    case 4:
        c = m_files->payments.setPhysical();
        break;
    case 5:
        c = m_files->charges.setPhysical();
        break;
    case 6:
        c = m_files->customers.setPhysical();
        break;
    default:
        m_walking = false;
        return false;
    }
    // A pass that cannot be positioned counts as one failure and is skipped: m_walking is false
    // again, so the following call of next() starts the pass after it.
    if (c != Condition::Ok) {
        fail();
        m_walking = false;
    }
    return true;
}

// Each call either starts a pass or handles one record, so a caller can do other work between
// calls. true means call again, even when a pass has just ended or failed to start.
bool ARAnalysis::next() {
    // startPass() leaves m_pass at 7 after the last pass; this test keeps later calls from
    // counting it further.
    if (m_pass > lastPass)
        return false;
    if (!m_walking)
        return startPass();
    RecordFile *walked = nullptr;
    switch (m_pass) {
    case 1:
    case 5:
        walked = &m_files->charges;
        break;
    case 2:
    case 4:
        walked = &m_files->payments;
        break;
    case 3:
        walked = &m_files->applied;
        break;
    default:
        walked = &m_files->customers;
        break;
    }
    const Condition c = walked->next();
    if (c != Condition::Ok) {
        // The end of the file ends the pass; a failed read ends it too, and is told.
        if (c != Condition::NoRecord)
            fail();
        m_walking = false;
        return true;
    }
    ++m_records;
    switch (m_pass) {
    case 1:
        checkCharge();
        break;
    case 2:
        checkPayment();
        break;
    case 3:
        checkApplication();
        break;
    case 4:
        repairPayment();
        break;
    case 5:
        repairCharge();
        break;
    default:
        storeBalance();
        break;
    }
    return true;
}

// A failed delete is counted and the walk goes on with the next record.
void ARAnalysis::remove(RecordFile &file) {
    if (file.remove() != Condition::Ok)
        fail();
}

// The order is tested first, and only for a charge with an InvoiceNum; 0 means there is no order
// to look for. m_keepOrphans matters only in the customer test: with it set, a charge without a
// customer stays at an UNPAIDBAL of 25.00 and goes at 0.00.
void ARAnalysis::checkCharge() {
    File<Charges> &charges = m_files->charges;
    const ChargesRecord &charge = charges.rec();
    if (charge.InvoiceNum != 0) {
        File<Orders> &orders = m_files->orders;
        orders.clear();
        orders.rec().InvoiceNum = charge.InvoiceNum;
        const Condition c = orders.get(Orders::byInvoiceNum);
        if (c == Condition::NotFound) {
            remove(charges);
            return;
        }
        // A failed lookup proves nothing about the order, so the charge stays and the failure is
        // counted.
        if (c != Condition::Ok) {
            fail();
            return;
        }
    }
    const std::optional<bool> exists = customerExists(charge.Customer.str());
    if (!exists)
        fail();
    else if (!*exists && !(m_keepOrphans && holdsMoney(charge.UNPAIDBAL.value())))
        remove(charges);
}

// The customer test of checkCharge(), with UNAPPAMT as the money that can hold a payment back from
// deletion.
void ARAnalysis::checkPayment() {
    File<Payments> &payments = m_files->payments;
    const PaymentsRecord &payment = payments.rec();
    const std::optional<bool> exists = customerExists(payment.Customer.str());
    if (!exists)
        fail();
    else if (!*exists && !(m_keepOrphans && holdsMoney(payment.UNAPPAMT.value())))
        remove(payments);
}

void ARAnalysis::checkApplication() {
    File<Applied> &applied = m_files->applied;
    // A copy, so the ids do not depend on the buffer during the lookups below. Those move the
    // Payments and Charges buffers, which is fine here because pass 3 walks neither file.
    const AppliedRecord row = applied.rec();
    // An id of 0 points to no record, so no lookup is needed.
    if (row.PayId == 0 || row.ChgId == 0) {
        remove(applied);
        return;
    }
    File<Payments> &payments = m_files->payments;
    payments.clear();
    payments.rec().Id = row.PayId;
    Condition c = payments.get(Payments::byId);
    if (c == Condition::Ok) {
        File<Charges> &charges = m_files->charges;
        charges.clear();
        charges.rec().Id = row.ChgId;
        c = charges.get(Charges::byId);
    }
    // c is the result of the payment lookup, or of the charge lookup if the payment was found. A
    // missing record on either side therefore removes the application, while any other failure
    // leaves it.
    if (c == Condition::NotFound)
        remove(applied);
    else if (c != Condition::Ok)
        fail();
}

namespace {

// A flag that calls a remainder other than 0 settled hides that money from the balances.
bool paymentNeedsRepair(const PaymentsRecord &p, const Decimal &applied) {
    // With an AMOUNT of 100.00 and 60.00 applied, 40.00 is left. A stored UNAPPAMT of 40.00 passes
    // unless the Applied flag is set; any other amount needs repair.
    const Decimal unapplied = p.AMOUNT.value() - applied;
    return unapplied != p.UNAPPAMT.value() || (holdsMoney(p.UNAPPAMT.value()) && p.Applied != 0);
}

// The same test for a charge: an AMOUNT of 80.00 fully applied leaves 0.00, so a stored UNPAIDBAL
// of 80.00 needs repair.
bool chargeNeedsRepair(const ChargesRecord &c, const Decimal &applied) {
    const Decimal unpaid = c.AMOUNT.value() - applied;
    return unpaid != c.UNPAIDBAL.value() || (holdsMoney(c.UNPAIDBAL.value()) && c.Paid != 0);
}

// Reads the walked record and its applications again inside one write transaction, then
// settles and writes it: false when any step failed (nothing written then).
template <class F, class Sum, class Needs, class Settle>
bool repairInTransaction(ThreadContext &ctx, File<F> &file, Sum sum, Needs needs, Settle settle) {
    Transaction t(ctx.database());
    // reget() replaces the copy read by the walk, so the sum and the test below use the record as
    // it stands now.
    if (!t.started() || file.reget() != Condition::Ok)
        return false;
    const Decimal applied = sum(file.rec().Id);
    if (!applied.isValid())
        return false;
    // Another station may have settled the record since the first test; there is nothing to write
    // then, and that counts as success.
    if (!needs(file.rec(), applied))
        return true;
    settle(file.rec(), applied);
    return file.put() == Condition::Ok && t.commit().ok();
}

} // namespace

// Tests first without a transaction, so a payment whose amounts agree costs no write. Only a
// mismatch goes to repairInTransaction(), which repeats the sum and the test on fresh data before
// it settles. A sum that is not valid counts as a failure and leaves the payment alone.
void ARAnalysis::repairPayment() {
    File<Payments> &payments = m_files->payments;
    const Decimal applied = appliedFromPayment(m_ctx, payments.rec().Id);
    if (!applied.isValid()) {
        fail();
        return;
    }
    if (!paymentNeedsRepair(payments.rec(), applied))
        return;
    if (!repairInTransaction(
            m_ctx, payments, [this](Long id) { return appliedFromPayment(m_ctx, id); },
            paymentNeedsRepair, [](PaymentsRecord &p, const Decimal &a) { settlePayment(p, a); }))
        fail();
}

// The steps of repairPayment() for a charge, with the sum from appliedToCharge(). Both rely on
// pass 3 having removed applications without a payment or charge.
void ARAnalysis::repairCharge() {
    File<Charges> &charges = m_files->charges;
    const Decimal applied = appliedToCharge(m_ctx, charges.rec().Id);
    if (!applied.isValid()) {
        fail();
        return;
    }
    if (!chargeNeedsRepair(charges.rec(), applied))
        return;
    if (!repairInTransaction(
            m_ctx, charges, [this](Long id) { return appliedToCharge(m_ctx, id); },
            chargeNeedsRepair, [](ChargesRecord &c, const Decimal &a) { settleCharge(c, a); }))
        fail();
}

// Writes each customer without comparing first. Whichever step fails, the customer adds one
// failure, because stored turns true only after the commit.
void ARAnalysis::storeBalance() {
    File<Customer> &customers = m_files->customers;
    Transaction t(m_ctx.database());
    Decimal balance;
    bool stored = false;
    // A balance that cannot be summed leaves the stored one as it was.
    if (t.started() && customers.reget() == Condition::Ok &&
        customerBalance(m_ctx, customers.rec().Name.str(), balance).ok()) {
        customers.rec().BALANCEDUE = balance;
        stored = customers.put() == Condition::Ok && t.commit().ok();
    }
    if (!stored)
        fail();
}

// Meant for after the last pass. The count also includes reads that failed while the orphans were
// surveyed.
Message ARAnalysis::closing() const {
    if (m_failures > 0)
        return {Tr::tr("Analyze AR files"),
                Tr::tr("Analysis incomplete: %n read(s), write(s) or delete(s) failed.|The "
                       "records concerned were left as they were.",
                       nullptr, m_failures),
                Message::Icon::Exclamation};
    return {Tr::tr("DONE"), Tr::tr("Analysis complete"), Message::Icon::Information};
}

Message AnalyzeARFiles(ThreadContext &ctx) {
    ARAnalysis analysis(ctx);
    analysis.askAboutOrphans();
    while (analysis.next()) {
    }
    return analysis.closing();
}

} // namespace vtru1
