// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/backend.h"
#include "vtrgl/store/cipher.h"
#include "vtrgl/store/condition.h"
#include "vtrgl/store/schema.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QVariantList>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vtrgl {

class Installation;
class Database;
class ServerFile;

// The statements one user of the connection (a file instance) prepares once and keeps, each
// under an id of its choosing. All are finalized when the connection closes.
class VTRGL_EXPORT StatementCache {
public:
    explicit StatementCache(Database &db);
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // The statement under `id`, prepared from build() the first time; null (and status set)
    // when it cannot be prepared.
    template <class Build> Statement *get(quint64 id, Build &&build, Status &status) {
        const auto it = m_statements.find(id);
        return it != m_statements.end() ? it->second.statement.get() : add(id, build(), status);
    }
    // Gives the statements back to the connection, for the next cache that asks for the same.
    void clear();
    qsizetype size() const { return qsizetype(m_statements.size()); }

private:
    friend class Database;
    Statement *add(quint64 id, const QString &sql, Status &status);
    struct Kept {
        QString sql;
        std::unique_ptr<Statement> statement;
    };
    Database *m_db;
    std::unordered_map<quint64, Kept> m_statements;
};

// One station's connection to the data folder's records: its "vantorra.db", or the database
// server its "vantorra.server" names. All windows of the program share one Database on the GUI
// thread; a second Database on the same folder behaves as another station.
class VTRGL_EXPORT Database {
public:
    static QString fileName() { return QStringLiteral("vantorra.db"); }

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the folder's records, creating their tables and indexes when missing. The
    // owner password opens the encrypted file; a wrong one is refused. A start that finds
    // everything in place only reads; waiting for the write lock is left to a start that has
    // something to create. 47 for a file of another program (left untouched), 5 for a file
    // this station cannot write.
    Status open(const QString &folder, const QString &ownerPassword);
    // The same with the owner password of the installation's settings beside the data. A new
    // data file gets new settings, written once, under the write lock, so stations starting
    // together share them; data that exist without their settings are refused with 2.
    Status open(const QString &folder, Installation &installation);
    void close();
    // Whether a station could keep its records on the server `server` names, tried before a
    // folder is set up to it: the marks are read, and the settings, the mark and the missing
    // files made in a write transaction that is rolled back. 47 for another program's data.
    static Status tryServer(const ServerFile &server);
    // The kind of network file system `folder` lies on ("nfs", "cifs" ...), where the embedded
    // file cannot be kept; empty for a local disk.
    static QString networkFileSystem(const QString &folder);
    bool isOpen() const { return m_open; }
    QString folder() const { return m_folder; }
    // Whether the records are on a database server rather than in the folder's own file.
    bool onServer() const { return m_onServer; }
    // The store in messages: "vantorra.db", or the server's database.
    QString storeName() const;
    // How many statements this connection keeps prepared.
    qsizetype preparedStatements() const;

    // 0 when the file's table is there with the declared columns and keys, 2 when it is
    // missing, 47 when it holds other columns, 46 when a key is missing or not as declared,
    // or when the pages of its keys are damaged while its records read whole.
    Status checkFile(const FileDef &def);
    Status createFile(const FileDef &def);
    // Removes every record of the file, its keys staying, in a write transaction of its own: the
    // file as a procedure that creates a missing one finds it next. 2 when the file does not
    // exist. The caller keeps other stations out (ExclusiveHold) and has the file closed.
    Status emptyFile(const FileDef &def);
    // Builds the file's keys again from its records, also over damaged key pages.
    Status rebuildKeys(const FileDef &def);
    // How long a statement waits for another station's lock (two seconds unless recovering).
    Status setLockWait(int milliseconds);

    // Runs one statement with bound values; rows are read whole, so statements never overlap.
    // For the paths that run rarely (opening, checking, repairs); file reads and writes use
    // their own prepared statements.
    struct Result {
        Status status;
        QList<QVariantList> rows;
        qint64 rowsAffected = 0;
    };
    Result exec(const QString &sql, const QVariantList &values = {}, bool forwardOnly = true);

