// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/store/condition.h"

#include <QString>
#include <functional>

namespace vtrgl {

class Database;

// The message the system shows for a condition number ("Record not found" for 35).
VTRGL_EXPORT QString conditionMessage(int number);

// An error as a warning names it: condition number and message, and the store's own code
// and message. Number 0 means no error.
struct VTRGL_EXPORT ErrorSnapshot {
    int number = 0;
    QString message; // at most 255 characters
    int driverCode = 0;
    QString driverMessage; // whole

    static ErrorSnapshot fromStatus(const Status &status);
    bool isEmpty() const { return number == 0; }
    // "message (number)", at most 150 characters; for 90 "driver message (driver code)", whole.
    QString errorText() const;
};

// The error state of one thread context: the current error (the condition of the last
// failed step, as the caller reports it) and the snapshot that survives a rollback.
class VTRGL_EXPORT ErrorState {
public:
    const Status &current() const { return m_current; }
    void setCurrent(const Status &status) { m_current = status; }
    void clearCurrent() { m_current = {}; }

    const ErrorSnapshot &snapshot() const { return m_snapshot; }
    // Keeps the current error, then rolls back the database's open transaction. The rollback
    // resets the current error, so the snapshot is what the next warning shows.
    void saveFileError(Database &db);
    // The same for the status of the step that failed.
    void saveFileError(Database &db, const Status &failed);

    // The error the next warning shows (the snapshot when one is kept, otherwise the current
    // error); empties the snapshot.
    ErrorSnapshot take();

private:
    Status m_current;
    ErrorSnapshot m_snapshot;
};

// The standard warnings by their number.
enum class Warning : int {
    InvalidFile = 1,
    InvalidKey = 2,
    KeyRebuildError = 3,
    FileCreationError = 4,
    CreatedFileOpenError = 5,
    ReferentialDeleteError = 13,
    RecordInsertError = 14,
    UpdateOperationError = 15,
    RecordUpdateError = 16,
    DeleteOperationError = 17,
    RecordDeleteError = 18,
    InsertNotAllowed = 19,
    ChangeNotAllowed = 20,
    DeleteNotAllowed = 21,
    ConfirmCancel = 23,
    DuplicateKey = 24,
    AutoIncrementError = 25,
    FileAccessError = 30,
    ConfirmDelete = 32,
    SaveChanges = 33,
    TransactionFramingError = 34,
    RecordRetrievalError = 35,
    ViewOpenError = 36,
    RecordNotUpdated = 38,
};

// What a standard warning answered. When fatal, the caller hands closingMessage to
// endProgram() and goes no further.
struct [[nodiscard]] WarningResult {
    int button = 0;
    bool fatal = false;
    bool answered(Message::Button b) const { return button == code(b); }
    QString closingMessage;
};

// The box of a standard warning without showing it; error is the error it names.
VTRGL_EXPORT Message standardWarningMessage(Warning warning, const ErrorSnapshot &error,
                                            const QString &text1 = {}, const QString &text2 = {});

// Shows standard warning `number` through the current message service, naming the error of
// `errors` (and emptying its snapshot). Warnings 1, 3, 4, 5 and 30, and 2 answered No,
// come back fatal with their closing message; they never end the program themselves.
VTRGL_EXPORT WarningResult StandardWarning(ErrorState &errors, Warning warning,
                                           const QString &text1 = {}, const QString &text2 = {});

// The exit code of a program ended by a fatal error.
inline constexpr int fatalExitCode = 1;

// Ends the program: takes the closing message and the exit code. Replaced by tests so that
// they never exit; empty restores the default, which exits the process.
using EndProgramHook = std::function<void(const QString &closingMessage, int exitCode)>;
VTRGL_EXPORT EndProgramHook setEndProgramHook(EndProgramHook hook);

// Shows the closing message, then ends the program with fatalExitCode. Returns only when a
// test's hook does.
VTRGL_EXPORT void endProgram(const QString &closingMessage);

} // namespace vtrgl
