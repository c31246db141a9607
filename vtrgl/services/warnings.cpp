// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/warnings.h"

#include "vtrgl/core/check.h"
#include "vtrgl/core/text.h"
#include "vtrgl/core/tr.h"
#include "vtrgl/store/database.h"

#include <QCoreApplication>
#include <QMutex>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {

using Button = Message::Button;
using Icon = Message::Icon;

constexpr qsizetype savedMessageLength = 255;
constexpr qsizetype errorTextLength = 150;

// One row of the table below. The caption and closing message are kept as untranslated literals,
// only marked by QT_TRANSLATE_NOOP, and go through Tr::tr() when a box is built, so the language
// in force at that moment applies.
struct WarningDef {
    Warning warning;
    const char *caption;
    Message::Buttons buttons;
    Button defaultButton;
    Icon icon;
    const char *closingMessage; // the program ends after the box; nullptr when it goes on
};

// A new Warning needs a row here and a case in warningText(). Without the row StandardWarning()
// shows no box and answers Ok; without the case the box comes up with an empty text. Each row's
// default button is one of the row's own buttons.
const WarningDef warningDefs[] = {
    {Warning::InvalidFile, QT_TRANSLATE_NOOP("vtrgl", "Invalid File"), Button::Ok, Button::Ok,
     Icon::Exclamation, QT_TRANSLATE_NOOP("vtrgl", "Invalid File!")},
    // Ends the program only when answered No; see StandardWarning().
    {Warning::InvalidKey, QT_TRANSLATE_NOOP("vtrgl", "Invalid Key"), Button::Yes | Button::No,
     Button::Yes, Icon::Question, QT_TRANSLATE_NOOP("vtrgl", "Invalid Key!")},
    {Warning::KeyRebuildError, QT_TRANSLATE_NOOP("vtrgl", "Key Rebuild Error"), Button::Ok,
     Button::Ok, Icon::Exclamation, QT_TRANSLATE_NOOP("vtrgl", "Error Rebuilding Key!")},
    {Warning::FileCreationError, QT_TRANSLATE_NOOP("vtrgl", "File Creation Error"), Button::Ok,
     Button::Ok, Icon::Exclamation, QT_TRANSLATE_NOOP("vtrgl", "File Creation Error!")},
    {Warning::CreatedFileOpenError, QT_TRANSLATE_NOOP("vtrgl", "File Creation Error"), Button::Ok,
     Button::Ok, Icon::Exclamation, QT_TRANSLATE_NOOP("vtrgl", "File Creation Error!")},
    {Warning::ReferentialDeleteError,
     QT_TRANSLATE_NOOP("vtrgl", "Referential Integrity Delete Error"), Button::Ok, Button::Ok,
     Icon::Exclamation, nullptr},
    {Warning::RecordInsertError, QT_TRANSLATE_NOOP("vtrgl", "Record Insert Error"), Button::Ok,
     Button::Ok, Icon::Exclamation, nullptr},
    {Warning::UpdateOperationError, QT_TRANSLATE_NOOP("vtrgl", "Update Operation Error"),
     Button::Ok, Button::Ok, Icon::Exclamation, nullptr},
    {Warning::RecordUpdateError, QT_TRANSLATE_NOOP("vtrgl", "Record Update Error"),
     Button::Yes | Button::No | Button::Cancel, Button::Cancel, Icon::Exclamation, nullptr},
    {Warning::DeleteOperationError, QT_TRANSLATE_NOOP("vtrgl", "Delete Operation Error"),
     Button::Ok, Button::Ok, Icon::Exclamation, nullptr},
    {Warning::RecordDeleteError, QT_TRANSLATE_NOOP("vtrgl", "Record Update Error"),
     Button::Yes | Button::No | Button::Cancel, Button::Cancel, Icon::Exclamation, nullptr},
    {Warning::InsertNotAllowed, QT_TRANSLATE_NOOP("vtrgl", "Invalid Request"), Button::Ok,
     Button::Ok, Icon::Exclamation, nullptr},
    {Warning::ChangeNotAllowed, QT_TRANSLATE_NOOP("vtrgl", "Invalid Request"), Button::Ok,
     Button::Ok, Icon::Exclamation, nullptr},
    {Warning::DeleteNotAllowed, QT_TRANSLATE_NOOP("vtrgl", "Invalid Request"), Button::Ok,
     Button::Ok, Icon::Exclamation, nullptr},
    {Warning::ConfirmCancel, QT_TRANSLATE_NOOP("vtrgl", "Update Cancelled"),
     Button::Yes | Button::No, Button::No, Icon::Question, nullptr},
    {Warning::DuplicateKey, QT_TRANSLATE_NOOP("vtrgl", "Duplicate Key Error"), Button::Ok,
     Button::Ok, Icon::Exclamation, nullptr},
    {Warning::AutoIncrementError, QT_TRANSLATE_NOOP("vtrgl", "Auto Increment Error"),
     Button::Retry | Button::Cancel, Button::Cancel, Icon::Exclamation, nullptr},
    // The open routine ends the program after this one.
    {Warning::FileAccessError, QT_TRANSLATE_NOOP("vtrgl", "File Access Error"), Button::Ok,
     Button::Ok, Icon::Exclamation, QT_TRANSLATE_NOOP("vtrgl", "Disk Error")},
    {Warning::ConfirmDelete, QT_TRANSLATE_NOOP("vtrgl", "Confirm Delete"),
     Button::Ok | Button::Cancel, Button::Cancel, Icon::Question, nullptr},
    {Warning::SaveChanges, QT_TRANSLATE_NOOP("vtrgl", "Update Cancelled"),
     Button::Yes | Button::No | Button::Cancel, Button::No, Icon::Question, nullptr},
    {Warning::TransactionFramingError, QT_TRANSLATE_NOOP("vtrgl", "Transaction Framing Error"),
     Button::Ok, Button::Ok, Icon::Exclamation, nullptr},
    {Warning::RecordRetrievalError, QT_TRANSLATE_NOOP("vtrgl", "Record Retrieval Error"),
     Button::Ok, Button::Ok, Icon::Exclamation, nullptr},
    {Warning::ViewOpenError, QT_TRANSLATE_NOOP("vtrgl", "View Open Error"), Button::Ok, Button::Ok,
     Icon::Exclamation, nullptr},
    {Warning::RecordNotUpdated, QT_TRANSLATE_NOOP("vtrgl", "Record Was Not Updated"), Button::Ok,
     Button::Ok, Icon::Exclamation, nullptr},
};

