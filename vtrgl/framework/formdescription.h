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
#include <optional>
#include <qcoro/qcorotask.h>

namespace vtrgl {

class FormBuilder;
template <class F> class FormFields;
template <class F> struct FormDescriptionOf;

// A unique key an update form checks when an add is refused as a duplicate, and the text
// warning 24 names it by ("TER:byTerms", "by &Name").
struct CheckedKey {
    int key = -1;
    QString text;
};

// The same of a form of file F, by one of F's keys: {.key = Terms::byTerms, .text = ...}.
template <class F> struct CheckedKeyOf {
    typename F::Key key = {};
    QString text = {};
};

// A button of a form besides OK and Cancel: {.text = tr("F10 - &Reprint"), .key = Qt::Key_F10}.
// Its action runs on the form's thread while the form takes no other input; what it answers
// says how the form goes on.
struct FormButton {
    enum class Outcome {
        Stays,     // the form shows its record and its lists again
        Completes, // the form closes answering 1
        Cancels,   // the form closes answering 2
    };
    QString text = {}; // empty: a key without a button
    int key = 0;       // a Qt::Key pressed without modifiers anywhere in the form; 0 for none
    std::function<QCoro::Task<Outcome>(ThreadContext &)> action = {}; // null: shown disabled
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

    // A form that finds its record itself decides its request here, once its files are open:
    // GlobalRequest is then cleared and ignored. It leaves the record to change in the buffer,
    // or a clear buffer for an insert; nullopt ends the form (it has told the user why).
    std::function<std::optional<Request>(ThreadContext &, RecordFile &)> chooseRequest;

    // Runs once the files are open, before the snapshot, for every request: false ends the
    // form without a window, cancelled (the check has told the user why). Most forms have none.
    std::function<bool(ThreadContext &)> entryCheck;

    // The file's integrity procedures. Empty hooks take the plain ones: snapshot nothing, write
    // with put() (89 -> warning 38 and the other station's version, other errors -> warning 15)
    // and delete with remove() (failure -> warning 17); results as the integrity procedures.
    SnapHook riSnap;
    DeleteHook riDelete;
    UpdateHook riUpdate;

    // Cancel and the close box first ask warning 23 while an insert or change differs from
    // its snapshot; No keeps the form open.
    bool confirmCancel = false;
    // A delete request first asks warning 32; false deletes without a question.
    bool confirmDelete = true;
    // Asked once the accept-all pass of an insert or change has gone through, before anything
    // is written: false keeps the form open. Null: nothing is asked.
    std::function<bool(ThreadContext &)> confirmSave;
    // A form that writes its record itself (its own numbering and messages) in place of the
    // save of an insert or change: it ends the form with a response, or keeps it open with
    // the cursor on a field (null: the first entry).
    struct Saved {
        std::optional<Response> response;
        FieldRef stayOn = {};
    };
    using SaveHook = std::function<Saved(ThreadContext &, Request)>;
    SaveHook save;

    // A numbered form whose new record is primed and added by a rule of its own (priming from
    // other files, numbering in its write transaction): true with the added record in the
    // buffer, false ends the form (the rule told why). Needs the number key.
    std::function<bool(ThreadContext &)> addNumbered;
    // Takes back a numbered insert that ends without a save, with what was written under its
    // number meanwhile, in place of the plain delete of its row: false keeps the form open (the
    // hook told why).
    std::function<bool(ThreadContext &)> takeBack;
    // Runs on an insert or change once the accept-all pass and the final check have gone
    // through, before the save: brings what the record sums from other files up to date and
    // checks what needs them. False keeps the form open on its first entry (the hook told why).
    std::function<bool(ThreadContext &)> beforeSave;

    // Requests the form offers; another request shows warning 19, 20 or 21.
    bool allowInsert = true;
    bool allowChange = true;
    bool allowDelete = true;

