// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/backend.h"
#include "vtrgl/store/serverfile.h"

#include <QHash>
#include <functional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace vtrgl {

// A connection to the database server a data folder names, with the key its advisory locks
// take for this company's records (one database or schema of the server).
class VTRGL_EXPORT PgSession {
public:
    enum class Lock { Writer, Station, FirstRun };
    PgSession() = default;
    ~PgSession();
    PgSession(const PgSession &) = delete;
    PgSession &operator=(const PgSession &) = delete;

    Status connect(const ServerFile::Parameters &parameters);
    void disconnect();
    // Whether the last connect failed for want of a password the server asks for.
    bool passwordNeeded() const { return m_passwordNeeded; }
    // The keywords and values of a connection string ("host=... dbname=..."); empty (and error
    // set) when it cannot be read.
    static ServerFile::Parameters parse(const QByteArray &conninfo, QString &error);
    pg_conn *handle() const { return m_conn; }
    bool connected() const { return m_conn != nullptr; }
    // Whether the server ended the connection (or the network lost it) since it was made.
    bool lost() const;
    // Runs one command without values; its rows are dropped.
    Status command(const char *sql);
    // Takes a station's hold on the records without waiting: shared or exclusive; got false
    // when another station's hold is in the way.
    Status tryStationLock(bool exclusive, bool &got, Lock lock = Lock::Station);
    Status releaseStationLock(bool exclusive, Lock lock = Lock::Station);
    qint32 lockKey(Lock lock) const;
    // The condition of a failed result (or of the connection when there is none).
    Status statusOf(const pg_result *result) const;

    // Runs a prepared statement with values in the server's binary answer format.
    pg_result *execPrepared(const char *name, int count, const char *const *values,
                            const int *lengths, const int *formats);
    // The same inside a savepoint, sent with it and its release in one exchange: a failure is
    // undone alone and the transaction goes on. The statement's result, failed or not.
    pg_result *execInSavepoint(const char *name, int count, const char *const *values,
                               const int *lengths, const int *formats);
    // Starts a write transaction and waits for the writer lock in one exchange; nothing stays
    // open when the lock is not had.
    Status beginWriting();
    // What a write sent behind must answer to count as done.
    enum class Expect { Success, Changes, Row };
    // Sends a prepared statement inside the open transaction without waiting: its answer is read
    // with the next statement's. False when it could not be sent.
    bool sendBehind(const char *name, int count, const char *const *values, const int *lengths,
                    const int *formats, Expect expect);
    // Reads the answers of the statements sent behind, in an exchange of their own.
    void settle();
    bool inTransaction() const;
    // The first failure of a statement sent behind since the last write transaction began.
    Status behindFailure() const { return m_behindFailure; }
    // How often this connection waited for the server's answer to statements it ran.
    quint64 exchanges() const { return m_exchanges; }

private:
    Status stationLockCall(const QString &sql, bool &answer, Lock lock);
    // Sends what `send` queues and the results of its first `statements` statements, read after
    // one wait: empty or short when the connection failed.
    std::vector<pg_result *> exchange(const std::function<bool()> &send, size_t statements);
    bool sendCommand(const char *sql);
    // Checks the answer of a statement sent behind, which it clears.
    void takeBehind(pg_result *result, Expect expect);
    pg_conn *m_conn = nullptr;
    qint32 m_schemaKey = 0;
    bool m_passwordNeeded = false;
    quint64 m_exchanges = 0;
    std::vector<Expect> m_behind; // sent, not yet answered, in the order sent
    Status m_behindFailure;
};

// The records of an office's stations on a PostgreSQL server.
class VTRGL_EXPORT PgBackend : public Backend {
public:
    PgBackend(const ServerFile::Parameters &parameters, const QString &description);
    ~PgBackend() override;

    QString name() const override { return m_description; }
    Status connect() override;
    void disconnect() override;
    // Also while the server's connection is lost: the next statement makes it again.
    bool connected() const override { return m_open; }
    std::unique_ptr<Statement> prepare(const QString &sql, Status &status) override;

    Status readMark(Database &db, int &applicationId, int &objects) override;
    Status writeMark(Database &db, int applicationId) override;
    Status share(Database &db) override;
    QString lockWait(int milliseconds) const override;

    QString createTable(const FileDef &def) const override;
    QString insert(const FileDef &def) const override;
    QStringList createIndexes(const FileDef &def) const override;
    QString createSettings() const override;
    QString tableExists() const override;
    QString tableColumns() const override;
    QString catalogVersions(const QStringList &tables) const override;
    Status keyAsDeclared(Database &db, const FileDef &def, int key) override;
    Status damagedKeys(Database &db, const FileDef &def) override;
    Status dropKeys(Database &db, const FileDef &def) override;

    Status begin(Database &db) override;
    QString commit() const override;
    QString rollback() const override;
    QString beginRead() const override;

    quint64 exchanges() const override { return m_session.exchanges(); }
    PgSession &session() { return m_session; }
    Status lostTransaction() const override { return m_cut; }
    Status writeBehindFailure() const override { return m_session.behindFailure(); }

    // A new connection for one the server lost: a few tries over a few seconds. Statements
    // of the old one are prepared again as they are next run.
    Status reconnect();
    // Counts the connections made, so that a statement knows whether it was prepared on this one.
    quint64 connectionNumber() const { return m_connectionNumber; }
    // Runs `attempt` (true when it succeeded, `status` set by it otherwise) once the connection
    // is ready; a connection lost outside a transaction is made again and the attempt runs once
    // more.
    bool onConnection(Status &status, const std::function<bool()> &attempt);
    // The cut transaction's rollback: the server made it when the connection went.
    void endLostTransaction() { m_cut = {}; }
    // Called after each reconnect, for what the program held on the old connection.
    void setReconnected(std::function<void()> reconnected) {
        m_reconnected = std::move(reconnected);
    }

private:
    // Whether a statement may run: a lost connection outside a transaction is made again; a
    // transaction cut off with its connection refuses everything until its rollback.
    Status ready();
    // A statement failed with `failed`: lost with its transaction, it cuts the transaction off.
    void noteFailure(const Status &failed, bool inTransaction);
    // Brings a key made before its index listed rid to today's shape.
    Status listRid(Database &db, const FileDef &def, int key);
    // The catalog's shape of the file's key `key` (empty when it is missing).
    Status keyShapes(Database &db, const FileDef &def, int key, QVariantList &shape);
    ServerFile::Parameters m_parameters;
    QString m_description;
    PgSession m_session;
    quint64 m_nextStatement = 0;
    // The shapes of each table's keys by index name, as the catalog stood at `version`.
    struct KeyShapes {
        QString version;
        QHash<QString, QVariantList> shapes;
    };
    QHash<QString, KeyShapes> m_keyShapes;
    QString m_shapesOf; // the table whose keys are being checked

    int m_keyCheck = -1; // whether the server can check key pages (amcheck): -1 not asked yet
    bool m_open = false;
    quint64 m_connectionNumber = 0;
    Status m_cut; // why the open transaction was lost with its connection
    std::function<void()> m_reconnected;
};

} // namespace vtrgl