// A linear search by enum value, so the order of the rows does not matter. Gives nullptr for a
// value that has no row, which callers have to test.
const WarningDef *findWarning(Warning warning) {
    for (const WarningDef &def : warningDefs) {
        if (def.warning == warning)
            return &def;
    }
    return nullptr;
}

// Builds the sentence of the box. What text1 holds depends on the warning: a file name for the
// open errors, the key for DuplicateKey, the probable cause for UpdateOperationError, the kind of
// transaction for TransactionFramingError. The only user of text2 is TransactionFramingError.
QString warningText(Warning warning, const ErrorSnapshot &error, const QString &text1,
                    const QString &text2) {
    // Built for every warning, also for those that do not name an error. With no error it reads "
    // (0)", so a case that can come without one has to deal with number 0 itself, as
    // UpdateOperationError does.
    const QString err = error.errorText();
    switch (warning) {
    case Warning::InvalidFile:
        // Both values go into one arg() call, which fills all markers in a single pass. With
        // chained calls a "%1" or "%2" inside the error text or the file name would be taken for a
        // marker.
        return Tr::tr("Error: (%1) accessing %2.  Press OK to end this application.")
            .arg(err, text1);
    case Warning::InvalidKey:
        return Tr::tr("%1 key file is invalid.  Do you want to rebuild the key?").arg(text1);
    case Warning::KeyRebuildError:
        return Tr::tr("Error: (%1) repairing key for %2.  Press OK to end this application.")
            .arg(err, text1);
    case Warning::FileCreationError:
        return Tr::tr("Error: (%1) creating %2.  Press OK to end this application.")
            .arg(err, text1);
    case Warning::CreatedFileOpenError:
        return Tr::tr("Error: (%1) opening created file:%2.  Press OK to end this application.")
            .arg(err, text1);
    case Warning::ReferentialDeleteError:
        return Tr::tr("This record is referenced from the file %1.  This record cannot be "
                      "deleted while these references exist.")
            .arg(text1);
    case Warning::RecordInsertError:
        return Tr::tr("An error was experienced during the update of record.  Error: %1.").arg(err);
    case Warning::UpdateOperationError:
        // Without an error the write can only have lost to another station's change.
        if (error.number == 0 || error.number == vtrgl::number(Condition::ChangedByOther))
            return Tr::tr("This record was changed by another station.");
        return Tr::tr("An error (%1) was experienced when attempting to update a record "
                      "from the file.  Probable Cause: %2.")
            .arg(err, text1);
    case Warning::RecordUpdateError:
        return Tr::tr("An error was experienced changing this record.  Do you want to try "
                      "to save again?");
    case Warning::DeleteOperationError:
        return Tr::tr("An error (%1) was experienced when attempting to delete a record from "
                      "the file %2.")
            .arg(err, text1);
    case Warning::RecordDeleteError:
        return Tr::tr("An error was experienced deleting this record.  Do you want to try "
                      "to save again?");
    case Warning::InsertNotAllowed:
        return Tr::tr("This procedure was called to insert a record, however inserts are "
                      "not allowed for this procedure.  Press OK to return to the calling "
                      "procedure");
    case Warning::ChangeNotAllowed:
        return Tr::tr("This procedure was called to change a record, however changes are "
                      "not allowed for this procedure.  Press OK to return to the calling "
                      "procedure");
    case Warning::DeleteNotAllowed:
        return Tr::tr("This procedure was called to delete a record, however deletions are "
                      "not allowed for this procedure.  Press OK to return to the calling "
                      "procedure");
    case Warning::ConfirmCancel:
        return Tr::tr("Are you sure you want to cancel?");
    case Warning::DuplicateKey:
        return Tr::tr("Adding this record creates a duplicate entry for the key:%1").arg(text1);
    case Warning::AutoIncrementError:
        return Tr::tr("Attempts to automatically number this record have failed.  "
                      "Error: %1.")
            .arg(err);
    case Warning::FileAccessError:
        return Tr::tr("File (%1) could not be opened.  Error: %2.").arg(text1, err);
    case Warning::ConfirmDelete:
        return Tr::tr("You've selected to delete the highlighted record.  Press OK to "
                      "confirm deletion of this record.");
    case Warning::SaveChanges:
        return Tr::tr("Do you want to save the changes to this record?");
    case Warning::TransactionFramingError:
        // The first text is used twice, in lower case inside the sentence and as given at the
        // start of the next one. "Update" with "Schedule" reads "attempting to frame the update
        // transaction on Schedule.  Update transaction cancelled."
        return Tr::tr("Error: (%1) attempting to frame the %2 transaction on %3.  %4 "
                      "transaction cancelled.")
            .arg(err, text1.toLower(), text2, text1);
    case Warning::RecordRetrievalError:
        return Tr::tr("Error: (%1) attempting to access a record from the %2 file.  "
                      "Returning to previous window.")
            .arg(err, text1);
    case Warning::ViewOpenError:
        return Tr::tr("Error: (%1) attempting to open the current VIEW. Filter and Range "
                      "Limits ignored.")
            .arg(err);
    case Warning::RecordNotUpdated:
        return Tr::tr("This record was changed by another station. Those changes will now "
                      "be displayed. Use the Ditto Button or Ctrl+' to recall your "
                      "changes.");
    }
    // The switch has no default, so a compiler that checks enum switches can point out a Warning
    // without a case. Only a value without a case gets here.
    return {};
}

