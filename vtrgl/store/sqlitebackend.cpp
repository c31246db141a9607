// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/sqlitebackend.h"

#include "vtrgl/store/database.h"
#include "vtrgl/store/sqldialect.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <sqlite3.h>
#include <sys/vfs.h>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {
// Above this size a file's pages are not checked when it is opened.
constexpr qint64 pageCheckLimit = 256 * 1024 * 1024;

class SqliteStatement final : public Statement {
public:
    SqliteStatement(const SqliteBackend &backend, sqlite3_stmt *statement)
        : m_backend(backend)
        , m_st(statement) {}
    ~SqliteStatement() override { sqlite3_finalize(m_st); }

    void bindNull(int index) override { sqlite3_bind_null(m_st, index); }
    void bindInteger(int index, qint64 value) override { sqlite3_bind_int64(m_st, index, value); }
    void bindText(int index, const QByteArray &utf8) override {
        const QByteArray &kept = keep(index, utf8);
        sqlite3_bind_text(m_st, index, kept.isNull() ? "" : kept.constData(), int(kept.size()),
                          SQLITE_STATIC);
    }
    void bindBytes(int index, const QByteArray &bytes) override {
        const QByteArray &kept = keep(index, bytes);
        sqlite3_bind_blob(m_st, index, kept.isNull() ? "" : kept.constData(), int(kept.size()),
                          SQLITE_STATIC);
    }
    Step step() override {
        m_backend.countStep();
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return Step::Row;
        if (rc == SQLITE_DONE) {
            m_changes = sqlite3_changes64(m_backend.handle());
            m_insertedId = sqlite3_last_insert_rowid(m_backend.handle());
            return Step::Done;
        }
        m_error = m_backend.statusOf(sqlite3_extended_errcode(m_backend.handle()));
        return Step::Failed;
    }
    int columns() const override { return sqlite3_column_count(m_st); }
    bool isNull(int c) const override { return sqlite3_column_type(m_st, c) == SQLITE_NULL; }
    qint64 integer(int c) const override { return sqlite3_column_int64(m_st, c); }
    QByteArrayView bytes(int c) const override {
        const void *data = sqlite3_column_type(m_st, c) == SQLITE_BLOB
                               ? sqlite3_column_blob(m_st, c)
                               : static_cast<const void *>(sqlite3_column_text(m_st, c));
        return {static_cast<const char *>(data), sqlite3_column_bytes(m_st, c)};
    }
    QVariant value(int c) const override {
        switch (sqlite3_column_type(m_st, c)) {
        case SQLITE_INTEGER:
            return qint64(sqlite3_column_int64(m_st, c));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_st, c);
        case SQLITE_TEXT:
            return QString::fromUtf8(bytes(c));
        case SQLITE_BLOB:
            return bytes(c).toByteArray();
        default:
            return {};
        }
    }
    qint64 changes() const override { return m_changes; }
    qint64 insertedId() const override { return m_insertedId; }
    Status error() const override { return m_error; }
    void reset() override { sqlite3_reset(m_st); }

private:
    // Bound values live here, so SQLite reads them in place.
    const QByteArray &keep(int index, const QByteArray &bytes) {
        if (size_t(index) > m_kept.size())
            m_kept.resize(size_t(index));
        return m_kept[size_t(index - 1)] = bytes;
    }

    const SqliteBackend &m_backend;
    sqlite3_stmt *m_st;
    std::vector<QByteArray> m_kept;
    qint64 m_changes = 0;
    qint64 m_insertedId = 0;
    Status m_error;
};
} // namespace

QString networkFileSystemOfType(quint64 type) {
    // The kernel's magic numbers of the file systems that reach another computer.
    // FUSE is left out: it serves local disks as often as remote ones.
    static const struct {
        quint64 type;
        const char *name;
    } kinds[] = {{0x6969, "nfs"},      {0x517B, "smb"},        {0xFF534D42, "cifs"},
                 {0xFE534D42, "smb2"}, {0x564C, "ncp"},        {0x73757245, "coda"},
                 {0x5346414F, "afs"},  {0x6B414653, "afs"},    {0x01021997, "9p"},
                 {0x00C36400, "ceph"}, {0x0BD00BD0, "lustre"}, {0x47504653, "gpfs"}};
    for (const auto &kind : kinds)
        if (kind.type == type)
            return QString::fromLatin1(kind.name);
    return {};
}

QString networkFileSystem(const QString &folder) {
    struct statfs info {};
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return {};
    return networkFileSystemOfType(quint64(quint32(info.f_type)));
}

SqliteBackend::SqliteBackend(const QString &folder)
    : m_path(QDir(folder).filePath(fileName())) {}

SqliteBackend::~SqliteBackend() {
    disconnect();
}

