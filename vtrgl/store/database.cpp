// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/database.h"

#include "vtrgl/store/installation.h"
#include "vtrgl/store/sqldialect.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <sqlite3.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {
// 'VTRA': marks a database as ours, so a foreign SQLite file is never taken over.
constexpr int applicationId = 0x56545241;
const QByteArray checkPlain = QByteArrayLiteral("vantorra-defaults");
// Above this size a file's pages are not checked when it is opened.
constexpr qint64 pageCheckLimit = 256 * 1024 * 1024;

QVariant columnValue(sqlite3_stmt *st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, c);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                 sqlite3_column_bytes(st, c));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)),
                          sqlite3_column_bytes(st, c));
    default:
        return {};
    }
}
} // namespace

StatementCache::StatementCache(Database &db)
    : m_db(&db) {
    m_db->m_caches.push_back(this);
}

StatementCache::~StatementCache() {
    clear();
    if (m_db)
        std::erase(m_db->m_caches, this);
}

void StatementCache::clear() {
    for (auto &[id, statement] : m_statements)
        sqlite3_finalize(statement);
    m_statements.clear();
}

sqlite3_stmt *StatementCache::add(quint64 id, const QString &sql, Status &status) {
    if (!m_db || !m_db->isOpen()) {
        status = {Condition::NotOpen, 0, QStringLiteral("the data file is not open")};
        return nullptr;
    }
    sqlite3_stmt *statement = m_db->prepare(sql, status);
    if (statement)
        m_statements.emplace(id, statement);
    return statement;
}

Database::Database() = default;

Database::~Database() {
    close();
    for (StatementCache *cache : m_caches)
        cache->m_db = nullptr;
}