    // Write transactions, waiting at most two seconds for other stations' writes.
    Status begin();
    Status commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Reads held together (a report's tick): where each statement would lock the store on its
    // own, they share one read transaction and see the data as at the first of them. Any
    // write of this connection, begin() and exec() end it first, so nothing is written inside
    // it; dropReads() ends it before the program waits for the user. Holds nest; the last
    // release ends it. Kept short: a writer's log cannot be folded back past it meanwhile.
    void holdReads();
    void releaseReads();
    void dropReads();
    bool readsHeld() const { return m_readsHeld; }
    // Moves when held reads start on data that another station changed since the last held
    // reads: while readsHeld() and writeGeneration() are unchanged too, equal numbers read the
    // same records.
    quint64 readsEpoch() const { return m_readsEpoch; }
    // Why the open transaction was lost with the connection to the database server (nothing of
    // it was written); ok while it was not. Its rollback lets the next statement connect again.
    Status lostTransaction() const;
    // Why a write of the last write transaction that did not wait for its answer failed (see
    // RecordFile::setWriteBehind); ok while none did. The transaction could not commit.
    Status writeBehindFailure() const;

    const Cipher &cipher() const { return m_cipher; }
    // Derives `cipher` from the owner password and a store's salt; whether it opens the store's
    // check of the company defaults.
    static bool opensSealing(Cipher &cipher, const QString &ownerPassword, const QByteArray &salt,
                             const QByteArray &check);
    // Takes the sealing of the company defaults from the data again, after a restore brought
    // the data of another store of the same installation.
    Status reloadSealing();
    // Counts the writes (and transaction ends) of this station, so that rows read ahead are
    // dropped once anything may have changed them.
    quint64 writeGeneration() const { return m_writeGeneration; }
    void noteWrite() {
        dropReads();
        ++m_writeGeneration;
    }
    // A statement of the open connection, for a caller that keeps it; null (and status set)
    // when it cannot be prepared.
    std::unique_ptr<Statement> prepare(const QString &sql, Status &status);
    Backend *backend() const { return m_backend.get(); }

private:
    friend class StatementCache;
    struct StoreMarks;
    Status openWith(const QString &folder, Installation *installation, const QString &password);
    Status prepareStore(Installation *installation, const QString &ownerPassword);
    Status readMarks(StoreMarks &marks);
    Status unlock(const StoreMarks &marks, Installation *installation, QString password);
    Status markAsOurs(const StoreMarks &marks, Installation *installation, QString password);
    void renewHold();
    Status checkFileWhole(const FileDef &def);
    Status catalogVersion(const FileDef &def, QVariant &version);
    Result run(const QString &sql, const QVariantList &values, bool mayWrite);

    std::unique_ptr<Backend> m_backend;
    QString m_folder;
    bool m_open = false;
    bool m_onServer = false;
    bool m_inTransaction = false;
    int m_readHolds = 0;
    bool m_readsHeld = false;
    quint64 m_readsEpoch = 0;
    qint64 m_readsVersion = -1;
    // Files whose pages were found sound by this connection.
    QSet<QString> m_sound;
    // The catalog's version at which each table was last found as declared.
    QHash<QString, QVariant> m_checked;
    QStringList m_checkedInTransaction;
    // The versions of every table checked so far, read together at the first open of a run
    // (a piece of work takes its files one after another) for the other opens of the run.
    QHash<QString, QVariant> m_versionsAhead;
    QSet<const FileDef *> m_servedAhead;
    quint64 m_versionsAt = 0; // the connection's exchanges when they were read
    QElapsedTimer m_versionsAge;
    quint64 m_writeGeneration = 0;
    Cipher m_cipher;
    struct StatementHash {
        size_t operator()(const QString &s) const { return qHash(s); }
    };
    std::unordered_map<QString, std::unique_ptr<Statement>, StatementHash> m_statements;
    std::vector<StatementCache *> m_caches;
    // The statements of caches that went (files of a finished piece of work), kept prepared:
    // the next piece of work prepares nothing again.
    std::unordered_multimap<QString, std::unique_ptr<Statement>, StatementHash> m_idle;
};

// Holds the reads of a scope together (Database::holdReads) for as long as it lives.
class VTRGL_EXPORT ReadHold {
public:
    explicit ReadHold(Database &db)
        : m_db(db) {
        m_db.holdReads();
    }
    ~ReadHold() { m_db.releaseReads(); }
    ReadHold(const ReadHold &) = delete;
    ReadHold &operator=(const ReadHold &) = delete;

private:
    Database &m_db;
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
