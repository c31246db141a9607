// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/framework/formcontroller.h"

#include "vtrgl/core/check.h"
#include "vtrgl/core/tr.h"

#include <map>
#include <optional>

namespace vtrgl {

namespace {

using Button = Message::Button;

// Attempts before the user is asked. Each Retry starts a new round of the same length, so
// numbering ends only with success, a failed read or another answer.
constexpr int triesPerRound = 3;

void show(ThreadContext &ctx, Warning warning, const QString &text1 = {}) {
    static_cast<void>(ctx.warning(warning, text1));
}

// A warning naming the error of the file's last operation.
WarningResult showFileError(ThreadContext &ctx, const RecordFile &file, Warning warning,
                            const QString &text1 = {}) {
    // The status is that of the file's last operation, so no other call may touch the file between
    // the failure and this one.
    ctx.setLastError(file.status());
    return ctx.warning(warning, text1);
}

} // namespace

// A buffer is made on the first use of its pair and no entry is ever dropped. The map holds it by
// pointer, so the returned reference outlasts later insertions.
RecordBuffer &FormController::historyRecord(const FormDescription &form) {
    // Process-wide on purpose: every window of a form, on any thread, recalls the same save.
    // Keyed by the file too, so that two forms named alike never share a record of another
    // layout.
    static std::map<std::pair<QString, const FileDef *>, std::unique_ptr<RecordBuffer>> records;
    auto &slot = records[{form.procedure, form.file}];
    if (!slot)
        slot = std::make_unique<RecordBuffer>(*form.file);
    return *slot;
}

FormController::FormController(ThreadContext &ctx, const FormDescription &form)
    : m_ctx(ctx)
    , m_form(form) {}

FormController::~FormController() = default;

const void *FormController::history() const {
    return m_history->data();
}

// Only the three editing requests can be refused; anything else, None included, passes.
bool FormController::offers(Request request) const {
    switch (request) {
    case Request::Insert:
        return m_form.allowInsert;
    case Request::Change:
        return m_form.allowChange;
    case Request::Delete:
        return m_form.allowDelete;
    default:
        return true;
    }
}

// Each false return leaves the response Cancelled, which finish() then hands to the caller. The
// order matters: request, files, checks, snapshot, and only then whatever a new record needs.
bool FormController::open() {
    m_request = m_ctx.request();
    m_response = Response::Cancelled;
    // What this form calls in turn starts from a clean request.
    m_ctx.setRequest(Request::None);
    m_ctx.setResponse(Response::None);
    if (!VTR_CHECK(m_form.file && m_form.useFiles))
        return false;
    m_history = &historyRecord(m_form);

    // With chooseRequest the incoming request is not tested, since the hook replaces it below. The
    // last branch can only be Delete, because offers() accepts every request outside the three.
    if (!m_form.chooseRequest && !offers(m_request)) {
        show(m_ctx, m_request == Request::Insert   ? Warning::InsertNotAllowed
                    : m_request == Request::Change ? Warning::ChangeNotAllowed
                                                   : Warning::DeleteNotAllowed);
        return false;
    }
    m_files = std::make_unique<FileUse>(m_ctx);
    m_file = &m_form.useFiles(*m_files);
    // Tested after useFiles, because that hook does the opening.
    if (!m_files->ok())
        return false;
    if (m_form.entryCheck && !m_form.entryCheck(m_ctx))
        return false;
    if (m_form.chooseRequest) {
        const std::optional<Request> chosen = m_form.chooseRequest(m_ctx, *m_file);
        if (!chosen)
            return false;
        m_request = *chosen;
    }
    if (m_form.riSnap)
        m_form.riSnap(m_ctx);
    m_snapshot = std::make_unique<RecordBuffer>(*m_form.file);
    takeSnapshot();
    if (m_request != Request::Insert)
        return true;
    if (m_form.numberKey >= 0 && m_form.addNumbered) {
        restoreSnapshot();
        // As numberRecord: the highest number is the file's, not that of a list's rows.
        const Filter listFilter = m_file->filter();
        m_file->setFilter({});
        const bool added = m_form.addNumbered(m_ctx);
        // Put back before the result is looked at, so the list gets its filter again whether or
        // not the record was added.
        m_file->setFilter(listFilter);
        if (!added)
            return false;
        // The number and the record id are kept together: removeAddedRow() finds the row by the
        // first and makes sure of it by the second.
        const int numberField = m_form.file->keys.at(m_form.numberKey).components.first().field;
        m_number = Long(m_form.file->value(numberField, record()).toLongLong());
        m_addedRecord = m_file->recordId();
        // Taken again from the row as added, so a form the user has not touched counts as
        // unchanged.
        takeSnapshot();
        return true;
    }
    if (m_form.numberKey >= 0)
        return numberRecord();
    restoreSnapshot();
    if (m_form.prime)
        m_form.prime(record());
    // Taken after priming, so primed values do not count as the user's changes. Nothing is written
    // until saveInsert().
    takeSnapshot();
    return true;
}

void FormController::takeSnapshot() {
    m_snapshot->copyFrom(record());
}

void FormController::restoreSnapshot() {
    m_snapshot->copyTo(record());
}

// Requests other than insert and change have no entry to send the cursor back to, so they get the
// null reference, as does a form without a check.
FieldRef FormController::refusedField() const {
    if (!m_form.finalCheck || (m_request != Request::Insert && m_request != Request::Change))
        return {};
    return m_form.finalCheck(m_file->buffer());
}

bool FormController::isChanged() const {
    return !m_snapshot->sameAs(record());
}

// Adds the new record at open under the highest number plus one: if the last record holds 41, the
// new one gets 42, and in an empty file it gets 1. On failure the list's filter is put back and
// the form ends cancelled.
bool FormController::numberRecord() {
    const FileDef &def = *m_form.file;
    const int numberField = def.keys.at(m_form.numberKey).components.first().field;
    restoreSnapshot();
    if (m_form.prime)
        m_form.prime(record());
    // This snapshot holds the primed record that every attempt below starts from.
    takeSnapshot();
    // The list on this thread may have narrowed the file; the highest number is the file's.
    const Filter listFilter = m_file->filter();
    m_file->setFilter({});
    bool numbered = false;
    Status failure; // of the last attempt, for the warning
    for (;;) {
        for (int attempt = 0; attempt < triesPerRound && !numbered; ++attempt) {
            // Reading the highest number and adding the next one in one write transaction
            // keeps two stations from taking the same number.
            Transaction t(m_ctx.database());
            // A transaction that does not start uses up one attempt, and its status is kept for
            // the warning.
            if (!t.started()) {
                failure = t.status();
                continue;
            }
            // Setting the key alone and stepping back reads the record with the highest number
            // into the buffer.
            m_file->set(m_form.numberKey);
            const Condition c = m_file->previous();
            // NoRecord only means the file is empty. Any other read failure ends the numbering at
            // once, without a retry.
            if (c != Condition::Ok && c != Condition::NoRecord) {
                m_file->setFilter(listFilter);
                static_cast<void>(
                    showFileError(m_ctx, *m_file, Warning::RecordRetrievalError, def.label));
                m_response = Response::Cancelled;
                return false;
            }
            const Long highest =
                c == Condition::Ok ? Long(def.value(numberField, record()).toLongLong()) : 0;
            // previous() has overwritten the buffer with the highest record. Without this the new
            // row would be a copy of that record instead of the primed one.
            restoreSnapshot();
            def.setValue(numberField, record(), highest + 1);
            // The snapshot now carries the number too. After a failed attempt that does no harm,
            // as the next one sets the number again after restoring.
            takeSnapshot();
            // Commits only after a successful add; otherwise the file's own status becomes the
            // failure.
            failure = m_file->add() == Condition::Ok ? t.commit() : m_file->status();
            if (failure.ok()) {
                // Set only after the commit, so a failed attempt leaves no row id for finish() to
                // act on.
                m_number = highest + 1;
                m_addedRecord = m_file->recordId();
                numbered = true;
            }
        }
        if (numbered)
            break;
        m_ctx.setLastError(failure);
        if (!m_ctx.warning(Warning::AutoIncrementError).answered(Button::Retry)) {
            m_file->setFilter(listFilter);
            m_response = Response::Cancelled;
            return false;
        }
    }
    m_file->setFilter(listFilter);
    return true;
}

void FormController::setBusy(bool busy) const {
    if (m_busy)
        m_busy(busy);
}

// The description's own procedure takes over completely, messages included; the rest is the plain
// write.
RIResult FormController::update() {
    if (m_form.riUpdate)
        return m_form.riUpdate(m_ctx, RICaller::Form);
    if (m_file->put() == Condition::Ok)
        return RIResult::Done;
    if (m_file->condition() == Condition::ChangedByOther) {
        show(m_ctx, Warning::RecordNotUpdated);
        // Replaces what was typed with the other station's version, which the user then goes on
        // from.
        m_file->reget();
        return RIResult::ChangedByOther;
    }
    static_cast<void>(
        showFileError(m_ctx, *m_file, Warning::UpdateOperationError, m_form.file->label));
    return RIResult::Failed;
}

// The rows of writeWith and the record in one transaction: the update joins it.
RIResult FormController::updateTogether() {
    Transaction t(m_ctx.database());
    if (!t.started()) {
        m_ctx.setLastError(t.status());
        show(m_ctx, Warning::TransactionFramingError, Tr::tr("Update"));
        return RIResult::Failed;
    }
    m_form.writeWith(m_ctx, record());
    RIResult result = update();
    if (result == RIResult::Done) {
        // A failed commit turns Done into Failed, so it takes the same way out as a failed update.
        const Status committed = t.commit();
        if (!committed.ok()) {
            m_ctx.setLastError(committed);
            m_ctx.saveFileError();
            show(m_ctx, Warning::UpdateOperationError, m_form.file->label);
            result = RIResult::Failed;
        }
    }
    if (result != RIResult::Done) {
        t.rollback();
        // Gives the buffer back what writeWith took, so that a retry from saveChange() runs
        // writeWith on the same content again.
        if (m_form.undoWith)
            m_form.undoWith(m_ctx, record());
    }
    return result;
}

RIResult FormController::remove() {
    if (m_form.riDelete)
        return m_form.riDelete(m_ctx);
    if (m_file->remove() == Condition::Ok)
        return RIResult::Done;
    static_cast<void>(
        showFileError(m_ctx, *m_file, Warning::DeleteOperationError, m_form.file->label));
    return RIResult::Failed;
}

void FormController::deleteRecord() {
    // Declining leaves the response as open() set it, Cancelled.
    if (m_form.confirmDelete && !m_ctx.warning(Warning::ConfirmDelete).answered(Button::Ok))
        return;
    for (;;) {
        m_response = Response::Cancelled;
        setBusy(true);
        const RIResult result = remove();
        setBusy(false);
        if (result == RIResult::Done) {
            m_response = Response::Completed;
            return;
        }
        // Yes tries the delete again; any other answer ends with the response still Cancelled.
        if (!m_ctx.warning(Warning::RecordDeleteError).answered(Button::Yes))
            return;
    }
}

// The steps run from general to specific: beforeSave, the exit for dialogs that write nothing, the
// confirmation, the form's own save hook, then the built-in insert or change. A step that answers
// Stays has left the record unwritten by the later ones.
FormController::SaveOutcome FormController::save() {
    // Kept whatever the outcome, so the Ditto key can bring back what a failed save held.
    m_history->copyFrom(record());
    // Cleared so that a field named by an earlier save does not draw the cursor after this one.
    m_stayOn = {};
    if (m_form.beforeSave && (m_request == Request::Insert || m_request == Request::Change) &&
        !m_form.beforeSave(m_ctx))
        return SaveOutcome::Stays;
    if (m_form.writesNothing) {
        m_response = Response::Completed;
        return SaveOutcome::Closes;
    }
    const bool writes = m_request == Request::Insert || m_request == Request::Change;
    if (writes && m_form.confirmSave && !m_form.confirmSave(m_ctx))
        return SaveOutcome::Stays;
    if (m_form.save && writes) {
        const FormDescription::Saved saved = m_form.save(m_ctx, m_request);
        // No response means the hook keeps the form open, with the cursor on the field it names.
        if (!saved.response) {
            m_stayOn = saved.stayOn;
            return SaveOutcome::Stays;
        }
        m_response = *saved.response;
        return SaveOutcome::Closes;
    }
    switch (m_request) {
    case Request::Insert:
        return saveInsert();
    case Request::Change:
        return saveChange();
    default:
        m_response = Response::Completed;
        return SaveOutcome::Closes;
    }
}

FormController::SaveOutcome FormController::saveInsert() {
    // Engaged only when writeWith has rows to save along with the record; a plain insert runs
    // without a transaction here.
    std::optional<Transaction> t;
    if (m_form.writeWith) {
        t.emplace(m_ctx.database());
        if (!t->started()) {
            m_ctx.setLastError(t->status());
            show(m_ctx, Warning::RecordInsertError);
            return SaveOutcome::Stays;
        }
        m_form.writeWith(m_ctx, record());
    }
    // A numbered record was added at open, so it is written back in place.
    Condition c = m_addedRecord != 0 ? m_file->put() : m_file->add();
    // A failed commit is folded into the condition, so the rollback and the messages below serve
    // both kinds of failure.
    if (c == Condition::Ok && t) {
        const Status committed = t->commit();
        if (!committed.ok()) {
            m_ctx.setLastError(committed);
            c = committed.condition;
        }
    }
    if (c == Condition::Ok) {
        m_response = Response::Completed;
        return SaveOutcome::Closes;
    }
    if (t) {
        t->rollback();
        if (m_form.undoWith)
            m_form.undoWith(m_ctx, record());
    }
    if (c == Condition::DuplicateKey)
        show(m_ctx, Warning::DuplicateKey, duplicateKeyText());
    else
        static_cast<void>(showFileError(m_ctx, *m_file, Warning::RecordInsertError));
    return SaveOutcome::Stays;
}

FormController::SaveOutcome FormController::saveChange() {
    for (;;) {
        m_response = Response::Cancelled;
        setBusy(true);
        // With writeWith the record is written even if unchanged, as the hook may have rows of its
        // own to add. Otherwise an unchanged record counts as done without touching the file.
        const RIResult result = m_form.writeWith ? updateTogether()
                                : isChanged()    ? update()
                                                 : RIResult::Done;
        setBusy(false);
        if (result == RIResult::Done) {
            m_response = Response::Completed;
            return SaveOutcome::Closes;
        }
        // No retry is offered: the buffer may now hold the other station's version, which the user
        // has to see first.
        if (result == RIResult::ChangedByOther)
            return SaveOutcome::Stays;
        // Yes goes round again, No closes the form with the response still Cancelled, and any
        // other answer returns to editing.
        const WarningResult answer = m_ctx.warning(Warning::RecordUpdateError);
        if (answer.answered(Button::No))
            return SaveOutcome::Closes;
        if (!answer.answered(Button::Yes))
            return SaveOutcome::Stays;
    }
}

bool FormController::takeBack() {
    // True here means there is nothing to take back, so the window may close.
    if (m_addedRecord == 0 || !m_form.takeBack || m_response == Response::Completed || !m_file ||
        !m_file->isOpen())
        return true;
    if (!m_form.takeBack(m_ctx))
        return false;
    // Forgetting the row keeps finish() from taking it back a second time.
    m_addedRecord = 0;
    return true;
}

bool FormController::mayCancel() {
    // isChanged() comes last because it needs the snapshot, which is missing when open() ended
    // early.
    if (!m_form.confirmCancel || m_finished || !m_snapshot ||
        (m_request != Request::Insert && m_request != Request::Change) || !isChanged())
        return true;
    return m_ctx.warning(Warning::ConfirmCancel).answered(Button::Yes);
}

// Tries the form's checked keys in their order and gives the first duplicate's text. Failing that,
// it uses the key the file reports, then the first unique key found duplicated, and an empty text
// if there is none.
QString FormController::duplicateKeyText() {
    for (const CheckedKey &checked : std::as_const(m_form.checkedKeys))
        if (m_file->duplicate(checked.key))
            return checked.text;
    // A key the form does not check still names itself, rather than leave the user guessing.
    const FileDef &def = *m_form.file;
    int key = m_file->duplicateKey();
    for (int k = 0; k < def.keys.size() && key < 0; ++k)
        if (def.keys.at(k).unique() && m_file->duplicate(k))
            key = k;
    return key < 0 ? QString() : def.prefix + u':' + def.keys.at(key).name;
}

void FormController::removeAddedRow() {
    // The file may have moved to another record since open, so the row is read again by its
    // number. The id is compared once more, so that a different row now holding that number is not
    // deleted.
    if (m_file->recordId() != m_addedRecord) {
        const FileDef &def = *m_form.file;
        def.setValue(def.keys.at(m_form.numberKey).components.first().field, record(), m_number);
        if (m_file->get(m_form.numberKey) != Condition::Ok || m_file->recordId() != m_addedRecord)
            return;
    }
    // A failure is only logged, as the form is closing and the user can no longer act on it.
    if (m_file->remove() != Condition::Ok)
        qCWarning(lcVtrgl) << m_form.procedure << "could not take back the row it numbered"
                           << m_number;
}

void FormController::finish() {
    if (m_finished)
        return;
    // Set before the hook runs, so a second call made meanwhile returns at once.
    m_finished = true;
    // The description's hook gets the first chance; if there is none or it fails, the row alone is
    // deleted. This has to come before the files are let go.
    if (m_addedRecord != 0 && m_response != Response::Completed && m_file && m_file->isOpen() &&
        !(m_form.takeBack && m_form.takeBack(m_ctx)))
        removeAddedRow();
    m_files.reset();
    m_ctx.setResponse(m_response == Response::None ? Response::Cancelled : m_response);
}

} // namespace vtrgl