Status SqliteBackend::statusOf(int code) const {
    const QString text = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle))
                                  : QString::fromUtf8(sqlite3_errstr(code));
    Status s{Condition::DriverError, code, text};
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT:
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
            s.condition = Condition::DuplicateKey;
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        s.condition = Condition::RecordHeld;
        break;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        s.condition = Condition::AccessDenied;
        break;
    case SQLITE_NOTADB:
        s.condition = Condition::BadLayout;
        break;
    default:
        break;
    }
    return s;
}

Status SqliteBackend::connect() {
    disconnect();
    const QFileInfo file(m_path);
    // Its write-ahead log needs memory shared on one computer: over a network the locks fail
    // and the file can be damaged.
    const QString network = networkFileSystem(file.absolutePath());
    if (!network.isEmpty())
        return {Condition::AccessDenied, 0,
                file.absolutePath() + u" is on a network file system ("_s + network + u"): "_s +
                    fileName() +
                    u" must be on a local disk; stations on several computers keep their "
                    u"records on a database server (vtrptd --server)"_s};
    // SQLite would quietly open it for reading only, and every write would fail later.
    if (file.isFile() && !file.isWritable())
        return {Condition::AccessDenied, 0, fileName() + u" is read-only"_s};
    // A connection is one station's, used by one thread at a time: every call need not lock it.
    const int rc =
        sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const Status s = statusOf(rc);
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
        return s;
    }
    sqlite3_extended_result_codes(m_handle, 1);
    sqlite3_busy_timeout(m_handle, 2000);
    return {};
}

void SqliteBackend::disconnect() {
    if (m_handle)
        sqlite3_close_v2(m_handle);
    m_handle = nullptr;
}