    // A form that only shows its record: no OK (Enter saves nothing); its buttons act and
    // Cancel (cancelText) closes it.
    bool viewOnly = false;
    // A dialog over the buffer: OK runs the accept-all pass and completes, writing nothing;
    // the caller takes what was entered from the buffer.
    bool writesNothing = false;
    QString cancelText; // empty: "&Cancel"
    // false: no Cancel button; Escape and the close box still close the form cancelled (a
    // view whose own button closes it doing more).
    bool cancelButton = true;
    QString okText; // empty: "&OK"
    QList<FormButton> buttons;

    // The controls bound to fields, declared on a FormBuilder (fieldbinding.h); set through
    // FormDescriptionOf<File>::setFields(), which types them by the file.
    std::function<void(FormBuilder &)> fields;

    template <class F> static FormDescriptionOf<F> of(const QString &procedure);

protected:
    // Set through FormDescriptionOf<File>, which types them by the file; only the framework
    // reads them.
    friend class FormController;

    // The unique keys checked after a duplicate add, in order; a duplicate on another unique
    // key is named "PRE:keyName".
    QList<CheckedKey> checkedKeys;
    // Numbered forms: the unique key whose only component is the record's LONG number. The
    // record is added with the next number when the form opens for an insert.
    int numberKey = -1;
    // Run on an insert or change once the accept-all pass has gone through, before any write:
    // the field whose entry takes the cursor back (the form beeps and does not complete), or a
    // null FieldRef when OK may complete.
    std::function<FieldRef(const void *record)> finalCheck;
    // Priming of a new record (none for most forms).
    std::function<void(void *record)> prime;
    // Rows saved with the record in one transaction (a note taken from a box of the record):
    // writeWith runs inside the save's transaction before the record is written; after a
    // rollback undoWith gives the buffer back what writeWith took from it.
    std::function<void(ThreadContext &, void *record)> writeWith;
    std::function<void(ThreadContext &, void *record)> undoWith;
};

// A form description while it is declared, typed by its file: the fields and the priming
// take the file's own identifiers and record, so nothing is cast unchecked.
//   auto d = FormDescription::of<Terms>(u"TermsForm"_s);
//   d.insertCaption = ...;
//   d.setFields([](FormFields<Terms> &f) { f.text(TER::Terms, tr("Terms:")); });
template <class F> struct FormDescriptionOf : FormDescription {
    void setPriming(std::function<void(typename F::Record &)> priming) {
        prime = [priming](void *record) { priming(*static_cast<typename F::Record *>(record)); };
    }
    // The file's own integrity procedures (IntegrityOf<F>) in place of the plain writes.
    void useIntegrity() {
        riSnap = IntegrityOf<F>::snap;
        riUpdate = IntegrityOf<F>::update;
        if constexpr (requires { IntegrityOf<F>::remove; })
            riDelete = IntegrityOf<F>::remove;
    }
    void setFinalCheck(std::function<FieldRef(const typename F::Record &)> check) {
        finalCheck = [check](const void *record) {
            return check(*static_cast<const typename F::Record *>(record));
        };
    }
    void setCheckedKeys(const QList<CheckedKeyOf<F>> &keys) {
        checkedKeys.clear();
        for (const auto &k : keys)
            checkedKeys.append({.key = int(k.key), .text = k.text});
    }
    void setNumberKey(typename F::Key key) { numberKey = int(key); }
    void setWriteWith(std::function<void(ThreadContext &, typename F::Record &)> write) {
        writeWith = [write](ThreadContext &ctx, void *record) {
            write(ctx, *static_cast<typename F::Record *>(record));
        };
    }
    void setUndoWith(std::function<void(ThreadContext &, typename F::Record &)> undo) {
        undoWith = [undo](ThreadContext &ctx, void *record) {
            undo(ctx, *static_cast<typename F::Record *>(record));
        };
    }
    void setFields(std::function<void(FormFields<F> &)> declare) {
        fields = [declare](FormBuilder &builder) {
            FormFields<F> typed(builder);
            declare(typed);
        };
    }
};

template <class F> FormDescriptionOf<F> FormDescription::of(const QString &procedure) {
    FormDescriptionOf<F> d;
    d.procedure = procedure;
    d.file = &F::def();
    d.useFiles = [](FileUse &files) -> RecordFile & { return files.use<F>(); };
    return d;
}

} // namespace vtrgl
