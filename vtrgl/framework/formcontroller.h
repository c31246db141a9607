// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/formdescription.h"
#include "vtrgl/framework/recordbuffer.h"

#include <memory>

// The rules of every update form, without widgets: the request protocol, the snapshot and its
// change test, numbering at open, the duplicate-key text, the save and delete decisions and the
// clean-up of a cancelled numbered insert. UpdateForm (updateform.h) is the window that drives it.

namespace vtrgl {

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
    // The work was done without a save (a view's own button).
    void complete() { m_response = Response::Completed; }
    // Whether the form may close without saving: asks warning 23 when the description wants it
    // and there is unsaved work.
    bool mayCancel();
    // A numbered insert that did not complete, taken back by the description's hook before
    // the window closes; false when the hook failed and the form stays open.
    bool takeBack();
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
    // Where the cursor goes when the last save stayed; null: the first entry.
    const FieldRef &stayOn() const { return m_stayOn; }
    // The number a numbered insert took; 0 otherwise.
    Long number() const { return m_number; }

    // The field the description's final check takes the cursor back to on an insert or change;
    // null when OK may go on to the save.
    FieldRef refusedField() const;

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
    RIResult updateTogether();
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
    FieldRef m_stayOn;
    qint64 m_addedRecord = 0; // the row a numbered insert added at open
    bool m_finished = false;
};

} // namespace vtrgl
