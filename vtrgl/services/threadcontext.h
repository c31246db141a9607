// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/warnings.h"
#include "vtrgl/store/filecontext.h"

#include <QHash>
#include <QVariant>
#include <vector>

namespace vtrgl {

// What a caller hands a list or form in GlobalRequest, and what it answers in GlobalResponse.
enum class Request : Long { None = 0, Insert = 1, Change = 2, Delete = 3, Select = 4 };
enum class Response : Long { None = 0, Completed = 1, Cancelled = 2 };

// What the system keeps per thread: the record-file instances with their use counts, the
// request pair, rcLong, Glo:OrdNum, the old key values the integrity procedures remember,
// and the thread's current error. A thread of the system is one such context; everything
// running on it receives it.
class VTRGL_EXPORT ThreadContext : public FileContext {
public:
    explicit ThreadContext(Database &db, const QString &name = {});
    ~ThreadContext() override;

    int id() const { return m_id; }
    QString name() const { return m_name; }

    Long GlobalRequest = 0;
    Long GlobalResponse = 0;
    Request request() const { return static_cast<Request>(GlobalRequest); }
    void setRequest(Request request) { GlobalRequest = static_cast<Long>(request); }
    Response response() const { return static_cast<Response>(GlobalResponse); }
    void setResponse(Response response) { GlobalResponse = static_cast<Long>(response); }
    Long rcLong = 0;
    Long OrdNum = 0; // Glo:OrdNum
    // What the frame started the thread's procedure for (the alarm window: its event); 0 for
    // nothing. Carried here, a global could name another event by the time the procedure reads it.
    Long startArgument = 0;

    // The old values of linking fields, remembered between a record's snapshot and its save.
    QHash<QString, QVariant> oldKeys;

    // File::Used: how many procedures on this thread use the file now.
    int used(const FileDef &def) const { return m_used.value(&def); }

    ErrorState &errors() { return m_errors; }
    // A standard warning naming the thread's current (or saved) error.
    WarningResult warning(Warning warning, const QString &text1 = {}, const QString &text2 = {});
    // Keeps the error of the failed step, then rolls back the open transaction.
    void saveFileError();

private:
    friend class FileUse;
    QHash<const FileDef *, int> m_used;
    ErrorState m_errors;
    int m_id;
    QString m_name;
};

// Opens a record file for the thread as the system's open routine does: a missing file is
// created, a locked one recovered once, damaged keys rebuilt when the user agrees. Any
// failure it cannot mend shows its warning and ends the program; then it returns false.
VTRGL_EXPORT bool OpenDataFile(ThreadContext &ctx, RecordFile &file);

// The files one procedure uses on its thread: the first user opens a file, the last one closes
// it, on every way out. A procedure called on the same thread never closes its caller's files.
class VTRGL_EXPORT FileUse {
public:
    explicit FileUse(ThreadContext &ctx);
    ~FileUse();
    FileUse(const FileUse &) = delete;
    FileUse &operator=(const FileUse &) = delete;

    template <class F> File<F> &use() {
        File<F> &f = m_ctx.file<F>();
        acquire(f);
        return f;
    }
    // False once a file could not be opened (the program is ending).
    bool ok() const { return m_ok; }

private:
    void acquire(RecordFile &file);
    ThreadContext &m_ctx;
    std::vector<RecordFile *> m_files;
    bool m_ok = true;
};

} // namespace vtrgl
