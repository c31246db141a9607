// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/store/database.h"
#include "vtrgl/store/filecontext.h"
#include "vtrgl/store/installation.h"

#include <QTemporaryDir>
#include <memory>

struct sqlite3;

namespace vtrgl {
class PgSession;
}

namespace vtrgl::test {

// A connection of its own to the data, as another program on the same data would have: to the
// SQLite file `path`, or to the server when the file's folder holds a "vantorra.server".
class RawConnection {
public:
    explicit RawConnection(const QString &path);
    ~RawConnection();
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;
    bool isOpen() const { return m_handle != nullptr || m_server != nullptr; }
    bool onServer() const { return m_server != nullptr; }
    bool exec(const QString &sql); // every statement of `sql`, rows dropped

private:
    sqlite3 *m_handle = nullptr;
    std::unique_ptr<PgSession> m_server;
};

// True when the tests run against a database server: VTR_TEST_SERVER_FILE names a readable file
// holding the server's libpq conninfo (one line).
bool onServer();
QString serverConnInfo();
// Points `folder` at a fresh schema of its own on the test server: creates the schema and writes
// the folder's server file with the conninfo's keywords, the schema first on the search path.
Status makeServerFolder(const QString &folder);
// A throwaway server of one test's own (the script VTR_PGCLUSTER names, pg_ctl by VTR_PG_CTL),
// which it may restart while the server of the other tests goes on; the run's test server while
// it lives. Without VTR_PGCLUSTER nothing is started.
class PrivateCluster {
public:
    PrivateCluster();
    ~PrivateCluster();
    PrivateCluster(const PrivateCluster &) = delete;
    PrivateCluster &operator=(const PrivateCluster &) = delete;
    bool started() const { return m_started; }
    // Restarts the server, as an administrator would, and waits until it takes connections.
    bool restart();

private:
    QTemporaryDir m_dir;
    QByteArray m_serverFile; // the run's test server before this one
    bool m_started = false;
};

// Ends the station's connection to the test server from another one, as the server's
// administrator or a restart would, and waits until it is gone.
bool cutServerConnection(Database &db);

// A fresh data folder with its installation settings and an open database (one station); on
// the test server when onServer().
class TempData {
public:
    enum class Where { AsTheRun, Embedded, Server };
    explicit TempData(Where where = Where::AsTheRun);
    bool ok() const { return m_status.ok(); }
    const Status &status() const { return m_status; }
    QString folder() const { return m_dir.path(); }
    const Installation &installation() const { return m_installation; }
    Database &db() { return m_db; }
    FileContext &context() { return *m_context; }
    // Another station on the same folder.
    std::unique_ptr<Database> openStation(Status *status = nullptr) const;

private:
    QTemporaryDir m_dir;
    Installation m_installation;
    Database m_db;
    Status m_status;
    std::unique_ptr<FileContext> m_context;
};

// The context's instance of a record file, opened (created when missing) on first use.
template <class F> File<F> &openedFile(FileContext &files) {
    File<F> &file = files.file<F>();
    if (!file.isOpen() && file.open() != Condition::Ok) {
        file.create();
        file.open();
    }
    return file;
}

// One statement for Database::exec that makes every `operation` ("INSERT", "UPDATE" or
// "DELETE") on `table` fail with `message`, or only where the row (the new one of an INSERT,
// the one as it was otherwise) holds `value` in `column`; in the dialect of the test run's
// store. One trap at a time: dropWriteTrap() removes it.
QString writeTrap(const QString &operation, const QString &table,
                  const QString &message = QStringLiteral("refused"), const QString &column = {},
                  const QVariant &value = {});
QString dropWriteTrap();
// The driver's side of a warning about a write the trap refused: "refused (1811)".
QString trappedError(const QString &message = QStringLiteral("refused"));

// Makes a file unwritable for the user running the test, root included (through the immutable
// flag, where the system allows it); false when it cannot. makeWritable() undoes it.
bool makeReadOnly(const QString &path);
void makeWritable(const QString &path);
// Every row of every record file with its version, one line each: what "nothing changed"
// compares.
QString dumpTables(Database &db);

// An amount of money as tests write it: money("12.50").
inline Decimal money(const QString &text) {
    return Decimal::fromString(text, 2);
}

} // namespace vtrgl::test
