// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/receivables.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/text.h"
#include "vtrgl/records/applied.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/services/custbalance.h"
#include "vtrgl/services/integrityengine.h"
#include "vtrgl/services/keywalk.h"
#include "vtrgl/services/writepath.h"

#include "vtrgl/core/tr.h"
#include <optional>
#include <type_traits>

namespace vtrgl {

namespace {

// Keeps charges, payments and the Applied rows that link them in agreement: what a charge still
// owes and what a payment has left come from the sum of those rows. The helpers read the rows from
// either side and settle one record; deletes, the payment form's operations and invoice posting
// build on them. Deletes and the form's operations run in a transaction of their own, while
// posting or withdrawing an invoice's charge expects the caller to hold one open. A failed step is
// handed back as a value and stops the steps after it.
Decimal zero() {
    return Decimal::fromScaled(0, 2);
}

Decimal smaller(const Decimal &a, const Decimal &b) {
    return b < a ? b : a;
}

// What failed inside a ledger transaction: the operation, its file and its condition.
struct Fault {
    enum Op { Read, Write, Delete } op;
    const FileDef *file;
    Status status;
};
using Step = std::optional<Fault>;

// Copies the file's status at once, so it has to be called before the same file is used again.
Fault faultOf(Fault::Op op, const RecordFile &file) {
    return {op, &file.def(), file.status()};
}

// The Applied rows of one charge or of one payment.
struct Side {
    int key;
    Long AppliedRecord::*link;
    Long AppliedRecord::*other;
};
// For a charge, the rows are found by ChgId and `other` gives the payment at the far end; for a
// payment it is the other way round.
constexpr Side ofCharge{Applied::byChgId, &AppliedRecord::ChgId, &AppliedRecord::PayId};
constexpr Side ofPayment{Applied::byPayId, &AppliedRecord::PayId, &AppliedRecord::ChgId};

template <class F> constexpr const Side &sideOf() {
    if constexpr (std::is_same_v<F, Charges>)
        return ofCharge;
    else
        return ofPayment;
}

// Calls visit(row) for each Applied row of `id`, in key order; visit may delete the row.
template <class Visit>
Step walkApplied(File<Applied> &applied, const Side &side, Long id, Visit visit) {
    Step failed;
    // The inner function returns true to go on, so a fault from visit ends the walk. A walk that
    // could not read reports its own fault first; otherwise visit's fault, or nothing, is passed
    // on.
    const Status read = walkTogether(applied, side.key, {id}, [&](File<Applied> &row) {
        failed = visit(row);
        return !failed;
    });
    if (!read.ok())
        return faultOf(Fault::Read, applied);
    return failed;
}

Step sumApplied(File<Applied> &applied, const Side &side, Long id, Decimal &sum) {
    // Starting from zero makes an id without rows sum to 0.00. After a fault the sum may be
    // partial and must not be used. The walk runs through the Applied buffer, so callers fill that
    // buffer after summing, not before.
    sum = zero();
    return walkApplied(applied, side, id, [&sum](File<Applied> &row) -> Step {
        sum += row.rec().AMOUNT;
        return std::nullopt;
    });
}

// The remainder and flag as the applications leave them; a payment is never written with its
// card number in clear.
void bringInLine(ChargesRecord &charge, const Decimal &applied, bool met) {
    settleCharge(charge, applied, met);
}
// The flag `met` matters to charges alone; it is taken here so that the templates can call either
// overload in the same way.
void bringInLine(PaymentsRecord &payment, const Decimal &applied, bool) {
    settlePayment(payment, applied);
    payment.CCNUM = maskCardNumber(payment.CCNUM.str());
}

// Writes the charge or payment in the buffer in line with its applications.
template <class F> Step writeInLine(File<F> &file, File<Applied> &applied, bool met) {
    // The sum covers the rows as they stand now, so rows must be added or removed before this
    // call. The buffer must hold the complete record, because all of it is written.
    Decimal sum;
    if (Step failed = sumApplied(applied, sideOf<F>(), file.rec().Id, sum))
        return failed;
    bringInLine(file.rec(), sum, met);
    if (file.put() != Condition::Ok)
        return faultOf(Fault::Write, file);
    return std::nullopt;
}

// Reads the charge or payment `id` and writes it in line with its applications. One that is
// gone has nothing to take back.
template <class F> Step resettle(File<F> &file, File<Applied> &applied, Long id, bool met) {
    // Whatever the buffer of `file` held is lost here, so a caller must not keep unsaved values in
    // it.
    file.clear();
    file.rec().Id = id;
    const Condition c = file.get(F::byId);
    if (c == Condition::NotFound)
        return std::nullopt;
    if (c != Condition::Ok)
        return faultOf(Fault::Read, file);
    return writeInLine(file, applied, met);
}

// Deletes the Applied rows of `id` on `side`, then settles each record on the other side anew.
template <class Other>
Step removeApplications(File<Applied> &applied, File<Other> &other, const Side &side, Long id) {
    // The ids are collected during the walk and settled after it, because a record settled earlier
    // would still count rows about to go. When two payments of 60 and 40 met one charge, both rows
    // go first, then each payment gets its amount back as unapplied.
    QList<Long> others;
    Step failed = walkApplied(applied, side, id, [&](File<Applied> &row) -> Step {
        if (!others.contains(row.rec().*side.other))
            others.append(row.rec().*side.other);
        if (row.remove() != Condition::Ok)
            return faultOf(Fault::Delete, row);
        return std::nullopt;
    });
    for (qsizetype i = 0; !failed && i < others.size(); ++i)
        failed = resettle(other, applied, others.at(i), false);
    return failed;
}

// Adds the record in the buffer under the highest Id plus 1. Inside the write transaction no
// other station can take the same number meanwhile.
template <class F> Condition addNext(File<F> &file) {
    // The search for the highest number uses the same file, so the new record is set aside and put
    // back before it gets its Id.
    const typename F::Record record = file.rec();
    Long highest = 0;
    const Condition c = highestNumber(file, F::byId, &F::Record::Id, highest);
    file.rec() = record;
    // NoRecord passes as an empty file: the count starts from 0 and the first Id is 1.
    if (c != Condition::Ok && c != Condition::NoRecord)
        return c;
    file.rec().Id = highest + 1;
    return file.add();
}

// --- integrity procedures --------------------------------------------------------------

Warning warningFor(Fault::Op op) {
    switch (op) {
    case Fault::Read:
        return Warning::RecordRetrievalError;
    case Fault::Write:
        return Warning::UpdateOperationError;
    case Fault::Delete:
        return Warning::DeleteOperationError;
    }
    return Warning::UpdateOperationError;
}

// What a delete that did not go tells the user after the rollback.
struct Refusal {
    Warning warning;
    QString text1;
    QString text2;
};

// Deletes the record in the parent's buffer with its Applied rows, all in one transaction. The
// order matters: the rows go first, the records on the other side are settled without them, and
// the parent goes last, so a failure at any step refuses the whole delete.
template <class Parent, class Other> RIResult deleteWithApplications(ThreadContext &ctx) {
    File<Parent> &parent = ctx.file<Parent>();
    FileUse files(ctx);
    File<Applied> &applied = files.use<Applied>();
    File<Other> &other = files.use<Other>();
    if (!files.ok())
        return RIResult::Failed;
    const QString label = parent.def().label;
    // The error is kept before the rollback can touch it.
    const auto refuse = [&ctx](Warning warning, const QString &text1, const Status &error,
                               const QString &text2 = {}) {
        ctx.setLastError(error);
        ctx.saveFileError();
        return Refusal{warning, text1, text2};
    };
    const KeptBuffers nothingKept;
    const std::optional<Refusal> refused = writeInOneTransaction(
        ctx.database(), nothingKept, LostConnection::AsItFailed,
        [&]() -> std::optional<Refusal> {
            // Read again inside the transaction, so the steps below work on the record as the file
            // holds it now; if that fails, nothing has been removed yet.
            if (parent.reget() != Condition::Ok)
                return refuse(Warning::DeleteOperationError, label, parent.status());
            if (const Step failed =
                    removeApplications(applied, other, sideOf<Parent>(), parent.rec().Id))
                return refuse(warningFor(failed->op), failed->file->table, failed->status);
            if (parent.remove() != Condition::Ok)
                return refuse(Warning::DeleteOperationError, label, parent.status());
            return std::nullopt;
        },
        [&](TransactionFault fault, const Status &status) {
            if (fault == TransactionFault::NotStarted)
                return refuse(Warning::TransactionFramingError, Tr::tr("Delete"), status, label);
            return refuse(Warning::DeleteOperationError, label, status);
        });
    if (!refused)
        return RIResult::Done;
    // The warning waits until the transaction has ended, so a user who is slow to answer does not
    // hold it open. The answer is dropped because the delete has failed either way.
    static_cast<void>(ctx.warning(refused->warning, refused->text1, refused->text2));
    return RIResult::Failed;
}

template <class F>
RIResult updateWithApplications(ThreadContext &ctx, std::span<const integrity::ChildStep> steps,
                                RICaller caller) {
    File<F> &file = ctx.file<F>();
    {
        // The block limits this use of Applied to the summing; updateRecord() below is given the
        // files it needs through its steps.
        FileUse files(ctx);
        File<Applied> &applied = files.use<Applied>();
        // The applications still carry the id the record had when the form took it.
        bool snapped = false;
        // If the id was changed from 5 to 8, the rows still carry 5 at this point, so the sum goes
        // by the old key. Without a usable old key the id in the buffer is taken.
        const Long taken = ctx.oldKeys.value(file.def().label).toString().toInt(&snapped);
        Decimal sum;
        // When Applied cannot be opened or summed, the buffer keeps its remainder and flag, and
        // the update still goes ahead.
        if (files.ok() && !sumApplied(applied, sideOf<F>(), snapped ? taken : file.rec().Id, sum))
            bringInLine(file.rec(), sum, false);
    }
    return integrity::updateRecord(ctx, file, steps, caller);
}

// --- the payment form's operations ------------------------------------------------------

struct LedgerFiles {
    File<Payments> &payments;
    File<Charges> &charges;
    File<Applied> &applied;
};

LedgerOutcome outcomeOf(const Fault &fault) {
    // Failed writes and deletes share one result; a failed read is told apart by its condition, so
    // that the form can say whether the record is missing, the file is not open or someone else
    // holds it.
    if (fault.op != Fault::Read)
        return {LedgerResult::WriteFailed, fault.status, {}};
    switch (fault.status.condition) {
    case Condition::NotFound:
    case Condition::NoRecord:
        return {LedgerResult::NoMatchingRecord, fault.status, {}};
    case Condition::NotOpen:
        return {LedgerResult::FileNotOpen, fault.status, {}};
    case Condition::FileLocked:
    case Condition::RecordHeld:
    case Condition::AccessDenied:
        return {LedgerResult::RecordLocked, fault.status, {}};
    default:
        return {LedgerResult::WriteFailed, fault.status, {}};
    }
}

// Runs body(files) in one write transaction. A failure leaves the form's payment buffer as it
// was, watched against the version still in the file.
template <class Body> LedgerOutcome inLedgerTransaction(ThreadContext &ctx, Body body) {
    // The form's payment must be in the Payments buffer on entry, since the bodies that apply or
    // give back amounts read it from there. This object stays in scope until the transaction is
    // over, so the three files remain in use throughout.
    FileUse use(ctx);
    LedgerFiles files{use.use<Payments>(), use.use<Charges>(), use.use<Applied>()};
    if (!use.ok())
        return {LedgerResult::FileNotOpen, {}, {}};
    KeptBuffers kept;
    kept.keep(files.payments);
    // The transaction takes an empty return as success, so the body's outcome, with the amount
    // applied, is kept out here. A transaction fault after a good body fills `failed` and wins
    // over it.
    LedgerOutcome done;
    const std::optional<LedgerOutcome> failed = writeInOneTransaction(
        ctx.database(), kept, LostConnection::AsItFailed,
        [&]() -> std::optional<LedgerOutcome> {
            done = body(files);
            if (done.ok())
                return std::nullopt;
            return done;
        },
        [](TransactionFault fault, const Status &status) -> LedgerOutcome {
            if (fault == TransactionFault::NotStarted)
                return {LedgerResult::RecordLocked, status, {}};
            return {LedgerResult::WriteFailed, status, {}};
        });
    return failed.value_or(done);
}

// What is left of the payment in the buffer to apply.
Step leftToApply(LedgerFiles &f, Decimal &left) {
    // Taken from the rows and not from UNAPPAMT, so an outdated remainder in the form does not
    // count: a payment of 100 with rows of 30 and 20 has 50 left.
    Decimal applied;
    if (Step failed = sumApplied(f.applied, ofPayment, f.payments.rec().Id, applied))
        return failed;
    left = f.payments.rec().AMOUNT - applied;
    return std::nullopt;
}

// The ids of the customer's unpaid charges and credits, oldest first. Collected before any is
// written: marking one paid moves it within the key being read.
Step unpaidCharges(File<Charges> &charges, const QString &customer, QList<Long> &ids) {
    // The 0 is the Paid part of the key, so charges already marked paid are passed over.
    const Status read = walkTogether(charges, Charges::byCustPaidDate, {customer, 0},
                                     [&ids](File<Charges> &charge) {
                                         ids.append(charge.rec().Id);
                                         return true;
                                     });
    if (!read.ok())
        return faultOf(Fault::Read, charges);
    return std::nullopt;
}

template <class F> Decimal appliedTo(ThreadContext &ctx, Long id) {
    FileUse files(ctx);
    File<Applied> &applied = files.use<Applied>();
    Decimal sum;
    // An invalid amount stands for a failed read and keeps it apart from 0.00, which means that
    // nothing is applied.
    if (!files.ok() || sumApplied(applied, sideOf<F>(), id, sum))
        return Decimal::invalid();
    return sum;
}

} // namespace

// --- rules ------------------------------------------------------------------------------

void settleCharge(ChargesRecord &charge, const Decimal &applied, bool met) {
    // A charge of 100 with 60 applied keeps 40 and is unpaid; with 100 applied it keeps 0 and is
    // paid. A charge of 0.00 has no remainder from the start, so it is marked paid only when `met`
    // says so; otherwise its flag stays as it was.
    charge.UNPAIDBAL = charge.AMOUNT - applied;
    if (!charge.UNPAIDBAL.value().isZero())
        charge.Paid = 0;
    else if (met || !charge.AMOUNT.value().isZero())
        charge.Paid = 1;
}

void settlePayment(PaymentsRecord &payment, const Decimal &applied) {
    // A payment of 100 with 80 applied keeps 20 and flag 0; with 100 applied it keeps 0 and gets
    // flag 1.
    payment.UNAPPAMT = payment.AMOUNT - applied;
    payment.Applied = payment.UNAPPAMT.value().isZero() ? 1 : 0;
}

QString maskCardNumber(const QString &number) {
    // Trailing blanks go first, or they would take up some of the four places left readable.
    // "1234567890" becomes "******7890", and four characters or fewer stay as they are. Masked
    // text comes out unchanged, so masking again at each write does no harm.
    const QString kept = rightTrimmed(number);
    if (kept.size() <= 4)
        return kept;
    return QString(kept.size() - 4, u'*') + kept.right(4);
}

Decimal appliedToCharge(ThreadContext &ctx, Long chargeId) {
    return appliedTo<Charges>(ctx, chargeId);
}

Decimal appliedFromPayment(ThreadContext &ctx, Long paymentId) {
    return appliedTo<Payments>(ctx, paymentId);
}

// --- integrity --------------------------------------------------------------------------

void RISnapCharges(ThreadContext &ctx) {
    integrity::snapRecord(ctx, ctx.file<Charges>());
}

void RISnapPayments(ThreadContext &ctx) {
    integrity::snapRecord(ctx, ctx.file<Payments>());
}

RIResult RIUpdateCharges(ThreadContext &ctx, RICaller caller) {
    static constexpr integrity::ChildStep steps[] = {
        {"RIUpdateAppliedChgId", integrity::use<Applied>, Applied::byChgId,
         integrity::Action::Carry},
    };
    return updateWithApplications<Charges>(ctx, steps, caller);
}

RIResult RIUpdatePayments(ThreadContext &ctx, RICaller caller) {
    static constexpr integrity::ChildStep steps[] = {
        {"RIUpdateAppliedPayId", integrity::use<Applied>, Applied::byPayId,
         integrity::Action::Carry},
    };
    return updateWithApplications<Payments>(ctx, steps, caller);
}

RIResult RIDeleteCharges(ThreadContext &ctx) {
    // The payments applied to the charge stay and are settled anew, so their amounts become free
    // to apply elsewhere.
    return deleteWithApplications<Charges, Payments>(ctx);
}

RIResult RIDeletePayments(ThreadContext &ctx) {
    // The charges this payment had met are settled anew and owe its share again.
    return deleteWithApplications<Payments, Charges>(ctx);
}

// --- the payment form's operations ------------------------------------------------------

Message ledgerMessage(LedgerResult result) {
    Message m;
    m.caption = Tr::tr("ERROR");
    m.icon = Message::Icon::Exclamation;
    switch (result) {
    // Done leaves the text empty, so a caller should check the outcome before showing the box.
    case LedgerResult::Done:
        break;
    case LedgerResult::CompletelyAllocated:
        m.text = Tr::tr("Payment Completely Allocated");
        break;
    case LedgerResult::NoMatchingRecord:
        m.text = Tr::tr("No Matching Record");
        break;
    case LedgerResult::FileNotOpen:
        m.text = Tr::tr("File Not Open");
        break;
    case LedgerResult::RecordLocked:
        m.text = Tr::tr("Record Locked by another user");
        break;
    case LedgerResult::WriteFailed:
        m.text = Tr::tr("Out of disk space, disk error, or access not allowed");
        break;
    case LedgerResult::ApplicationGone:
        m.text = Tr::tr("Record not available on Applied");
        break;
    }
    return m;
}

LedgerOutcome applyToCharge(ThreadContext &ctx, Long chargeId, Long date, Long time) {
    return inLedgerTransaction(ctx, [&](LedgerFiles &f) -> LedgerOutcome {
        f.charges.clear();
        f.charges.rec().Id = chargeId;
        if (f.charges.get(Charges::byId) != Condition::Ok)
            return outcomeOf(faultOf(Fault::Read, f.charges));
        // A payment settles only its own customer's charges.
        if (!sameText(f.charges.rec().Customer.str(), f.payments.rec().Customer.str(),
                      Qt::CaseInsensitive))
            return {LedgerResult::NoMatchingRecord, {}, {}};
        Decimal paid;
        if (Step failed = sumApplied(f.applied, ofCharge, chargeId, paid))
            return outcomeOf(*failed);
        // The debt comes from the rows, not from the stored UNPAIDBAL.
        const Decimal owed = f.charges.rec().AMOUNT - paid;
        Decimal left;
        if (Step failed = leftToApply(f, left))
            return outcomeOf(*failed);
        // A credit owes nothing (or less): applying it raises what is left of the payment.
        if (left <= zero() && owed > zero())
            return {LedgerResult::CompletelyAllocated, {}, {}};
        // A charge of 80 with 30 paid owes 50; with 40 left of the payment, 40 is applied. A
        // credit of -20 is applied whole as -20, and the payment then has 60 left.
        const Decimal amount = smaller(owed, left);

        // One row per pair: a further application adds to it.
        const Long paymentId = f.payments.rec().Id;
        f.applied.clear();
        f.applied.rec().ChgId = chargeId;
        f.applied.rec().PayId = paymentId;
        Condition written = f.applied.get(Applied::byChgPayId);
        if (written == Condition::Ok) {
            f.applied.rec().AMOUNT = f.applied.rec().AMOUNT + amount;
            f.applied.rec().DATEAPPLIED = DateTime::today();
            written = f.applied.put();
        } else if (written == Condition::NotFound) {
            f.applied.clear();
            f.applied.rec().PayId = paymentId;
            f.applied.rec().ChgId = chargeId;
            f.applied.rec().DATEAPPLIED = date;
            f.applied.rec().TIMEAPPLIED = time;
            f.applied.rec().AMOUNT = amount;
            written = f.applied.add();
        } else {
            // Only NotFound allows a new row. After any other failure the pair may already have
            // one, and adding blindly could give it a second.
            return outcomeOf(faultOf(Fault::Read, f.applied));
        }
        if (written != Condition::Ok)
            return {LedgerResult::WriteFailed, f.applied.status(), {}};
        // `paid` was summed before the row was written, so the new amount is added to it here.
        // Passing true lets a charge of 0.00 count as paid once a payment was applied to it.
        settleCharge(f.charges.rec(), paid + amount, true);
        if (f.charges.put() != Condition::Ok)
            return outcomeOf(faultOf(Fault::Write, f.charges));
        // Sums the payment's rows afresh, so it has to come after the new row is written.
        if (Step failed = writeInLine(f.payments, f.applied, false))
            return outcomeOf(*failed);
        return {LedgerResult::Done, {}, amount};
    });
}

LedgerOutcome applyToOldest(ThreadContext &ctx) {
    return inLedgerTransaction(ctx, [&](LedgerFiles &f) -> LedgerOutcome {
        Decimal left;
        if (Step failed = leftToApply(f, left))
            return outcomeOf(*failed);
        if (!(left > zero()))
            return {LedgerResult::CompletelyAllocated, {}, {}};
        QList<Long> open;
        if (Step failed = unpaidCharges(f.charges, f.payments.rec().Customer.str(), open))
            return outcomeOf(*failed);

        Decimal total = zero();
        // With 100 left and charges of 30, 50 and 40, oldest first, they get 30, 50 and 20; the
        // last still owes 20 and the loop ends. A credit has a negative amount and raises what is
        // left for the charges after it.
        for (const Long id : open) {
            f.charges.clear();
            f.charges.rec().Id = id;
            if (f.charges.get(Charges::byId) != Condition::Ok)
                return outcomeOf(faultOf(Fault::Read, f.charges));
            Decimal paid;
            if (Step failed = sumApplied(f.applied, ofCharge, id, paid))
                return outcomeOf(*failed);
            const Decimal owed = f.charges.rec().AMOUNT - paid;
            Decimal amount = zero();
            // A charge listed as unpaid that owes nothing gets no row, but it is still written
            // below, which marks it paid.
            if (!owed.isZero()) {
                amount = smaller(owed, left);
                f.applied.clear();
                f.applied.rec().PayId = f.payments.rec().Id;
                f.applied.rec().ChgId = id;
                f.applied.rec().AMOUNT = amount;
                if (f.applied.add() != Condition::Ok)
                    return {LedgerResult::WriteFailed, f.applied.status(), {}};
            }
            settleCharge(f.charges.rec(), paid + amount, true);
            if (f.charges.put() != Condition::Ok)
                return outcomeOf(faultOf(Fault::Write, f.charges));
            left -= amount;
            total += amount;
            // The amount is at most what is left, so the remainder can reach zero but not pass it.
            if (left.isZero())
                break;
        }
        if (Step failed = writeInLine(f.payments, f.applied, false))
            return outcomeOf(*failed);
        return {LedgerResult::Done, {}, total};
    });
}

LedgerOutcome giveBackApplication(ThreadContext &ctx) {
    return inLedgerTransaction(ctx, [&](LedgerFiles &f) -> LedgerOutcome {
        // The Applied buffer must hold the row to give back. It is read again because another
        // station may have removed it since the form showed it.
        const Condition c = f.applied.reget();
        if (c == Condition::NotFound || c == Condition::NoRecord)
            return {LedgerResult::ApplicationGone, f.applied.status(), {}};
        if (c != Condition::Ok)
            return outcomeOf(faultOf(Fault::Read, f.applied));
        // A copy is needed: the sums below run through the same buffer, and the charge's id and
        // the amount are still wanted after the row is gone.
        const AppliedRecord row = f.applied.rec();
        // Only the form's own payment is written from its buffer.
        if (row.PayId != f.payments.rec().Id)
            return {LedgerResult::NoMatchingRecord, {}, {}};
        if (f.applied.remove() != Condition::Ok)
            return {LedgerResult::WriteFailed, f.applied.status(), {}};
        // With the row removed, the new sum leaves it out: a charge of 100 with rows of 60 and 40
        // owes 40 again once the 40 is given back.
        if (Step failed = resettle(f.charges, f.applied, row.ChgId, false))
            return outcomeOf(*failed);
        if (Step failed = writeInLine(f.payments, f.applied, false))
            return outcomeOf(*failed);
        return {LedgerResult::Done, {}, row.AMOUNT};
    });
}

LedgerOutcome postPayment(ThreadContext &ctx, const PaymentsRecord &payment) {
    return inLedgerTransaction(ctx, [&](LedgerFiles &f) -> LedgerOutcome {
        // The new payment replaces the form's buffer, which is restored if the transaction fails.
        // Nothing is applied yet, so the whole amount is left, and addNext() gives the Id whatever
        // the caller's record held.
        f.payments.rec() = payment;
        bringInLine(f.payments.rec(), zero(), false);
        if (addNext(f.payments) != Condition::Ok)
            return {LedgerResult::WriteFailed, f.payments.status(), {}};
        return {LedgerResult::Done, {}, {}};
    });
}

// --- invoices ---------------------------------------------------------------------------

QString ReceivablesPosting::errorText() const {
    return Tr::tr("Error updating AR records (%1).  Please repair database.").arg(failedFile);
}

namespace {

ReceivablesPosting failedOn(const RecordFile &file) {
    ReceivablesPosting p;
    p.status = file.status();
    p.failedFile = file.def().label;
    return p;
}

ReceivablesPosting failedOn(const Fault &fault) {
    ReceivablesPosting p;
    p.status = fault.status;
    p.failedFile = fault.file->label;
    return p;
}

} // namespace

ReceivablesPosting postInvoiceCharge(ThreadContext &ctx, const InvoiceCharge &invoice,
                                     const PaymentsRecord *initialPayment) {
    Q_ASSERT_X(ctx.database().inTransaction(), "postInvoiceCharge", "inside the order save");
    FileUse files(ctx);
    File<Charges> &charges = files.use<Charges>();
    File<Payments> &payments = files.use<Payments>();
    File<Applied> &applied = files.use<Applied>();
    if (!files.ok())
        return failedOn(charges);
    // A first payment of zero counts as none, so neither a payment nor an Applied row is written
    // for it.
    const bool paying = initialPayment && !initialPayment->AMOUNT.value().isZero();

    ChargesRecord charge;
    charge.Customer = invoice.customer;
    charge.InvoiceNum = invoice.invoiceNum;
    charge.Date = invoice.date;
    charge.REASON = QStringLiteral("Invoice %1").arg(invoice.invoiceNum);
    charge.AMOUNT = invoice.total;
    // The charge is first written as if the payment were already applied; the sum of the real rows
    // replaces this figure at the end.
    settleCharge(charge, paying ? initialPayment->AMOUNT.value() : zero(), true);

    charges.rec() = charge;
    const Condition added = addNext(charges);
    // Only a clash on the invoice number means that the invoice was posted before; a duplicate in
    // another key is a failure.
    if (added == Condition::DuplicateKey && charges.duplicateKey() == Charges::byInvoiceNum) {
        // The invoice already has its charge: it takes the new values and keeps its number,
        // and whatever was applied to it still counts.
        charges.clear();
        charges.rec().InvoiceNum = invoice.invoiceNum;
        if (charges.get(Charges::byInvoiceNum) != Condition::Ok)
            return failedOn(charges);
        // Another customer's charge keeps its number, and the payments applied to it stay
        // that customer's.
        if (!sameTextIgnoringCase(charges.rec().Customer.str(), invoice.customer)) {
            // The read itself went well, so its status names no error; the condition is set by
            // hand, and numberTaken tells the caller that the number belongs to someone else.
            ReceivablesPosting taken = failedOn(charges);
            taken.status.condition = Condition::DuplicateKey;
            taken.numberTaken = true;
            return taken;
        }
        // Only the Id survives from the stored charge. An invoice raised from 100 to 120 with 100
        // already applied then owes 20.
        charge.Id = charges.rec().Id;
        charges.rec() = charge;
        if (Step failed = writeInLine(charges, applied, true))
            return failedOn(*failed);
    } else if (added != Condition::Ok) {
        return failedOn(charges);
    }
    ReceivablesPosting posted;
    posted.chargeId = charges.rec().Id;
    if (!paying)
        return posted;

    payments.rec() = *initialPayment;
    payments.rec().MARKED = 0;
    // The whole amount goes to this charge, so the payment starts with nothing left, and its card
    // number is masked before the record is added.
    bringInLine(payments.rec(), initialPayment->AMOUNT, false);
    if (addNext(payments) != Condition::Ok)
        return failedOn(payments);
    posted.paymentId = payments.rec().Id;
    applied.clear();
    applied.rec().PayId = posted.paymentId;
    applied.rec().ChgId = posted.chargeId;
    applied.rec().AMOUNT = initialPayment->AMOUNT;
    if (applied.add() != Condition::Ok)
        return failedOn(applied);
    // Earlier rows count as well when the invoice was posted before: 60 applied then and 40 now
    // make 100, which the new payment alone would not show.
    if (Step failed = resettle(charges, applied, posted.chargeId, true))
        return failedOn(*failed);
    return posted;
}

Status skipInvoiceNumbersOfCharges(ThreadContext &ctx, const QString &customer, Long &invoiceNum) {
    FileUse files(ctx);
    File<Charges> &charges = files.use<Charges>();
    if (!files.ok())
        return charges.status();
    // A charge hidden by a filter would make its number look free.
    const Unfiltered all(charges);
    // Moves past numbers held by other customers' charges: if they have 101 and 102, then 101
    // becomes 103. This customer's own charge ends the search too, since postInvoiceCharge() can
    // take it over. On a failed read the number stays at the one that could not be checked.
    for (;; ++invoiceNum) {
        charges.clear();
        charges.rec().InvoiceNum = invoiceNum;
        const Condition c = charges.get(Charges::byInvoiceNum);
        if (c == Condition::NotFound)
            return {};
        if (c != Condition::Ok)
            return charges.status();
        if (sameTextIgnoringCase(charges.rec().Customer.str(), customer))
            return {};
    }
}

ReceivablesPosting withdrawInvoiceCharge(ThreadContext &ctx, Long invoiceNum) {
    Q_ASSERT_X(ctx.database().inTransaction(), "withdrawInvoiceCharge", "inside the conversion");
    FileUse files(ctx);
    File<Charges> &charges = files.use<Charges>();
    File<Payments> &payments = files.use<Payments>();
    File<Applied> &applied = files.use<Applied>();
    if (!files.ok())
        return failedOn(charges);
    charges.clear();
    charges.rec().InvoiceNum = invoiceNum;
    const Condition c = charges.get(Charges::byInvoiceNum);
    // An invoice without a charge is no failure; there is simply nothing to withdraw.
    if (c == Condition::NotFound)
        return {};
    if (c != Condition::Ok)
        return failedOn(charges);
    ReceivablesPosting withdrawn;
    withdrawn.chargeId = charges.rec().Id;
    // This works through Applied and Payments only, so the charge stays in its buffer for the
    // delete below.
    if (Step failed = removeApplications(applied, payments, ofCharge, withdrawn.chargeId))
        return failedOn(*failed);
    if (charges.remove() != Condition::Ok)
        return failedOn(charges);
    return withdrawn;
}

// --- the stored balance -----------------------------------------------------------------

BalanceSum storeBalanceDue(ThreadContext &ctx, const QString &customer) {
    // A balance that could not be summed is not stored: the record keeps the last good one.
    BalanceSum stored = customerBalanceSum(ctx, customer);
    if (!stored.ok())
        return stored;
    FileUse files(ctx);
    File<Customer> &customers = files.use<Customer>();
    // Puts the Customer file's error into the result of the sum, so the caller has one status to
    // check whichever step failed.
    const auto failed = [&stored, &customers] {
        stored.status = customers.status();
        stored.failedFile = Customer::def().label;
        return stored;
    };
    if (!files.ok())
        return failed();
    // The current version: only the balance is meant to change.
    customers.clear();
    customers.rec().Name = customer;
    if (customers.get(Customer::byName) != Condition::Ok)
        return failed();
    customers.rec().BALANCEDUE = stored.balance;
    if (customers.put() != Condition::Ok)
        return failed();
    return stored;
}

} // namespace vtrgl
