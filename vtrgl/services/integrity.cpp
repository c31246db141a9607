// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/integrityengine.h"

#include "vtrgl/core/text.h"
#include "vtrgl/core/tr.h"

#include <QCoreApplication>
#include <limits>
#include <optional>
#include <vector>

namespace vtrgl::integrity {

namespace {

// The standard warning a failed step asks for, with its first text and the failed
// operation's condition.
struct Failure {
    Warning warning;
    QString text1;
    Status error = {};
};

int linkField(const FileDef &def, int key) {
    return def.keys.at(key).components.first().field;
}

QString valueOf(const RecordFile &file, int field) {
    return file.def().value(field, file.buffer()).toString();
}

// Clears the child's buffer and positions the key so that the first row of `value` is read
// next: the other components at the end the key starts from (descending dates at their
// highest).
Condition positionAt(RecordFile &child, int key, const QString &value) {
    child.clear();
    const FileDef &def = child.def();
    const KeyDef &k = def.keys.at(key);
    def.setValue(k.components.first().field, child.buffer(), value);
    for (qsizetype i = 1; i < k.components.size(); ++i) {
        const KeyComponent &c = k.components.at(i);
        switch (def.fields.at(c.field).type) {
        case FieldType::Signed32:
            def.setValue(c.field, child.buffer(),
                         c.descending ? std::numeric_limits<Long>::max()
                                      : std::numeric_limits<Long>::min());
            break;
        case FieldType::Unsigned8:
            def.setValue(c.field, child.buffer(), c.descending ? 255 : 0);
            break;
        default:
            // A blank text is already where an ascending key starts.
            Q_ASSERT_X(!c.descending, "positionAt", "no descending text or decimal in child keys");
            break;
        }
    }
    return child.setAt(key);
}

// Walks the rows of one linking value `from` and applies the step's action. The parent's own
// record, when the child is a second buffer over the parent's file, is the caller's.
std::optional<Failure> runStep(ThreadContext &ctx, RecordFile &child, const ChildStep &step,
                               const QString &from, const QString &to, qint64 parentRecord) {
    const QString label = child.def().table;
    const int field = linkField(child.def(), step.key);
    // A form's tab may have narrowed the thread's file to the name in the form (the new one
    // once it is typed) or to open events: every dependant must still be reached.
    const Unfiltered all(child);
    if (positionAt(child, step.key, from) != Condition::Ok)
        return Failure{Warning::RecordRetrievalError, label, child.status()};
    for (;;) {
        const Condition c = child.next();
        if (c == Condition::NoRecord)
            return std::nullopt;
        if (c != Condition::Ok)
            return Failure{Warning::RecordRetrievalError, label, child.status()};
        // A row belongs to the value when the key takes it for the same text; a wider folding
        // would take in a row of another parent.
        if (!sameTextIgnoringCase(valueOf(child, field), from))
            return std::nullopt;
        if (parentRecord != 0 && child.recordId() == parentRecord)
            continue;
        if (step.beforeAction) {
            if (const RecordFile *failed = step.beforeAction(ctx, child))
                return Failure{Warning::UpdateOperationError, failed->def().label,
                               failed->status()};
        }
        switch (step.action) {
        case Action::Restrict:
            return Failure{Warning::ReferentialDeleteError, label};
        case Action::Delete:
            if (child.remove() != Condition::Ok)
                return Failure{Warning::DeleteOperationError, label, child.status()};
            break;
        case Action::Carry:
            // Reading goes on after this row in the old value's order, so each row is
            // rewritten once.
            child.def().setValue(field, child.buffer(), to);
            if (child.put() != Condition::Ok)
                return Failure{Warning::UpdateOperationError, label, child.status()};
            break;
        }
    }
}

bool sameFile(const RecordFile &a, const RecordFile &b) {
    return a.def().table == b.def().table;
}

// Keeps the failed step's error, rolls back, and only then tells the user: no box waits while
// the transaction is open.
RIResult fail(ThreadContext &ctx, Transaction &t, const Failure &failure,
              const QString &text2 = {}) {
    ctx.setLastError(failure.error);
    ctx.saveFileError();
    t.rollback();
    static_cast<void>(ctx.warning(failure.warning, failure.text1, text2));
    return RIResult::Failed;
}

struct Children {
    std::vector<RecordFile *> files;
    bool ok = true;
};

Children useChildren(FileUse &files, std::span<const ChildStep> steps) {
    Children children;
    for (const ChildStep &step : steps)
        children.files.push_back(&step.use(files));
    children.ok = files.ok();
    return children;
}

void logStep(const ThreadContext &ctx, const ChildStep &step, const Failure &failure) {
    qCDebug(lcVtrgl).noquote() << "integrity step" << step.name << "answered warning"
                               << int(failure.warning) << "on thread" << ctx.id();
}

} // namespace

RIResult deleteRecord(ThreadContext &ctx, RecordFile &parent, std::span<const ChildStep> steps) {
    FileUse files(ctx);
    const Children children = useChildren(files, steps);
    if (!children.ok)
        return RIResult::Failed;
    const QString label = parent.def().label;
    Transaction t(ctx.database());
    if (!t.started())
        return fail(ctx, t, {Warning::TransactionFramingError, Tr::tr("Delete"), t.status()},
                    label);
    // The current version is deleted, whatever another station changed since the list read it.
    if (parent.reget() != Condition::Ok)
        return fail(ctx, t, {Warning::DeleteOperationError, label, parent.status()});
    const QString value = valueOf(parent, linkField(parent.def(), 0));
    // A blank linking value links nothing: blank child fields mean "no link".
    if (!rightTrimmed(value).isEmpty()) {
        for (size_t i = 0; i < steps.size(); ++i) {
            RecordFile &child = *children.files[i];
            const qint64 own = sameFile(child, parent) ? parent.recordId() : 0;
            if (const auto failure = runStep(ctx, child, steps[i], value, {}, own)) {
                logStep(ctx, steps[i], *failure);
                return fail(ctx, t, *failure);
            }
        }
    }
    if (parent.remove() != Condition::Ok)
        return fail(ctx, t, {Warning::DeleteOperationError, label, parent.status()});
    const Status committed = t.commit();
    if (!committed.ok())
        return fail(ctx, t, {Warning::DeleteOperationError, label, committed});
    return RIResult::Done;
}

RIResult updateRecord(ThreadContext &ctx, RecordFile &parent, std::span<const ChildStep> steps,
                      RICaller caller) {
    FileUse files(ctx);
    const Children children = useChildren(files, steps);
    if (!children.ok)
        return RIResult::Failed;
    const QString label = parent.def().label;
    // A caller that writes other rows with the record (a form's new note) holds the transaction:
    // the update joins it and leaves the commit to it; a failure still rolls all of it back.
    std::optional<Transaction> ownTransaction;
    if (!ctx.database().inTransaction()) {
        ownTransaction.emplace(ctx.database());
        if (!ownTransaction->started())
            return fail(
                ctx, *ownTransaction,
                {Warning::TransactionFramingError, Tr::tr("Update"), ownTransaction->status()},
                label);
    }

    const QString from = ctx.oldKeys.value(label).toString();
    const QString to = valueOf(parent, linkField(parent.def(), 0));
    // Changed is decided exactly, so a rename in letter case alone is carried too. A blank old
    // value (no snapshot, or a record that had none) links nothing.
    const bool carry = !steps.empty() && !rightTrimmed(from).isEmpty() && from != to;

    // The parent's own reference to itself (a customer billed to itself) goes with its write.
    struct Edit {
        int field;
        QString value;
    };
    std::vector<Edit> ownEdits;
    if (carry) {
        for (size_t i = 0; i < steps.size(); ++i) {
            if (!sameFile(*children.files[i], parent))
                continue;
            const int field = linkField(parent.def(), steps[i].key);
            const QString own = valueOf(parent, field);
            if (sameTextIgnoringCase(own, from)) {
                ownEdits.push_back({field, own});
                parent.def().setValue(field, parent.buffer(), to);
            }
        }
    }
    // A failed save leaves the buffer as the user edited it and the watch as it was read.
    const RecordFile::Watch watched = parent.watch();
    const auto undo = [&] {
        for (const Edit &e : ownEdits)
            parent.def().setValue(e.field, parent.buffer(), e.value);
        parent.restoreWatch(watched);
    };

    // Keeps the error, rolls back, gives the user their edits back, then tells them.
    const auto failed = [&](const Failure &failure) {
        ctx.setLastError(failure.error);
        ctx.saveFileError();
        if (ownTransaction)
            ownTransaction->rollback();
        undo();
        static_cast<void>(ctx.warning(failure.warning, failure.text1));
        return RIResult::Failed;
    };

    if (parent.put() != Condition::Ok) {
        if (parent.condition() != Condition::ChangedByOther)
            return failed({Warning::UpdateOperationError, label, parent.status()});
        ctx.setLastError(parent.status());
        ctx.saveFileError();
        if (ownTransaction)
            ownTransaction->rollback();
        if (caller == RICaller::Form)
            static_cast<void>(ctx.warning(Warning::RecordNotUpdated));
        else
            static_cast<void>(ctx.warning(Warning::UpdateOperationError,
                                          Tr::tr("Record Changed by Another Station")));
        // The other station's version is shown and watched; its linking value is the one its
        // dependants hold now.
        if (parent.reget() == Condition::Ok && !steps.empty())
            snapRecord(ctx, parent);
        return RIResult::ChangedByOther;
    }

    if (carry) {
        for (size_t i = 0; i < steps.size(); ++i) {
            RecordFile &child = *children.files[i];
            const qint64 own = sameFile(child, parent) ? parent.recordId() : 0;
            if (const auto failure = runStep(ctx, child, steps[i], from, to, own)) {
                logStep(ctx, steps[i], *failure);
                return failed(*failure);
            }
        }
    }
    const Status committed = ownTransaction ? ownTransaction->commit() : Status();
    if (!committed.ok())
        return failed({Warning::UpdateOperationError, label, committed});
    if (!steps.empty())
        snapRecord(ctx, parent);
    return RIResult::Done;
}

void snapRecord(ThreadContext &ctx, const RecordFile &parent) {
    ctx.oldKeys.insert(parent.def().label, valueOf(parent, linkField(parent.def(), 0)));
}

} // namespace vtrgl::integrity
