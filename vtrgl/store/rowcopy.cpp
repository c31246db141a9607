// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/rowcopy.h"

#include "vtrgl/store/backend.h"
#include "vtrgl/store/sqldialect.h"

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {

// Rows read from the source at a time: a server sends a statement's rows whole.
constexpr int batchRows = 500;

// Performs one copy from start to end: it opens the read on the source, copies the sealing
// settings, counts the rows, then copies them file by file. The first failing step stops the rest.
// Nothing here begins, commits or undoes work on the target, so after a failure the rows already
// written are left to the caller's transaction.
class Copy {
public:
    Copy(Backend &from, Backend &to, const std::function<void(int)> &progress)
        : m_from(from)
        , m_to(to)
        , m_progress(progress) {}

    Status run() {
        Status s = runOn(m_from, m_from.beginRead());
        if (!s.ok())
            return s;
        s = copyAll();
        // Nothing was written on the source: ending the read cannot lose anything.
        const Status ended = runOn(m_from, m_from.rollback());
        // An error of the copy wins over one from ending the read, since it tells why the copy
        // failed.
        return s.ok() ? ended : s;
    }

private:
    Status runOn(Backend &backend, const QString &sql) {
        Status s;
        const std::unique_ptr<Statement> statement = backend.prepare(sql, s);
        return statement ? statement->run() : s;
    }

    Status copyAll() {
        Status s = copySealing();
        qint64 total = 0;
        // An alias shares its base file's table, so including it would take the same rows twice.
        // Counting happens inside the same read transaction as copying, so the total matches the
        // rows that follow.
        for (const FileDef *def : allFileDefs())
            if (s.ok() && !def->isAlias())
                s = count(*def, total);
        if (s.ok() && m_progress)
            m_progress(0);
        for (const FileDef *def : allFileDefs())
            if (s.ok() && !def->isAlias())
                s = copyRows(*def, total);
        return s;
    }

    Status copySealing() {
        Status s;
        const std::unique_ptr<Statement> read = m_from.prepare(Sql::readSettings(), s);
        const std::unique_ptr<Statement> put = read ? m_to.prepare(Sql::putSetting(), s) : nullptr;
        if (!put)
            return s;
        Statement::Step step;
        while ((step = read->step()) == Statement::Step::Row) {
            // Only settings whose name has this prefix are carried over; the others are skipped.
            if (!read->bytes(0).startsWith("defaults_"))
                continue;
            put->bind(1, read->value(0));
            put->bindBytes(2, read->bytes(1).toByteArray());
            s = put->run();
            if (!s.ok())
                return s;
        }
        return step == Statement::Step::Done ? Status{} : read->error();
    }

    Status count(const FileDef &def, qint64 &total) {
        Status s;
        const std::unique_ptr<Statement> rows = m_from.prepare(Sql::count(def), s);
        if (!rows)
            return s;
        if (rows->step() != Statement::Step::Row)
            return rows->error();
        total += rows->integer(0);
        return {};
    }

    Status copyRows(const FileDef &def, qint64 total) {
        Status s;
        // Read in rid order a batch at a time, inside the one snapshot.
        const std::unique_ptr<Statement> read =
            m_from.prepare(Sql::physicalSeek(def, Sql::Direction::Forward, false, {}, -1), s);
        const std::unique_ptr<Statement> write =
            read ? m_to.prepare(Sql::insertStored(def), s) : nullptr;
        if (!write)
            return s;
        // Holds the rid of the last row written, where the next batch resumes.
        qint64 after = 0;
        for (;;) {
            read->bindInteger(1, after);
            read->bindInteger(2, batchRows);
            int rows = 0;
            Statement::Step step;
            while ((step = read->step()) == Statement::Step::Row) {
                // Columns count from 0 and parameters from 1, so the insert must list its columns
                // in the order the read returns them, rid first.
                for (int c = 0; c < read->columns(); ++c)
                    write->bind(c + 1, read->value(c));
                s = write->run();
                if (!s.ok())
                    return {s.condition, s.driverCode,
                            def.physicalName + u": "_s + s.driverMessage};
                after = read->integer(0);
                ++rows;
            }
            if (step == Statement::Step::Failed)
                return read->error();
            read->reset();
            m_done += rows;
            // The test also keeps a total of 0 out of the division. For a store with 1200 rows in
            // a single file, batches of 500, 500 and 200 report 41, 83 and 100.
            if (m_progress && total > 0)
                m_progress(int(m_done * 100 / total));
            // A short batch marks the end. A file of exactly 500 rows takes a second round, which
            // finds none.
            if (rows < batchRows)
                return {};
        }
    }

    Backend &m_from;
    Backend &m_to;
    const std::function<void(int)> &m_progress;
    qint64 m_done = 0;
};

} // namespace

Status copyStore(Backend &from, Backend &to, const std::function<void(int percent)> &progress) {
    return Copy(from, to, progress).run();
}

} // namespace vtrgl
