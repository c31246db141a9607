// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/condition.h"
#include "vtrgl/store/schema.h"

#include <QByteArrayView>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace vtrgl {

class Database;

// One prepared statement of a connection, run as often as it is needed. Values are bound by
// 1-based position and stay bound until bound again; columns are read by 0-based position.
class VTRGL_EXPORT Statement {
public:
    enum class Step { Row, Done, Failed };
    virtual ~Statement() = default;

    virtual void bindNull(int index) = 0;
    virtual void bindInteger(int index, qint64 value) = 0;
    // The statement keeps the (shared) bytes until they are bound again.
    virtual void bindText(int index, const QByteArray &utf8) = 0;
    virtual void bindBytes(int index, const QByteArray &bytes) = 0;
    // A blank text is bound as '' (never NULL), so it compares as blank.
    void bind(int index, const QVariant &value);

    // The first step runs the statement; each step then moves to the next row.
    virtual Step step() = 0;
    virtual int columns() const = 0;
    virtual bool isNull(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    // Text (UTF-8) or bytes, valid until the next step or reset.
    virtual QByteArrayView bytes(int column) const = 0;
    virtual QVariant value(int column) const = 0;
    // Rows the last run added, changed or removed.
    virtual qint64 changes() const = 0;
    // The rid of the record the last run of an insert added.
    virtual qint64 insertedId() const = 0;
    // Why the last step failed.
    virtual Status error() const = 0;
    // Ready to run again.
    virtual void reset() = 0;
    // Runs to the end and resets; the rows are dropped.
    Status run();
    // Runs a write whose answer the caller does not wait for. Inside a write transaction on the
    // server it is answered with the next statement that waits: its failure, or a change that
    // changed nothing, spoils the transaction (Backend::writeBehindFailure). False when it ran
    // at once, as run() does (then `status`, changes() and insertedId() tell how).
    virtual bool runBehind(Status &status) {
        status = run();
        return false;
    }
};

// What differs between the stores a data folder can use: the embedded file and a server.
// Everything above it (files, keys, filters, read-ahead, transactions) is the same on both.
class VTRGL_EXPORT Backend {
public:
    virtual ~Backend() = default;

    // The name of the store in messages ("vantorra.db", or the server's database).
    virtual QString name() const = 0;
    virtual Status connect() = 0;
    virtual void disconnect() = 0;
    virtual bool connected() const = 0;
    virtual std::unique_ptr<Statement> prepare(const QString &sql, Status &status) = 0;

    // The program's mark and how many objects the store holds beside it.
    virtual Status readMark(Database &db, int &applicationId, int &objects) = 0;
    virtual Status writeMark(Database &db, int applicationId) = 0;
    // Makes the store ready for several stations at once, after the mark was checked.
    virtual Status share(Database &db) = 0;
    virtual QString lockWait(int milliseconds) const = 0;

    virtual QString createTable(const FileDef &def) const = 0;
    // What a read in the order of `key` selects from: the file's table, bound to the key's
    // index where the store could plan another index and sort every row it matches instead.
    virtual QString keyedTable(const FileDef &def, int key) const;
    // Adds a record: binds the stored fields in order.
    virtual QString insert(const FileDef &def) const = 0;
    // Each key's CREATE INDEX, in the key's order.
    virtual QStringList createIndexes(const FileDef &def) const = 0;
    virtual QString createSettings() const = 0;
    virtual QString tableExists() const = 0;  // binds the table
    virtual QString tableColumns() const = 0; // binds the table; column names in order
    // A row for each of the tables that exists: its name and one value that changes whenever
    // its columns or keys change.
    virtual QString catalogVersions(const QStringList &tables) const = 0;
    // 0 when the key's index is there as declared.
    virtual Status keyAsDeclared(Database &db, const FileDef &def, int key) = 0;
    // 46 when the pages of the file's keys are damaged while its records read whole.
    virtual Status damagedKeys(Database &db, const FileDef &def) = 0;
    // Removes every key of the file, also over damaged pages.
    virtual Status dropKeys(Database &db, const FileDef &def) = 0;

    // Write transactions, waiting for other stations' writes at most the lock wait.
    virtual Status begin(Database &db) = 0;
    virtual QString commit() const = 0;
    virtual QString rollback() const = 0;
    // A read transaction: every read until its rollback sees the data as at its first read,
    // while other stations write on.
    virtual QString beginRead() const = 0;
    // Whether each statement run outside a transaction takes and drops the store's read lock
    // on its own, which reads held in one read transaction save (Database::holdReads).
    virtual bool lockPerStatement() const { return false; }
    // Inside a read transaction: a number that differs from the last one read whenever another
    // connection changed the data meanwhile.
    virtual QString dataVersion() const { return {}; }
    // Why the open transaction was lost with the connection to the store (the server ended
    // it); ok while it was not. Its rollback ends that state.
    virtual Status lostTransaction() const { return {}; }
    // Why a write run behind (Statement::runBehind) in the last write transaction failed; ok
    // while none did.
    virtual Status writeBehindFailure() const { return {}; }
    // Moves with every statement the connection runs.
    virtual quint64 exchanges() const = 0;
};

} // namespace vtrgl
