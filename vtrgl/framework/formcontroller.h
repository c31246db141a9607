// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/integrity.h"
#include "vtrgl/services/threadcontext.h"

#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

// The rules of every update form, without widgets: the request protocol, the snapshot and its
// change test, numbering at open, the duplicate-key text, the save and delete decisions and the
// clean-up of a cancelled numbered insert. UpdateForm (updateform.h) is the window that drives it.

namespace vtrgl {

class FormBuilder;

// A unique key an update form checks when an add is refused as a duplicate, and the text
// warning 24 names it by ("TER:byTerms", "by &Name").
struct CheckedKey {
    int key = -1;
    QString text;
};

// One update form: its file, texts, keys, hooks and fields. A concrete form builds one once
// (a function-local static) and hands it to runForm(). Start from FormDescription::of<File>().
struct VTRGL_EXPORT FormDescription {
    using SnapHook = std::function<void(ThreadContext &)>;
    using DeleteHook = std::function<RIResult(ThreadContext &)>;
    using UpdateHook = std::function<RIResult(ThreadContext &, RICaller)>;

    QString procedure; // "TermsForm": the INI section, and the owner of the history record
    const FileDef *file = nullptr;
    // Opens the form's files on the thread, its own first, and returns its own.
    std::function<RecordFile &(FileUse &)> useFiles;

    QString insertCaption; // "Adding a Terms Record"
    QString changeCaption; // "Changing a Terms Record"
    QSize minimumSize;     // in dialog units (a quarter of a character wide, an eighth high)

    // The unique keys checked after a duplicate add, in order; a duplicate on another unique
    // key is named "PRE:keyName".
    QList<CheckedKey> checkedKeys;
    // Numbered forms: the unique key whose only component is the record's LONG number. The
    // record is added with the next number when the form opens for an insert.
    int numberKey = -1;

    // Priming of a new record (none for most forms).
    std::function<void(void *record)> prime;

    // The file's integrity procedures. Empty hooks take the plain ones: snapshot nothing, write
    // with put() (89 -> warning 38 and the other station's version, other errors -> warning 15)
    // and delete with remove() (failure -> warning 17); results as the integrity procedures.
    SnapHook riSnap;
    DeleteHook riDelete;
    UpdateHook riUpdate;

    // Requests the form offers; another request shows warning 19, 20 or 21.
    bool allowInsert = true;
    bool allowChange = true;
    bool allowDelete = true;

    // The controls bound to fields, declared on a FormBuilder (fieldbinding.h).
    std::function<void(FormBuilder &)> fields;

    template <class F> static FormDescription of(const QString &procedure) {
        FormDescription d;
        d.procedure = procedure;
        d.file = &F::def();
        d.useFiles = [](FileUse &files) -> RecordFile & { return files.use<F>(); };
        return d;
    }
    template <class F> void setPriming(std::function<void(typename F::Record &)> priming) {
        prime = [priming](void *record) { priming(*static_cast<typename F::Record *>(record)); };
    }
};

// A record buffer of a file, owned: the snapshot and the history records.
class VTRGL_EXPORT RecordBuffer {
public:
    explicit RecordBuffer(const FileDef &def);
    ~RecordBuffer();
    RecordBuffer(const RecordBuffer &) = delete;
    RecordBuffer &operator=(const RecordBuffer &) = delete;

    const FileDef &def() const { return m_def; }
    void *data() { return m_data; }
    const void *data() const { return m_data; }
    void copyFrom(const void *record) { m_def.copy(m_data, record); }
    void copyTo(void *record) const { m_def.copy(record, m_data); }
    // Every field (memos included) equal to the record's.
    bool sameAs(const void *record) const;

private:
    const FileDef &m_def;
    void *m_data;
};

class VTRGL_EXPORT FormController {
public:
    using Request = vtrgl::Request;
    using Response = vtrgl::Response;
    enum class SaveOutcome { Closes, Stays };

    FormController(ThreadContext &ctx, const FormDescription &form);
    ~FormController();
    FormController(const FormController &) = delete;
    FormController &operator=(const FormController &) = delete;

    // Entry: takes GlobalRequest and clears the pair, opens the files, snaps, takes the
    // snapshot, primes or numbers a new record. False when the form ends here without a window
    // (a request it does not offer, a file that cannot be opened, numbering given up).
    bool open();
    // The delete request, without a window: confirmation, then the delete with its retries.
    void deleteRecord();
    // OK after the accept-all pass. Closes: the response is final. Stays: the user goes on
    // editing (the buffer holds what was typed, or another station's version after a lost change).
    SaveOutcome save();
    void cancel() { m_response = Response::Cancelled; }
    // Closing: takes back the row of a numbered insert that did not complete, lets the files go
    // and answers in GlobalResponse (Cancelled when none). Runs once.
    void finish();

    // Shown while the integrity procedures work (the window's wait cursor).
    void setBusyHook(std::function<void(bool busy)> hook) { m_busy = std::move(hook); }

    ThreadContext &context() const { return m_ctx; }
    const FormDescription &description() const { return m_form; }
    Request request() const { return m_request; }
    Response response() const { return m_response; }
    RecordFile &file() const { return *m_file; }
    void *record() const { return m_file->buffer(); }
    // What the Ditto key brings back: the record of the form's last save attempt in the process.
    const void *history() const;
    // The number a numbered insert took; 0 otherwise.
    Long number() const { return m_number; }

    // The buffer or a memo differs from the snapshot.
    bool isChanged() const;
    void takeSnapshot();
    void restoreSnapshot();
    // The text warning 24 names for the unique key the buffer duplicates.
    QString duplicateKeyText();

    // The history record of a form procedure: one for the process, blank until a save attempt.
    static RecordBuffer &historyRecord(const FormDescription &form);

private:
    bool offers(Request request) const;
    bool numberRecord();
    SaveOutcome saveInsert();
    SaveOutcome saveChange();
    RIResult update();
    RIResult remove();
    void removeAddedRow();
    void setBusy(bool busy) const;

    ThreadContext &m_ctx;
    const FormDescription &m_form;
    Request m_request = Request::None;
    Response m_response = Response::Cancelled;
    std::unique_ptr<FileUse> m_files;
    RecordFile *m_file = nullptr;
    std::unique_ptr<RecordBuffer> m_snapshot;
    RecordBuffer *m_history = nullptr;
    std::function<void(bool)> m_busy;
    Long m_number = 0;
    qint64 m_addedRecord = 0; // the row a numbered insert added at open
    bool m_finished = false;
};

} // namespace vtrgl
