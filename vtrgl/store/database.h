// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/cipher.h"
#include "vtrgl/store/condition.h"
#include "vtrgl/store/schema.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <memory>
#include <unordered_map>

namespace vtrgl {

// One station's connection to the data folder's "vantorra.db". All windows of the program
// share one Database on the GUI thread; a second Database on the same folder behaves as
// another station.
class VTRGL_EXPORT Database {
public:
    static QString fileName() { return QStringLiteral("vantorra.db"); }

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens <folder>/vantorra.db, creating it, its tables and its indexes when missing. The
    // owner password opens the encrypted file; a wrong one is refused.
    Status open(const QString &folder, const QString &ownerPassword);
    void close();
    bool isOpen() const { return m_open; }
    QString folder() const { return m_folder; }

    // 0 when the file's table is there with the declared columns and keys, 2 when it is
    // missing, 47 when it holds other columns, 46 when a key is missing or not as declared.
    Status checkFile(const FileDef &def);
    Status createFile(const FileDef &def);
    Status rebuildKeys(const FileDef &def);
    // How long a statement waits for another station's lock (two seconds unless recovering).
    Status setLockWait(int milliseconds);

    // Runs one statement with bound values; rows are read whole, so statements never overlap.
    struct Result {
        Status status;
        QList<QVariantList> rows;
        qint64 rowsAffected = 0;
        QVariant lastInsertId;
    };
    Result exec(const QString &sql, const QVariantList &values = {}, bool forwardOnly = true);

    // Write transactions: BEGIN IMMEDIATE waiting at most two seconds for other stations.
    Status begin();
    Status commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    const Cipher &cipher() const { return m_cipher; }
    // Counts the writes (and transaction ends) of this station, so that rows read ahead are
    // dropped once anything may have changed them.
    quint64 writeGeneration() const { return m_writeGeneration; }
    // The condition a failed statement reports.
    static Status statusOf(const QSqlError &error);

private:
    Status openConnection(const QString &path);
    Status prepareStore(const QString &ownerPassword);

    QString m_connectionName;
    QString m_folder;
    bool m_open = false;
    bool m_inTransaction = false;
    quint64 m_writeGeneration = 0;
    Cipher m_cipher;
    struct Statement {
        QSqlQuery query;
        int columns;
    };
    struct StatementHash {
        size_t operator()(const QString &s) const { return qHash(s); }
    };
    std::unordered_map<QString, Statement, StatementHash> m_statements;
};

// Frames a multi-file write: commit explicitly; the destructor rolls back otherwise.
class VTRGL_EXPORT Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // The condition of the start: 32 when another station held the data past the time-out.
    const Status &status() const { return m_status; }
    bool started() const { return m_status.ok(); }
    Status commit();
    void rollback();

private:
    Database &m_db;
    Status m_status;
    bool m_open = false;
};

} // namespace vtrgl
