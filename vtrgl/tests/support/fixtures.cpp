// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/tests/support/fixtures.h"

#include "vtrgl/store/pgbackend.h"
#include "vtrgl/store/schema.h"
#include "vtrgl/store/serverfile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <fcntl.h>
#include <libpq-fe.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace vtrgl::test {

// Gives tests their data folder and database on either store, an SQLite file or a PostgreSQL
// server, plus ways to disturb them. On a server run TempData has makeServerFolder() create a
// schema and write the folder's server file before the Database opens; RawConnection later looks
// for that file to pick its driver. VTR_TEST_SERVER_FILE is the shared state: onServer() and
// serverConnInfo() read it afresh on each call, and PrivateCluster swaps it while it lives. A
// PrivateCluster must therefore be created before the TempData meant to use it and outlive it.
RawConnection::RawConnection(const QString &path) {
    const QString folder = QFileInfo(path).absolutePath();
    // A folder with a server file never falls back to SQLite: if loading, connecting or the SET
    // fails, neither handle is set and isOpen() stays false.
    if (ServerFile::existsIn(folder)) {
        ServerFile file;
        auto session = std::make_unique<PgSession>();
        // A statement stuck behind a lock of the program under test fails instead of hanging.
        if (file.load(folder).ok() && session->connect(file.parameters()).ok() &&
            session->command("SET lock_timeout = '10s'").ok())
            m_server = std::move(session);
        return;
    }
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open fails, and it has to be closed
        // too. Nulling it keeps isOpen() false and stops the destructor from closing it twice.
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
    }
}

RawConnection::~RawConnection() {
    // Closing a null handle does nothing, so this also serves a server connection or a failed
    // open.
    sqlite3_close_v2(m_handle);
}