Status Database::statusOf(int code) const {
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

int Database::bind(sqlite3_stmt *statement, int index, const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return sqlite3_bind_null(statement, index);
    case QMetaType::QString: {
        // A blank text is bound as '' (never NULL), so it compares as blank.
        const QByteArray utf8 = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, utf8.isNull() ? "" : utf8.constData(),
                                 int(utf8.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.isNull() ? "" : bytes.constData(),
                                 int(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    default:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    }
}

Status Database::run(sqlite3_stmt *statement) {
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    sqlite3_reset(statement);
    return rc == SQLITE_DONE ? Status{} : statusOf(sqlite3_extended_errcode(m_handle));
}

sqlite3_stmt *Database::prepare(const QString &sql, Status &status) {
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const int rc = sqlite3_prepare_v3(m_handle, utf8.constData(), int(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        status = statusOf(sqlite3_extended_errcode(m_handle));
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

void Database::close() {
    if (m_inTransaction)
        rollback();
    for (StatementCache *cache : m_caches)
        cache->clear();
    for (auto &[sql, statement] : m_statements)
        sqlite3_finalize(statement);
    m_statements.clear();
    if (m_handle)
        sqlite3_close_v2(m_handle);
    m_handle = nullptr;
    m_open = false;
}

Status Database::openConnection(const QString &path) {
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const Status s = statusOf(rc);
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
        return s;
    }
    sqlite3_extended_result_codes(m_handle, 1);
    sqlite3_busy_timeout(m_handle, 2000);
    m_open = true;
    return {};
}

Status Database::open(const QString &folder, const QString &ownerPassword) {
    return openWith(folder, nullptr, ownerPassword);
}

Status Database::open(const QString &folder, Installation &installation) {
    return openWith(folder, &installation, {});
}

Status Database::openWith(const QString &folder, Installation *installation,
                          const QString &password) {
    close();
    m_sound.clear();
    const QFileInfo dir(folder);
    if (!dir.isDir())
        return {Condition::NoFile, 0, folder + QStringLiteral(": no such folder")};
    m_folder = dir.absoluteFilePath();
    const QFileInfo file(QDir(m_folder).filePath(fileName()));
    // SQLite would quietly open it for reading only, and every write would fail later.
    if (file.isFile() && !file.isWritable())
        return {Condition::AccessDenied, 0, fileName() + u" is read-only"_s};
    Status s = openConnection(file.filePath());
    if (s.ok())
        s = prepareStore(installation, password);
    if (s.condition == Condition::RecordHeld || s.condition == Condition::FileLocked) {
        // A station left the data locked: wait longer for it once, then give up.
        setLockWait(10000);
        s = prepareStore(installation, password);
        setLockWait(2000);
        if (s.condition == Condition::RecordHeld)
            s.condition = Condition::FileLocked;
    }
    if (!s.ok())
        close();
    return s;
}

// What a database holds of this program: its mark, its settings and its files.
struct Database::StoreMarks {
    int applicationId = 0;
    int objects = 0;
    QByteArray salt;
    QByteArray check;
    QList<const FileDef *> missing;

    // Marked by another program, or holding anything without our mark.
    bool foreign() const {
        return applicationId != vtrgl::applicationId && (applicationId != 0 || objects != 0);
    }
    bool initialised() const { return applicationId == vtrgl::applicationId && !salt.isEmpty(); }
};

Status Database::readMarks(StoreMarks &marks) {
    marks = {};
    Result r = exec(Sql::applicationId());
    if (!r.status.ok())
        return r.status;
    marks.applicationId = r.rows.value(0).value(0).toInt();
    r = exec(Sql::objectCount());
    if (!r.status.ok())
        return r.status;
    marks.objects = r.rows.value(0).value(0).toInt();
    if (marks.foreign())
        return {};
    if (marks.objects != 0) {
        r = exec(Sql::settingsExist());
        if (!r.status.ok())
            return r.status;
    }
    if (marks.objects != 0 && !r.rows.isEmpty()) {
        r = exec(Sql::readSettings());
        if (!r.status.ok())
            return r.status;
        for (const QVariantList &row : std::as_const(r.rows)) {
            if (row.at(0).toString() == u"defaults_salt"_s)
                marks.salt = row.at(1).toByteArray();
            else if (row.at(0).toString() == u"defaults_check"_s)
                marks.check = row.at(1).toByteArray();
        }
    }
    for (const FileDef *def : allFileDefs()) {
        if (def->isAlias())
            continue;
        r = exec(Sql::tableExists(), {def->table});
        if (!r.status.ok())
            return r.status;
        if (r.rows.isEmpty())
            marks.missing.append(def);
    }
    return {};
}

Status Database::unlock(const StoreMarks &marks, Installation *installation, QString password) {
    if (installation) {
        const Status s = installation->load(m_folder);
        if (s.condition == Condition::NoFile)
            return {Condition::NoFile, 0,
                    Installation::fileName() + u" is missing: the data in "_s + fileName() +
                        u" cannot be opened without it"_s};
        if (!s.ok())
            return s;
        password = installation->ownerPassword();
    }
    if (!m_cipher.derive(password.toUtf8(), marks.salt))
        return {Condition::DriverError, 0, QStringLiteral("no owner password for defaults.tps")};
    if (m_cipher.open(marks.check) != std::optional<QByteArray>(checkPlain))
        return {Condition::DriverError, 0,
                QStringLiteral("the owner password does not open defaults.tps")};
    return {};
}

Status Database::markAsOurs(const StoreMarks &marks, Installation *installation, QString password) {
    if (installation) {
        // Nothing is encrypted yet, so settings left behind by an interrupted first run can
        // still be replaced.
        const Status s = installation->create(m_folder);
        if (!s.ok())
            return s;
        password = installation->ownerPassword();
    }
    if (marks.applicationId != applicationId) {
        const Status s = exec(Sql::setApplicationId(applicationId)).status;
        if (!s.ok())
            return s;
    }
    Status s = exec(Sql::createSettings()).status;
    if (!s.ok())
        return s;
    const QByteArray salt = Cipher::newSalt();
    if (!m_cipher.derive(password.toUtf8(), salt))
        return {Condition::DriverError, 0, QStringLiteral("no owner password for defaults.tps")};
    s = exec(Sql::addSetting(), {QStringLiteral("defaults_salt"), salt}).status;
    if (s.ok())
        s = exec(Sql::addSetting(), {QStringLiteral("defaults_check"), m_cipher.seal(checkPlain)})
                .status;
    return s;
}

Database::Result Database::switchToSharedJournal() {
    // Stations starting together on a new file all switch it; SQLite does not wait for the
    // others' locks here, so the waiting is done in this loop.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        Result r = exec(Sql::sharedJournal());
        if (r.status.condition != Condition::RecordHeld || waited.elapsed() > 2000)
            return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Status Database::prepareStore(Installation *installation, const QString &ownerPassword) {
    StoreMarks marks;
    Status s = readMarks(marks);
    if (!s.ok())
        return s;
    // Another program's file is refused before anything (even the journal mode) touches it.
    if (marks.foreign())
        return {Condition::BadLayout, 0,
                fileName() + QStringLiteral(" is not a data file of this program")};
    Result r = switchToSharedJournal();
    if (!r.status.ok())
        return r.status;
    if (r.rows.value(0).value(0).toString().compare(u"wal"_s, Qt::CaseInsensitive) != 0)
        return {Condition::AccessDenied, 0, QStringLiteral("cannot write beside ") + fileName()};
    for (const QString &sql : Sql::connectionSettings())
        exec(sql);

    bool unlocked = false;
    if (marks.initialised()) {
        s = unlock(marks, installation, ownerPassword);
        if (!s.ok() || marks.missing.isEmpty())
            return s;
        unlocked = true;
    }
    // Something must be created: only now wait for the other stations' writes.
    s = begin();
    if (!s.ok())
        return s;
    // Another station may have done it meanwhile.
    s = readMarks(marks);
    if (s.ok() && marks.foreign())
        s = {Condition::BadLayout, 0, fileName() + u" is not a data file of this program"_s};
    if (s.ok() && !marks.initialised())
        s = markAsOurs(marks, installation, ownerPassword);
    else if (s.ok() && !unlocked)
        s = unlock(marks, installation, ownerPassword);
    // Missing files are made here; each file's own open checks its layout and keys.
    for (const FileDef *def : std::as_const(marks.missing)) {
        if (s.ok())
            s = createFile(*def);
    }
    if (!s.ok()) {
        rollback();
        return s;
    }
    return commit();
}

Database::Result Database::exec(const QString &sql, const QVariantList &values, bool forwardOnly) {
    Q_UNUSED(forwardOnly); // rows are always read forward
    Result result;
    if (!m_open) {
        result.status = {Condition::NotOpen, 0, QStringLiteral("the data file is not open")};
        return result;
    }
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        sqlite3_stmt *statement = prepare(sql, result.status);
        if (!statement)
            return result;
        it = m_statements.emplace(sql, statement).first;
    }
    sqlite3_stmt *st = it->second;
    for (int i = 0; i < values.size(); ++i)
        bind(st, i + 1, values.at(i));
    const int columns = sqlite3_column_count(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(columnValue(st, c));
        result.rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE)
        result.status = statusOf(sqlite3_extended_errcode(m_handle));
    if (columns == 0) {
        ++m_writeGeneration;
        result.rowsAffected = sqlite3_changes64(m_handle);
        result.lastInsertId = qint64(sqlite3_last_insert_rowid(m_handle));
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return result;
}

Status Database::checkFile(const FileDef &def) {
    Result r = exec(Sql::tableExists(), {def.table});
    if (!r.status.ok())
        return r.status;
    if (r.rows.isEmpty())
        return {Condition::NoFile, 0, def.physicalName + u" does not exist"_s};
    r = exec(Sql::tableColumns(def.table));
    if (!r.status.ok())
        return r.status;
    QStringList have;
    for (const QVariantList &row : std::as_const(r.rows))
        have.append(row.at(0).toString().toLower());
    QStringList want{u"rid"_s, u"rec_version"_s};
    for (const FieldDef &f : def.fields)
        want.append(f.name.toLower());
    if (have != want)
        return {Condition::BadLayout, 0,
                def.physicalName + u" does not match its declared layout"_s};
    // Every key must be there as declared; anything else is a key file to rebuild.
    const QStringList declared = Sql::createIndexes(def);
    for (int k = 0; k < def.keys.size(); ++k) {
        QString name = Sql::indexName(def, k);
        name = name.mid(1, name.size() - 2);
        r = exec(Sql::indexSql(), {name});
        if (!r.status.ok())
            return r.status;
        QString expected = declared.at(k);
        expected.replace(u"IF NOT EXISTS "_s, QString());
        if (r.rows.isEmpty() || r.rows.first().value(0).toString() != expected)
            return {Condition::KeysDamaged, 0,
                    def.physicalName + u": key "_s + def.prefix + u':' + def.keys.at(k).name +
                        u" is damaged"_s};
    }
    return damagedKeys(def);
}

Status Database::damagedKeys(const FileDef &def) {
    // Checking the pages costs a pass over the file: once per connection, and not at all for
    // a file so big that the start would keep the user waiting.
    if (m_sound.contains(def.table) ||
        QFileInfo(QDir(m_folder).filePath(fileName())).size() > pageCheckLimit)
        return {};
    Result r = exec(Sql::quickCheck(def.table));
    const bool sound =
        r.status.ok() && r.rows.size() == 1 && r.rows.first().value(0).toString() == u"ok"_s;
    if (sound) {
        m_sound.insert(def.table);
        return {};
    }
    const QString found = r.status.ok() ? r.rows.value(0).value(0).toString().section(u'\n', 1, 1)
                                        : r.status.driverMessage;
    // Damage the records read past lies in the keys alone, which a rebuild mends.
    r = exec(Sql::readRecordsOnly(def));
    if (!r.status.ok())
        return r.status;
    return {Condition::KeysDamaged, 0,
            def.physicalName + u": damaged key pages ("_s + found + u')'};
}

Status Database::createFile(const FileDef &def) {
    Result r = exec(Sql::createTable(def));
    if (!r.status.ok())
        return r.status;
    for (const QString &sql : Sql::createIndexes(def)) {
        r = exec(sql);
        if (!r.status.ok())
            return r.status;
    }
    return {};
}

Status Database::rebuildKeys(const FileDef &def) {
    Result r = exec(Sql::tableIndexes(), {def.table});
    if (!r.status.ok())
        return r.status;
    for (const QVariantList &row : std::as_const(r.rows)) {
        Status s = exec(Sql::dropIndex(row.at(0).toString())).status;
        if ((s.driverCode & 0xff) == SQLITE_CORRUPT) {
            // This removes every key of the file.
            s = dropDamagedKeys(def);
            if (!s.ok())
                return s;
            break;
        }
        if (!s.ok())
            return s;
    }
    for (const QString &sql : Sql::createIndexes(def)) {
        const Status s = exec(sql).status;
        if (!s.ok())
            return s;
    }
    m_sound.remove(def.table);
    return {};
}

Status Database::dropDamagedKeys(const FileDef &def) {
    // Dropping an index reads its pages, which fails when they are damaged: take the indexes
    // out of the schema instead and let the compaction copy everything but their pages.
    Status s = exec(Sql::writableSchema(true)).status;
    if (s.ok())
        s = exec(Sql::forgetIndexes(), {def.table}).status;
    exec(Sql::writableSchema(false));
    if (s.ok())
        s = exec(Sql::compact()).status;
    return s;
}

Status Database::setLockWait(int milliseconds) {
    return exec(Sql::lockWait(milliseconds)).status;
}

Status Database::begin() {
    if (m_inTransaction)
        return {Condition::DriverError, 0, QStringLiteral("a transaction is already open")};
    Result r = exec(Sql::beginWrite());
    if (!r.status.ok()) {
        // Another station kept the data past the two-second time-out.
        if (r.status.condition == Condition::RecordHeld)
            r.status.condition = Condition::FileLocked;
        return r.status;
    }
    m_inTransaction = true;
    return {};
}

Status Database::commit() {
    if (!m_inTransaction)
        return {Condition::DriverError, 0, QStringLiteral("no transaction is open")};
    Result r = exec(Sql::commit());
    if (r.status.ok())
        m_inTransaction = false;
    return r.status;
}

void Database::rollback() {
    if (!m_inTransaction)
        return;
    exec(Sql::rollback());
    m_inTransaction = false;
}

Transaction::Transaction(Database &db)
    : m_db(db)
    , m_status(db.begin())
    , m_open(m_status.ok()) {}

Transaction::~Transaction() {
    rollback();
}

Status Transaction::commit() {
    if (!m_open)
        return {Condition::DriverError, 0, QStringLiteral("no transaction is open")};
    const Status s = m_db.commit();
    if (s.ok())
        m_open = false;
    return s;
}

void Transaction::rollback() {
    if (m_open)
        m_db.rollback();
    m_open = false;
}

} // namespace vtrgl