// Guards endProgramHook. It is held just long enough to swap or copy the hook, not while a hook
// runs or a box waits.
QMutex hookMutex;
EndProgramHook endProgramHook;

} // namespace

QString conditionMessage(int number) {
    // The number is a plain int and may match no enumerator; the cast is still valid and such a
    // number falls through to "Unknown error" below.
    switch (static_cast<Condition>(number)) {
    case Condition::Ok:
        return {};
    case Condition::NoFile:
        return Tr::tr("File not found");
    case Condition::AccessDenied:
        return Tr::tr("Access denied");
    case Condition::FileLocked:
        return Tr::tr("File locked by another station");
    case Condition::NoRecord:
        return Tr::tr("No record available");
    case Condition::NotFound:
        return Tr::tr("Record not found");
    case Condition::NotOpen:
        return Tr::tr("File not open");
    case Condition::DuplicateKey:
        return Tr::tr("Creates a duplicate key");
    case Condition::RecordHeld:
        return Tr::tr("Record held by another station");
    case Condition::KeysDamaged:
        return Tr::tr("Invalid key file");
    case Condition::BadLayout:
        return Tr::tr("Invalid file layout");
    case Condition::AlreadyOpen:
        return Tr::tr("File already open");
    case Condition::ChangedByOther:
        return Tr::tr("Record changed by another station");
    case Condition::DriverError:
        return Tr::tr("Data store error");
    }
    return Tr::tr("Unknown error");
}

// Turns a status into the form that warnings show. An Ok status gives an empty snapshot, even if
// it carries driver details, because the function returns before copying them.
ErrorSnapshot ErrorSnapshot::fromStatus(const Status &status) {
    ErrorSnapshot e;
    // The qualifier is needed: inside this struct a bare "number" means the member, which hides
    // the function that turns a Condition into its number.
    e.number = vtrgl::number(status.condition);
    if (e.number == 0)
        return e;
    // The cut comes after translation, so it limits the text the user would really see.
    e.message = conditionMessage(e.number).left(savedMessageLength);
    e.driverCode = status.driverCode;
    // The driver's own message is what tells the user what went wrong: kept whole.
    e.driverMessage = status.driverMessage;
    return e;
}