bool RawConnection::exec(const QString &sql) {
    // The server runs every statement of the text and stops at the first that fails.
    if (m_server)
        return m_server->command(sql.toUtf8().constData()).ok();
    // Without an open handle this is false, as for a failed statement. sqlite3_exec() also runs
    // the statements in turn and stops at the first error.
    return m_handle &&
           sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool onServer() {
    const QString path = qEnvironmentVariable("VTR_TEST_SERVER_FILE");
    return !path.isEmpty() && QFileInfo(path).isReadable();
}

// Empty when the file cannot be read. Trimming drops the line end, so a file holding a blank line
// counts as empty too.
QString serverConnInfo() {
    QFile file(qEnvironmentVariable("VTR_TEST_SERVER_FILE"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

namespace {

struct ConnectionCloser {
    void operator()(PGconn *connection) const { PQfinish(connection); }
};
struct ResultClearer {
    void operator()(PGresult *result) const { PQclear(result); }
};
struct OptionsFreer {
    void operator()(PQconninfoOption *options) const { PQconninfoFree(options); }
};

// libpq ends its messages with a newline, hence the trimming: "test server" and "timeout\n" become
// "test server: timeout".
Status serverError(const QString &what, const char *message) {
    return {Condition::DriverError, 0, what + u": "_s + QString::fromUtf8(message).trimmed()};
}

// A schema name from the folder's name, lower case and plain, so that search_path takes it
// without quoting.
QString schemaBaseName(const QString &folder) {
    // The prefix makes the name start with a letter whatever the folder is called: "Run-7.aB"
    // becomes "t_run_7_ab".
    QString name = u"t_"_s;
    for (const QChar c : QFileInfo(folder).fileName().toLower())
        name.append(c.isLetterOrNumber() && c.unicode() < 128 ? c : u'_');
    // PostgreSQL cuts identifiers at 63 bytes. With 48 ASCII characters here, the longest suffix
    // makeServerFolder() adds, "_100", still fits and cannot be cut off.
    return name.left(48);
}

} // namespace

Status makeServerFolder(const QString &folder) {
    const QByteArray conninfo = serverConnInfo().toUtf8();
    // An empty conninfo would quietly mean the default server.
    if (conninfo.isEmpty())
        return serverError(u"test server"_s, "VTR_TEST_SERVER_FILE names no readable conninfo");
    char *parseError = nullptr;
    const std::unique_ptr<PQconninfoOption, OptionsFreer> options(
        PQconninfoParse(conninfo.constData(), &parseError));
    if (!options) {
        // The status copies the message before PQfreemem() releases it. libpq leaves the message
        // null when it ran out of memory.
        const Status status =
            serverError(u"test server conninfo"_s, parseError ? parseError : "out of memory");
        PQfreemem(parseError);
        return status;
    }
    const std::unique_ptr<PGconn, ConnectionCloser> connection(PQconnectdb(conninfo.constData()));
    if (PQstatus(connection.get()) != CONNECTION_OK)
        return serverError(u"test server"_s, PQerrorMessage(connection.get()));

    // Folder names are unique only among the folders alive at one time; a schema left by an
    // earlier folder of the same name gets a number after it.
    const QString base = schemaBaseName(folder);
    QString schema = base;
    // The first pass tries the bare name, and `attempt` is the number for the next one: "t_x",
    // then "t_x_2", "t_x_3" and so on. The pass with attempt 101 tries "t_x_100" and gives up if
    // that is taken as well.
    for (int attempt = 2;; ++attempt) {
        const QByteArray sql = "CREATE SCHEMA \"" + schema.toUtf8() + '"';
        const std::unique_ptr<PGresult, ResultClearer> result(
            PQexec(connection.get(), sql.constData()));
        if (PQresultStatus(result.get()) == PGRES_COMMAND_OK)
            break;
        // The state is null when the error did not come from the server, such as a lost
        // connection. Then, as for any state but "schema exists", another name would not help.
        const char *state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
        if (!state || qstrcmp(state, "42P06") != 0 || attempt > 100) // 42P06: schema exists
            return serverError(u"CREATE SCHEMA "_s + schema, PQerrorMessage(connection.get()));
        schema = base + u'_' + QString::number(attempt);
    }

    ServerFile file;
    // The array ends at a null keyword. PQconninfoParse() fills in no defaults, so just what the
    // conninfo itself sets reaches the server file.
    for (const PQconninfoOption *option = options.get(); option->keyword; ++option)
        if (option->val && *option->val)
            file.setValue(option->keyword, option->val);
    // Options already in the conninfo are kept and the search path is added after a space: "-cx=1"
    // becomes "-cx=1 -csearch_path=t_x,public". Unqualified table names then resolve to this
    // folder's schema first.
    QByteArray serverOptions = file.value("options");
    if (!serverOptions.isEmpty())
        serverOptions += ' ';
    file.setValue("options", serverOptions + "-csearch_path=" + schema.toUtf8() + ",public");
    return file.save(folder);
}

PrivateCluster::PrivateCluster() {
    const QString script = qEnvironmentVariable("VTR_PGCLUSTER");
    // execute() blocks until the script ends and returns a negative number if it could not start
    // or crashed, so those cases leave started() false as well.
    if (script.isEmpty() || QProcess::execute(script, {u"start"_s, m_dir.path()}) != 0)
        return;
    m_started = true;
    // The old value is saved before it is overwritten; the destructor puts it back.
    m_serverFile = qgetenv("VTR_TEST_SERVER_FILE");
    qputenv("VTR_TEST_SERVER_FILE", QDir(m_dir.path()).filePath(u"pg.conninfo"_s).toUtf8());
}

PrivateCluster::~PrivateCluster() {
    if (!m_started)
        return;
    // The server is stopped here, in the destructor's body, because m_dir removes the folder only
    // afterwards, when the members are destroyed.
    QProcess::execute(qEnvironmentVariable("VTR_PGCLUSTER"), {u"stop"_s, m_dir.path()});
    // A variable that was unset comes back as an empty one, which onServer() treats alike.
    qputenv("VTR_TEST_SERVER_FILE", m_serverFile);
}

bool PrivateCluster::restart() {
    // The file pg.folder holds the path of the cluster's folder, whose "data" subfolder is what
    // pg_ctl is given.
    QFile named(QDir(m_dir.path()).filePath(u"pg.folder"_s));
    if (!m_started || !named.open(QIODevice::ReadOnly))
        return false;
    const QString folder = QString::fromUtf8(named.readAll()).trimmed();
    // Mode "fast" disconnects the clients instead of waiting for them to leave, so open stations
    // do not hold up the restart. "-w" makes pg_ctl return only once the server is up again.
    QStringList command{qEnvironmentVariable("VTR_PG_CTL"),
                        u"restart"_s,
                        u"-D"_s,
                        folder + u"/data"_s,
                        u"-m"_s,
                        u"fast"_s,
                        u"-w"_s,
                        u"-s"_s};
    // The server refuses to run as root: the cluster is the postgres user's then.
    if (::getuid() == 0)
        command = QStringList{u"runuser"_s, u"-u"_s, u"postgres"_s, u"--"_s} + command;
    QProcess pgctl;
    pgctl.setWorkingDirectory(folder);
    // takeFirst() takes the program off the list; the list is passed by reference, so start() sees
    // just the remaining arguments.
    pgctl.start(command.takeFirst(), command);
    return pgctl.waitForFinished(60000) && pgctl.exitStatus() == QProcess::NormalExit &&
           pgctl.exitCode() == 0;
}

bool cutServerConnection(Database &db) {
    // Asked over the station's own connection, so the number is that of the server process to end.
    const Database::Result pid = db.exec(u"SELECT pg_backend_pid()"_s);
    if (!pid.status.ok() || pid.rows.isEmpty())
        return false;
    const std::unique_ptr<PGconn, ConnectionCloser> admin(
        PQconnectdb(serverConnInfo().toUtf8().constData()));
    // The second argument is a timeout in milliseconds: the server waits up to 5 seconds for the
    // process to go and answers false if it has not.
    const QByteArray sql = "SELECT pg_terminate_backend(" +
                           QByteArray::number(pid.rows.at(0).at(0).toLongLong()) + ", 5000)";
    const std::unique_ptr<PGresult, ResultClearer> ended(PQexec(admin.get(), sql.constData()));
    // Booleans arrive as the text "t" or "f". The row count is checked first because PQgetvalue()
    // needs an existing row.
    return PQresultStatus(ended.get()) == PGRES_TUPLES_OK && PQntuples(ended.get()) == 1 &&
           PQgetvalue(ended.get(), 0, 0)[0] == 't';
}

TempData::TempData(Where where) {
    // Where::Server insists on the server and fails without one, Where::Embedded never asks for
    // it, and AsTheRun follows the environment. The server file must be in place before the
    // database opens the folder.
    if (where == Where::Server || (where == Where::AsTheRun && onServer()))
        m_status = makeServerFolder(m_dir.path());
    // Skipped after a failed server setup, so that status() keeps the first error.
    if (m_status.ok())
        m_status = m_db.open(m_dir.path(), m_installation);
    // A test that expects the folder open fails on what follows; this says why.
    if (!m_status.ok())
        qWarning("test data folder not opened: %d %s", int(m_status.condition),
                 qPrintable(m_status.driverMessage));
    // Made even when the open failed, since context() dereferences it unchecked.
    m_context = std::make_unique<FileContext>(m_db);
}

// The station is returned even if it did not open; a caller who needs to know passes `status`.
std::unique_ptr<Database> TempData::openStation(Status *status) const {
    auto db = std::make_unique<Database>();
    const Status s = db->open(m_dir.path(), m_installation.ownerPassword());
    if (status)
        *status = s;
    return db;
}

namespace {

QString sqlLiteral(const QString &text) {
    // Doubling the quotes keeps the text one literal: it's becomes 'it''s'.
    return u'\'' + QString(text).replace(u'\'', u"''"_s) + u'\'';
}

} // namespace

QString writeTrap(const QString &operation, const QString &table, const QString &message,
                  const QString &column, const QVariant &value) {
    QString when;
    if (!column.isEmpty()) {
        // A value that is not a QString is written as a whole number. On an INSERT, column "Id"
        // with 5 gives NEW."Id" = 5; on an UPDATE or DELETE it gives OLD."Id" = 5.
        const bool text = value.typeId() == QMetaType::QString;
        when = (operation == u"INSERT"_s ? u"NEW.\""_s : u"OLD.\""_s) + column + u"\" = "_s +
               (text ? sqlLiteral(value.toString()) : QString::number(value.toLongLong()));
    }
    // Both texts fill their markers in a single arg() call, so a "%1" inside the message is not
    // replaced in turn. On the server the message is an argument to the format '%', so percent
    // signs in it come through unchanged.
    if (!onServer()) {
        return u"CREATE TRIGGER trap BEFORE %1 ON \"%2\" %3 BEGIN SELECT RAISE(ABORT, %4); END"_s
            .arg(operation, table, when.isEmpty() ? QString() : u"WHEN "_s + when,
                 sqlLiteral(message));
    }
    // One statement, as the store's connection prepares what it runs.
    return u"DO $trap$ BEGIN "
           u"CREATE FUNCTION vtr_trap() RETURNS trigger LANGUAGE plpgsql AS "
           u"$body$ BEGIN RAISE EXCEPTION '%', %1; END $body$; "
           u"CREATE TRIGGER trap BEFORE %2 ON \"%3\" FOR EACH ROW %4 EXECUTE FUNCTION vtr_trap(); "
           u"END $trap$"_s.arg(sqlLiteral(message), operation, table,
                               when.isEmpty() ? QString() : u"WHEN ("_s + when + u')');
}

QString dropWriteTrap() {
    // CASCADE takes the trigger along with the function it calls.
    return onServer() ? u"DROP FUNCTION vtr_trap() CASCADE"_s : u"DROP TRIGGER trap"_s;
}

QString trappedError(const QString &message) {
    // The server's state code and its own sentence.
    if (onServer())
        return u"P0001: "_s + message + u" (0)"_s;
    return message + u" (1811)"_s; // SQLITE_CONSTRAINT_TRIGGER
}

bool makeReadOnly(const QString &path) {
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Root passes this check whatever the permission bits say, so for root the immutable flag has
    // to do the work.
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return true;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    // The present flags are read first so that the others survive. If reading fails, nothing is
    // written back.
    int flags = 0;
    bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags |= FS_IMMUTABLE_FL;
    set = set && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return set;
}

void makeWritable(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    int flags = 0;
    // The flag goes before the permissions because an immutable file refuses a change of mode,
    // even from root.
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0)
        ::close(fd);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QString dumpTables(Database &db) {
    QStringList out;
    for (const FileDef *def : allFileDefs()) {
        if (def->isAlias())
            continue;
        // The fixed order makes two dumps of unchanged data compare equal as text.
        const auto r = db.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rid").arg(def->table));
        for (const QVariantList &row : r.rows) {
            QStringList cells;
            for (const QVariant &v : row)
                cells.append(v.toString());
            out.append(def->table + QStringLiteral(": ") + cells.join(u'|'));
        }
    }
    return out.join(u'\n');
}

} // namespace vtrgl::test