std::unique_ptr<Statement> SqliteBackend::prepare(const QString &sql, Status &status) {
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const int rc = sqlite3_prepare_v3(m_handle, utf8.constData(), int(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        status = statusOf(sqlite3_extended_errcode(m_handle));
        sqlite3_finalize(statement);
        return nullptr;
    }
    return std::make_unique<SqliteStatement>(*this, statement);
}

QString SqliteBackend::applicationIdSql() {
    return u"PRAGMA application_id"_s;
}

QString SqliteBackend::quickCheckSql() {
    return u"PRAGMA quick_check"_s;
}

Status SqliteBackend::readMark(Database &db, int &applicationId, int &objects) {
    Database::Result r = db.exec(applicationIdSql());
    if (!r.status.ok())
        return r.status;
    applicationId = r.rows.value(0).value(0).toInt();
    r = db.exec(u"SELECT COUNT(*) FROM sqlite_schema"_s);
    objects = r.rows.value(0).value(0).toInt();
    return r.status;
}

Status SqliteBackend::writeMark(Database &db, int applicationId) {
    return db.exec(u"PRAGMA application_id=%1"_s.arg(applicationId)).status;
}

Status SqliteBackend::share(Database &db) {
    // Write-ahead logging lets readers go on while another station writes. Stations starting
    // together on a new file all switch it; SQLite does not wait for the others' locks here,
    // so the waiting is done in this loop.
    QElapsedTimer waited;
    waited.start();
    Database::Result r;
    for (;;) {
        r = db.exec(u"PRAGMA journal_mode=WAL"_s);
        if (r.status.condition != Condition::RecordHeld || waited.elapsed() > 2000)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!r.status.ok())
        return r.status;
    if (r.rows.value(0).value(0).toString().compare(u"wal"_s, Qt::CaseInsensitive) != 0)
        return {Condition::AccessDenied, 0, u"cannot write beside "_s + fileName()};
    // Links are by value and kept by the system's own integrity rules. A page cache of up to
    // 16 MiB holds the upper pages of every key of a large file, so positioning rarely goes
    // back to the file; a bigger one only grows the program with the file (a report's walk
    // fills it with pages it never reads again), and the system's file cache is there anyway.
    for (const QString &sql : {u"PRAGMA foreign_keys=OFF"_s, u"PRAGMA synchronous=NORMAL"_s,
                               u"PRAGMA cache_size=-16384"_s})
        db.exec(sql);
    return {};
}

QString SqliteBackend::lockWait(int milliseconds) const {
    return u"PRAGMA busy_timeout = %1"_s.arg(milliseconds);
}

QString SqliteBackend::createTable(const FileDef &def) const {
    static const Sql::ColumnTypes types{
        u"INTEGER PRIMARY KEY"_s,
        u"INTEGER NOT NULL DEFAULT 1"_s,
        u"BLOB NOT NULL DEFAULT x''"_s,
        u"TEXT NOT NULL DEFAULT '' COLLATE NOCASE"_s,
        u"TEXT NOT NULL DEFAULT ''"_s,
        u"INTEGER NOT NULL DEFAULT 0"_s,
        u"TEXT COLLATE NOCASE GENERATED ALWAYS AS (rtrim(substr(%1, %2, %3))) VIRTUAL"_s};
    return Sql::createTable(def, types);
}

QString SqliteBackend::keyedTable(const FileDef &def, int key) const {
    // Without statistics the planner takes an equality on any indexed filter column for the
    // cheaper search, and then sorts all the rows it matches for each short batch of a walk.
    return Sql::quoted(def.table) + u" INDEXED BY "_s + Sql::indexName(def, key);
}

QString SqliteBackend::insert(const FileDef &def) const {
    return Sql::insert(def);
}

QString SqliteBackend::createSettings() const {
    return u"CREATE TABLE IF NOT EXISTS vtr_meta (name TEXT PRIMARY KEY, value BLOB NOT NULL)"_s;
}

QString SqliteBackend::tableExists() const {
    return u"SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?"_s;
}

QString SqliteBackend::tableColumns() const {
    return u"SELECT name FROM pragma_table_xinfo(?)"_s;
}

QString SqliteBackend::catalogVersions(const QStringList &tables) const {
    // The file's schema cookie: any change to any table or index moves it.
    return u"SELECT name, (SELECT schema_version FROM pragma_schema_version) FROM sqlite_schema "
           u"WHERE type = 'table' AND name IN ("_s +
           Sql::literals(tables) + u')';
}

QStringList SqliteBackend::createIndexes(const FileDef &def) const {
    return Sql::createIndexes(def, Sql::RidInKeys::Implied);
}

Status SqliteBackend::keyAsDeclared(Database &db, const FileDef &def, int key) {
    QString name = Sql::indexName(def, key);
    name = name.mid(1, name.size() - 2);
    const Database::Result r =
        db.exec(u"SELECT sql FROM sqlite_schema WHERE type = 'index' AND name = ?"_s, {name});
    if (!r.status.ok())
        return r.status;
    QString expected = createIndexes(def).at(key);
    if (r.rows.isEmpty() && def.keys.at(key).addedLater())
        return db.exec(expected).status;
    expected.replace(u"IF NOT EXISTS "_s, QString());
    if (r.rows.isEmpty() || r.rows.first().value(0).toString() != expected)
        return {Condition::KeysDamaged, 0, {}};
    return {};
}

Status SqliteBackend::damagedKeys(Database &db, const FileDef &def) {
    // Checking the pages costs a pass over the file: not at all for a file so big that the
    // start would keep the user waiting.
    if (QFileInfo(m_path).size() > pageCheckLimit)
        return {};
    Database::Result r = db.exec(u"PRAGMA quick_check(%1)"_s.arg(Sql::quoted(def.table)));
    if (r.status.ok() && r.rows.size() == 1 && r.rows.first().value(0).toString() == u"ok"_s)
        return {};
    const QString found = r.status.ok() ? r.rows.value(0).value(0).toString().section(u'\n', 1, 1)
                                        : r.status.driverMessage;
    // Damage the records read past lies in the keys alone, which a rebuild mends. Testing the
    // last column makes every record's cell be read.
    r = db.exec(u"SELECT COUNT(*) FROM %1 NOT INDEXED WHERE %2 IS NULL"_s.arg(
        Sql::quoted(def.table), Sql::column(def, Sql::storedFields(def).constLast())));
    if (!r.status.ok())
        return r.status;
    return {Condition::KeysDamaged, 0,
            def.physicalName + u": damaged key pages ("_s + found + u')'};
}

Status SqliteBackend::dropKeys(Database &db, const FileDef &def) {
    const Database::Result r = db.exec(u"SELECT name FROM sqlite_schema WHERE type = 'index' "
                                       u"AND tbl_name = ? AND sql IS NOT NULL"_s,
                                       {def.table});
    if (!r.status.ok())
        return r.status;
    for (const QVariantList &row : r.rows) {
        Status s = db.exec(u"DROP INDEX "_s + Sql::quoted(row.at(0).toString())).status;
        if ((s.driverCode & 0xff) == SQLITE_CORRUPT) {
            // Dropping an index reads its pages, which fails when they are damaged: take the
            // file's indexes out of the schema instead and let the compaction copy everything
            // but their pages.
            s = db.exec(u"PRAGMA writable_schema=ON"_s).status;
            if (s.ok())
                s = db.exec(u"DELETE FROM sqlite_schema WHERE type = 'index' AND tbl_name = ? "
                            u"AND sql IS NOT NULL"_s,
                            {def.table})
                        .status;
            db.exec(u"PRAGMA writable_schema=OFF"_s);
            if (s.ok())
                s = db.exec(u"VACUUM"_s).status;
            return s;
        }
        if (!s.ok())
            return s;
    }
    return {};
}

Status SqliteBackend::begin(Database &db) {
    return db.exec(u"BEGIN IMMEDIATE"_s).status;
}

QString SqliteBackend::commit() const {
    return u"COMMIT"_s;
}

QString SqliteBackend::rollback() const {
    return u"ROLLBACK"_s;
}

QString SqliteBackend::dataVersion() const {
    return u"PRAGMA data_version"_s;
}

QString SqliteBackend::beginRead() const {
    return u"BEGIN"_s;
}

} // namespace vtrgl
