// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/database.h"
#include "vtrgl/store/recordfile.h"

#include <QString>
#include <optional>
#include <type_traits>
#include <vector>

// The one way a procedure writes several records: in one write transaction, all or nothing.
// A failure rolls back, gives the kept buffers back, and only then is shown.

namespace vtrgl {

// Record buffers a failed write gives back as they were when kept, each watched against the
// version still in the file (a put the rollback undid has moved the watch on).
class VTRGL_EXPORT KeptBuffers {
public:
    KeptBuffers() = default;
    ~KeptBuffers();
    KeptBuffers(const KeptBuffers &) = delete;
    KeptBuffers &operator=(const KeptBuffers &) = delete;

    // Keeps the buffer and watch of `file` as they are now; the file must outlive this.
    void keep(RecordFile &file);
    void giveBack() const;

private:
    struct Kept {
        RecordFile *file;
        void *record;
        RecordFile::Watch watch;
    };
    std::vector<Kept> m_kept;
};

// What the write path itself meets; the caller turns it into a failure of its own.
enum class TransactionFault {
    NotStarted,     // another station held the data past the lock time-out
    CommitFailed,   // nothing was written
    ConnectionLost, // the server lost the connection: nothing is on file and the data are sound
};

// Whether a lost connection is told as such, or fails as whatever met it.
enum class LostConnection { AsItFailed, Told };

// Runs write() in one write transaction on `db` and commits it when write answers no failure
// (an empty std::optional). Otherwise the transaction is rolled back, the kept buffers are
// given back and the failure answered, for the caller to show now that nothing is open.
// fault(TransactionFault, const Status &) makes the caller's failure of what the path meets.
template <class Write, class Fault>
std::invoke_result_t<Write &> writeInOneTransaction(Database &db, const KeptBuffers &kept,
                                                    LostConnection lost, Write write, Fault fault) {
    std::invoke_result_t<Write &> failed;
    {
        Transaction t(db);
        if (lost == LostConnection::Told && connectionLost(t.status()))
            failed = fault(TransactionFault::ConnectionLost, t.status());
        else if (!t.started())
            failed = fault(TransactionFault::NotStarted, t.status());
        else {
            failed = write();
            if (!failed) {
                const Status committed = t.commit();
                if (!committed.ok())
                    failed = fault(TransactionFault::CommitFailed, committed);
            }
            if (failed && lost == LostConnection::Told) {
                if (const Status gone = db.lostTransaction(); !gone.ok())
                    failed = fault(TransactionFault::ConnectionLost, gone);
            }
            if (failed)
                t.rollback();
        }
    }
    if (failed)
        kept.giveBack();
    return failed;
}

// --- Showing a window's failed write ------------------------------------------------------

// How a numbered add ended: added, refused at every try, or the highest number unreadable.
struct NumberedAdd {
    enum class Result { Added, Refused, Unread };
    Result result = Result::Added;
    Status status;
};

// Adds `primed` to `file` under the highest `field` on `key` plus 1, read and added in one write
// transaction so that two stations cannot take one number; a refused add is tried again with a
// fresh number, `tries` times. The buffer holds the added record when Added.
template <class F>
NumberedAdd addNextNumber(Database &db, const KeptBuffers &kept, File<F> &file, int key,
                          Long F::Record::*field, const typename F::Record &primed, int tries = 3) {
    using Result = NumberedAdd::Result;
    NumberedAdd last{Result::Refused, {}};
    for (int attempt = 0; attempt < tries; ++attempt) {
        const std::optional<NumberedAdd> failed = writeInOneTransaction(
            db, kept, LostConnection::AsItFailed,
            [&]() -> std::optional<NumberedAdd> {
                Long highest = 0;
                const Condition c = highestNumber(file, key, field, highest);
                if (c != Condition::Ok && c != Condition::NoRecord)
                    return NumberedAdd{Result::Unread, file.status()};
                file.rec() = primed;
                file.rec().*field = highest + 1;
                if (file.add() != Condition::Ok)
                    return NumberedAdd{Result::Refused, file.status()};
                return std::nullopt;
            },
            [](TransactionFault, const Status &status) {
                return NumberedAdd{Result::Refused, status};
            });
        if (!failed)
            return {Result::Added, {}};
        last = *failed;
        if (last.result == Result::Unread)
            break;
    }
    return last;
}

// Why a window's write did not commit, shown after the rollback.
struct VTRGL_EXPORT WriteFailure {
    enum class Kind {
        CannotLock, // the transaction could not start: "Files cannot be locked"
        Duplicate,  // an add or put met a value of a unique key in use: the caller may retry
        Refused,    // `text` shown as it stands, caption "Error"
    } kind = Kind::Refused;
    QString text;
    int duplicateKey = -1;

    static WriteFailure cannotLock();
    static WriteFailure refused(const QString &text);
    static WriteFailure duplicate(int key);
    // The server lost the connection: the save was not made and may be tried again.
    static WriteFailure connectionLost(const Status &lost);
};

// Shows a failure: "Files cannot be locked", or the refusal in an "Error" box. A duplicate is
// the caller's to ask about (askToWriteAgain).
VTRGL_EXPORT void showWriteFailure(const WriteFailure &failure);
// `text` in an "Error" box with OK and Cancel; true for OK.
VTRGL_EXPORT bool askToWriteAgain(const QString &text);

} // namespace vtrgl