// Picks the pair to show: the store's own message and code for DriverError, otherwise the
// condition's message and number. NotFound gives "Record not found (35)" in the untranslated text.
QString ErrorSnapshot::errorText() const {
    const bool driver = number == vtrgl::number(Condition::DriverError);
    const QString text = rightTrimmed(driver ? driverMessage : message) + u" ("_s +
                         QString::number(driver ? driverCode : number) + u')';
    // The limit counts the number in brackets as well as the message. Driver text is left out of
    // the cut because its end may hold the detail the user needs.
    return driver ? text : text.left(errorTextLength);
}

// The order matters: the snapshot is taken while m_current still holds the failure, and only then
// is the transaction rolled back. With an Ok current error the new snapshot is empty and replaces
// an older one that no warning has shown yet.
void ErrorState::saveFileError(Database &db) {
    m_snapshot = ErrorSnapshot::fromStatus(m_current);
    db.rollback();
    // From here the failure lives in the snapshot alone. Once take() has handed it out, a further
    // take() gives number 0 unless setCurrent() has brought in a new error.
    m_current = {};
}

// Makes the given status the current error first, so whatever was current before is dropped and
// not saved.
void ErrorState::saveFileError(Database &db, const Status &failed) {
    m_current = failed;
    saveFileError(db);
}

// A kept snapshot wins even over a current error set after it, so the failure that caused a
// rollback is shown before later ones. Only the snapshot is emptied; without one, two warnings in
// a row name the same current error.
ErrorSnapshot ErrorState::take() {
    ErrorSnapshot error = m_snapshot.isEmpty() ? ErrorSnapshot::fromStatus(m_current) : m_snapshot;
    m_snapshot = {};
    return error;
}

// Joins the table row with the sentence from warningText(). It takes the error as a value and
// leaves the error state alone, so it can be called without using up a snapshot. A warning without
// a row gives back a default Message.
Message standardWarningMessage(Warning warning, const ErrorSnapshot &error, const QString &text1,
                               const QString &text2) {
    Message m;
    const WarningDef *def = findWarning(warning);
    if (!VTR_CHECK(def))
        return m;
    m.caption = Tr::tr(def->caption);
    // Trailing blanks in the texts would otherwise show up as gaps in the middle of the sentence.
    m.text = warningText(warning, error, rightTrimmed(text1), rightTrimmed(text2));
    m.buttons = def->buttons;
    m.defaultButton = def->defaultButton;
    m.icon = def->icon;
    return m;
}

WarningResult StandardWarning(ErrorState &errors, Warning warning, const QString &text1,
                              const QString &text2) {
    // The snapshot is emptied before the box waits, so another context that runs meanwhile
    // cannot pick up this error.
    const ErrorSnapshot error = errors.take();
    // Looked up here as well as in standardWarningMessage(), because the row's closing message
    // decides below whether the answer is fatal. The snapshot has been used up by now even if the
    // row is missing.
    const WarningDef *def = findWarning(warning);
    if (!def) {
        qCCritical(lcVtrgl) << "standard warning" << int(warning) << "does not exist";
        return {code(Button::Ok), false, {}};
    }
    WarningResult result;
    result.button =
        MessageService::current().show(standardWarningMessage(warning, error, text1, text2));
    // A row without a closing message is never fatal. InvalidKey has one but counts as fatal only
    // on No: after Yes the result is not fatal and OpenDataFile() goes on to rebuild the keys.
    if (def->closingMessage &&
        (warning != Warning::InvalidKey || result.button == code(Button::No))) {
        result.fatal = true;
        result.closingMessage = Tr::tr(def->closingMessage);
    }
    return result;
}

// Swaps the new hook in and hands the old one back, so a caller can keep it and set it again when
// done.
EndProgramHook setEndProgramHook(EndProgramHook hook) {
    QMutexLocker lock(&hookMutex);
    std::swap(hook, endProgramHook);
    return hook;
}

// The box is shown first, so the user reads the message whichever way the program then ends. The
// button pressed makes no difference.
void endProgram(const QString &closingMessage) {
    Message m;
    m.text = closingMessage;
    m.icon = Icon::Hand;
    MessageService::current().show(m);
    EndProgramHook hook;
    {
        QMutexLocker lock(&hookMutex);
        // The hook is copied under the lock and called after its release. QMutex is not recursive
        // by default, so a hook that called setEndProgramHook() with the lock still held would
        // block itself.
        hook = endProgramHook;
    }
    if (hook) {
        // When the hook returns, so does this function, which is why callers must still return a
        // failure after calling it.
        hook(closingMessage, fatalExitCode);
        return;
    }
    // Reached when no hook is set. std::exit() does not unwind the stack, so destructors of local
    // objects, such as a FileUse still in scope, do not run.
    qCCritical(lcVtrgl).noquote() << "program ended:" << closingMessage;
    // The store is transactional, so nothing half-written survives; stdio is flushed by exit.
    std::exit(fatalExitCode);
}

} // namespace vtrgl
