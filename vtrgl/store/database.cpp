// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/database.h"

#include "vtrgl/store/installation.h"
#include "vtrgl/store/pgbackend.h"
#include "vtrgl/store/serverfile.h"
#include "vtrgl/store/sqldialect.h"
#include "vtrgl/store/sqlitebackend.h"
#include "vtrgl/store/stationlock.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {
// 'VTRA': marks a store as ours, so another program's data are never taken over.
constexpr int applicationId = 0x56545241;
// Known text that markAsOurs() seals into the defaults_check setting and opensSealing() expects
// back. If it changed, the right owner password would be refused for data already set up.
const QByteArray checkPlain = QByteArrayLiteral("vantorra-defaults");
} // namespace

// Registering lets close() empty this cache before the connection goes, and lets the database's
// destructor cut the link if the cache outlives it.
StatementCache::StatementCache(Database &db)
    : m_db(&db) {
    m_db->m_caches.push_back(this);
}

// clear() comes first because it still needs m_db to hand statements back. m_db is null when the
// database was destroyed earlier, and then there is no list to leave.
StatementCache::~StatementCache() {
    clear();
    if (m_db)
        std::erase(m_db->m_caches, this);
}

void StatementCache::clear() {
    // Bounded: statements of filters typed once should not pile up for the connection's life.
    constexpr size_t idleAtMost = 512;
    for (auto &[id, kept] : m_statements) {
        // What is not handed over is destroyed by the clear() below. With 510 idle statements and
        // five kept under new texts, two move over and three are destroyed.
        if (!m_db || !m_db->isOpen() || m_db->m_idle.size() >= idleAtMost)
            break;
        kept.statement->reset();
        m_db->m_idle.emplace(std::move(kept.sql), std::move(kept.statement));
    }
    m_statements.clear();
}

// Takes an idle statement with the same SQL text if there is one and prepares a new one otherwise.
// The cache owns what it returns, so the pointer must not be used after clear(), which close()
// also calls. On failure the result is null and nothing is stored.
Statement *StatementCache::add(quint64 id, const QString &sql, Status &status) {
    if (!m_db || !m_db->isOpen()) {
        status = {Condition::NotOpen, 0, QStringLiteral("the data file is not open")};
        return nullptr;
    }
    std::unique_ptr<Statement> statement;
    if (const auto idle = m_db->m_idle.find(sql); idle != m_db->m_idle.end()) {
        statement = std::move(idle->second);
        // Taken out of the pool, not shared: a statement has one set of bound values and one
        // position in its rows, so two users would disturb each other.
        m_db->m_idle.erase(idle);
    } else {
        statement = m_db->prepare(sql, status);
    }
    Statement *kept = statement.get();
    if (statement)
        m_statements.emplace(id, Kept{sql, std::move(statement)});
    return kept;
}

Database::Database() = default;

// close() runs while the caches are still registered, so their statements go before the connection
// does. The loop then makes surviving caches inert: add() reports NotOpen and their destructors
// leave m_caches alone.
Database::~Database() {
    close();
    for (StatementCache *cache : m_caches)
        cache->m_db = nullptr;
}

QString Database::storeName() const {
    return m_backend ? m_backend->name() : fileName();
}

// A prepared statement sits in one of three places: run()'s own table, the idle pool or a cache.
// The sum therefore counts none twice.
qsizetype Database::preparedStatements() const {
    qsizetype n = qsizetype(m_statements.size() + m_idle.size());
    for (const StatementCache *cache : m_caches)
        n += cache->size();
    return n;
}

std::unique_ptr<Statement> Database::prepare(const QString &sql, Status &status) {
    if (!m_backend || !m_backend->connected()) {
        status = {Condition::NotOpen, 0, QStringLiteral("the data file is not open")};
        return nullptr;
    }
    return m_backend->prepare(sql, status);
}

// Tears down in the order of dependence: the transaction while the connection still works, then
// the statements, then the backend they were prepared on. With nothing open it does no harm, which
// openWith() relies on when it calls this first.
void Database::close() {
    if (m_inTransaction)
        rollback();
    dropReads();
    // Another connection counts its versions afresh.
    m_readsVersion = -1;
    // m_open is still true here, so the caches move statements into m_idle. The pool must
    // therefore be emptied after this loop, and before the backend is reset.
    for (StatementCache *cache : m_caches)
        cache->clear();
    m_idle.clear();
    m_statements.clear();
    m_backend.reset();
    m_open = false;
}

Status Database::open(const QString &folder, const QString &ownerPassword) {
    return openWith(folder, nullptr, ownerPassword);
}

Status Database::open(const QString &folder, Installation &installation) {
    return openWith(folder, &installation, {});
}

// Both open() forms end here; an installation, where given, supplies the password in place of the
// parameter. A server file in the folder decides between the two backends. Any failure ends in
// close(), so the object is either fully open or fully closed.
Status Database::openWith(const QString &folder, Installation *installation,
                          const QString &password) {
    close();
    // What was learned about the tables of the store open before says nothing about the one being
    // opened.
    m_sound.clear();
    m_checked.clear();
    m_versionsAhead.clear();
    m_servedAhead.clear();
    const QFileInfo dir(folder);
    if (!dir.isDir())
        return {Condition::NoFile, 0, folder + QStringLiteral(": no such folder")};
    m_folder = dir.absoluteFilePath();
    m_onServer = ServerFile::existsIn(m_folder);
    Status s;
    if (m_onServer) {
        ServerFile server;
        s = server.load(m_folder);
        if (s.ok()) {
            auto backend = std::make_unique<PgBackend>(server.parameters(), server.describe());
            backend->setReconnected([this] { renewHold(); });
            m_backend = std::move(backend);
        }
    } else {
        m_backend = std::make_unique<SqliteBackend>(m_folder);
    }
    if (s.ok())
        s = m_backend->connect();
    // Set before prepareStore(), because run() refuses every statement with NotOpen while this is
    // false.
    m_open = s.ok();
    if (s.ok())
        s = prepareStore(installation, password);
    if (s.condition == Condition::RecordHeld || s.condition == Condition::FileLocked) {
        // A station left the data locked: wait longer for it once, then give up.
        setLockWait(10000);
        // The second try can start from the beginning, as prepareStore() rolls back a transaction
        // it could not finish.
        s = prepareStore(installation, password);
        setLockWait(2000);
        // At this point it is the store as a whole that is held and not one record, so callers get
        // the condition that says so.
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
        // The member hides the constant of the same name, hence the qualified name. Mark 0 with no
        // objects is an empty store and may be taken; mark 0 with three objects belongs to someone
        // else.
        return applicationId != vtrgl::applicationId && (applicationId != 0 || objects != 0);
    }
    // The mark alone is not enough: without a salt no key can be derived, and prepareStore() then
    // goes through markAsOurs().
    bool initialised() const { return applicationId == vtrgl::applicationId && !salt.isEmpty(); }
};

// Starts from cleared marks, so it can be called again on the same struct. For a foreign store it
// returns Ok early with nothing listed as missing, so callers must ask foreign() before they act
// on the rest.
Status Database::readMarks(StoreMarks &marks) {
    marks = {};
    Status s = m_backend->readMark(*this, marks.applicationId, marks.objects);
    if (!s.ok() || marks.foreign())
        return s;
    Result r;
    if (marks.objects != 0) {
        r = exec(m_backend->tableExists(), {u"vtr_meta"_s});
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
    // An alias shares the table of another definition, so asking for it too would list the same
    // table twice and have it created twice.
    for (const FileDef *def : allFileDefs()) {
        if (def->isAlias())
            continue;
        r = exec(m_backend->tableExists(), {def->table});
        if (!r.status.ok())
            return r.status;
        if (r.rows.isEmpty())
            marks.missing.append(def);
    }
    return {};
}

// Renews the hold only if it is on this database's folder. The outcome is dropped, as the
// reconnect callback has nobody to report it to.
void Database::renewHold() {
    // The station's hold lived on a connection of its own, which a server restart ends too.
    StationLock *own = StationLock::own();
    if (own && own->isHeld() && own->folder() == m_folder)
        static_cast<void>(own->renew());
}

QString Database::networkFileSystem(const QString &folder) {
    return vtrgl::networkFileSystem(folder);
}

// Rehearses a first start on the server in one transaction and undoes it, so that missing rights
// show up before the server is relied on. It goes around openWith(), so it sets up the backend and
// m_open itself. Each step runs only if those before it succeeded, and the first failure is what
// the caller gets.
Status Database::tryServer(const ServerFile &server) {
    Database db;
    db.m_backend = std::make_unique<PgBackend>(server.parameters(), server.describe());
    db.m_onServer = true;
    Status s = db.m_backend->connect();
    db.m_open = s.ok();
    StoreMarks marks;
    if (s.ok())
        s = db.readMarks(marks);
    if (s.ok() && marks.foreign())
        s = {Condition::BadLayout, 0, db.storeName() + u" is not a data file of this program"_s};
    if (s.ok())
        s = db.begin();
    // What a first start does; the mark is written again even where it stands, as a write
    // that a read-only connection is refused.
    if (s.ok())
        s = db.exec(db.m_backend->createSettings()).status;
    if (s.ok())
        s = db.m_backend->writeMark(db, applicationId);
    for (const FileDef *def : std::as_const(marks.missing))
        if (s.ok())
            s = db.createFile(*def);
    // Reached on success as well, since the tables were made only to see whether they could be. It
    // does nothing if begin() was not reached or failed.
    db.rollback();
    return s;
}

// Leaves m_cipher holding the key when it succeeds. The marks must come from readMarks() on the
// same store, as their salt and check decide whether the password fits.
Status Database::unlock(const StoreMarks &marks, Installation *installation, QString password) {
    if (installation) {
        const Status s = installation->load(m_folder);
        if (s.condition == Condition::NoFile)
            return {Condition::NoFile, 0,
                    Installation::fileName() + u" is missing: the data in "_s + storeName() +
                        u" cannot be opened without it"_s};
        if (!s.ok())
            return s;
        password = installation->ownerPassword();
    }
    if (password.isEmpty())
        return {Condition::DriverError, 0, QStringLiteral("no owner password for defaults.tps")};
    if (!opensSealing(m_cipher, password, marks.salt, marks.check))
        return {Condition::DriverError, 0,
                QStringLiteral("the owner password does not open defaults.tps")};
    return {};
}

// A wrong password also derives a key without complaint, so the proof is that the key opens the
// stored check and yields the known text. A failed open() gives nullopt, which is not equal to it.
// On success the caller's cipher keeps the key.
bool Database::opensSealing(Cipher &cipher, const QString &ownerPassword, const QByteArray &salt,
                            const QByteArray &check) {
    return cipher.derive(ownerPassword.toUtf8(), salt) &&
           cipher.open(check) == std::optional<QByteArray>(checkPlain);
}

// Takes salt and check from the store and the password from the folder's INI file, both read
// afresh, and derives m_cipher's key again from them.
Status Database::reloadSealing() {
    StoreMarks marks;
    Status s = readMarks(marks);
    Installation installation;
    if (s.ok())
        s = unlock(marks, &installation, {});
    return s;
}

// Called inside prepareStore()'s transaction, so the settings table, the mark, the salt and the
// check are stored together or not at all. A later open depends on finding both salt and check.
Status Database::markAsOurs(const StoreMarks &marks, Installation *installation, QString password) {
    if (installation) {
        // Nothing is encrypted yet, so settings left behind by an interrupted first run can
        // still be replaced.
        const Status s = installation->create(m_folder);
        if (!s.ok())
            return s;
        password = installation->ownerPassword();
    }
    Status s = exec(m_backend->createSettings()).status;
    if (s.ok() && marks.applicationId != applicationId)
        s = m_backend->writeMark(*this, applicationId);
    if (!s.ok())
        return s;
    // The salt must be stored exactly as used here: unlock() derives the key from the stored copy,
    // and another salt would give another key for the same password.
    const QByteArray salt = Cipher::newSalt();
    if (!m_cipher.derive(password.toUtf8(), salt))
        return {Condition::DriverError, 0, QStringLiteral("no owner password for defaults.tps")};
    s = exec(Sql::addSetting(), {QStringLiteral("defaults_salt"), salt}).status;
    if (s.ok())
        s = exec(Sql::addSetting(), {QStringLiteral("defaults_check"), m_cipher.seal(checkPlain)})
                .status;
    return s;
}

// Looks first without a write transaction and starts one only if something has to be created.
// Whatever it then creates is committed as a whole or rolled back.
Status Database::prepareStore(Installation *installation, const QString &ownerPassword) {
    StoreMarks marks;
    Status s = readMarks(marks);
    if (!s.ok())
        return s;
    // Another program's data are refused before anything touches them.
    if (marks.foreign())
        return {Condition::BadLayout, 0,
                storeName() + QStringLiteral(" is not a data file of this program")};
    s = m_backend->share(*this);
    if (!s.ok())
        return s;

    bool unlocked = false;
    if (marks.initialised()) {
        s = unlock(marks, installation, ownerPassword);
        // The usual way out: a store that is complete is opened without waiting for a write
        // transaction.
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
        s = {Condition::BadLayout, 0, storeName() + u" is not a data file of this program"_s};
    // Three cases remain. An uninitialised store is set up; one that another station initialised
    // between the two looks is only unlocked; one unlocked above needs neither and merely lacks
    // tables.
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
    // What it runs may write, which would then be undone with the held reads.
    dropReads();
    return run(sql, values, true);
}

// Keeps each statement under its SQL text, so a second call with the same text only binds new
// values. All rows are copied into the result. After a failure partway the rows read so far are
// still in it, so callers must look at the status first.
Database::Result Database::run(const QString &sql, const QVariantList &values, bool mayWrite) {
    Result result;
    if (!m_open) {
        result.status = {Condition::NotOpen, 0, QStringLiteral("the data file is not open")};
        return result;
    }
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        std::unique_ptr<Statement> statement = prepare(sql, result.status);
        if (!statement)
            return result;
        it = m_statements.emplace(sql, std::move(statement)).first;
    }
    Statement &st = *it->second;
    // Parameters are numbered from 1, the list from 0: values.at(0) goes to parameter 1.
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values.at(i));
    Statement::Step step;
    while ((step = st.step()) == Statement::Step::Row) {
        const int columns = st.columns();
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(st.value(c));
        result.rows.append(std::move(row));
    }
    if (step == Statement::Step::Failed)
        result.status = st.error();
    // No columns means the statement was not a query. mayWrite is false for the statements that
    // open and end a held read, so these do not count as writes and rows read ahead stay usable.
    if (st.columns() == 0) {
        if (mayWrite)
            ++m_writeGeneration;
        result.rowsAffected = st.changes();
    }
    // Done after a failure too, because the statement stays in m_statements for the next call.
    st.reset();
    return result;
}

Status Database::checkFile(const FileDef &def) {
    // A file opens each time it is used: checked whole only when its catalog changed since.
    QVariant at;
    // The version is read before the check, not after. If the catalog changes during the check,
    // the older version is stored and the next open checks again.
    const Status read = catalogVersion(def, at);
    if (!read.ok())
        return read;
    const auto checked = m_checked.constFind(def.table);
    if (checked != m_checked.cend() && *checked == at)
        return {};
    const Status s = checkFileWhole(def);
    if (s.ok()) {
        m_checked.insert(def.table, at);
        // A rollback takes the catalog back, and its version may come again for another shape.
        if (m_inTransaction)
            m_checkedInTransaction.append(def.table);
    }
    return s;
}

// Asks for the versions of several tables at once and serves the following opens from that answer.
// Say A, B and C were checked before: opening A asks for all three, and B and C opened right after
// need no query. Opening A again asks anew, because it was already served.
Status Database::catalogVersion(const FileDef &def, QVariant &version) {
    // A version read ahead serves each file one open (an alias of the table is a file of its
    // own), and only while nothing else went to the store: the catalog as it stood at the last
    // exchange, as when each open asks for itself.
    constexpr qint64 readAheadFor = 100; // milliseconds
    auto ahead = m_versionsAhead.find(def.table);
    if (ahead == m_versionsAhead.end() || m_servedAhead.contains(&def) ||
        m_versionsAt != m_backend->exchanges() || m_versionsAge.elapsed() > readAheadFor) {
        // Files checked before are likely to be opened again, so their versions are fetched along
        // with this one.
        QStringList tables = m_checked.keys();
        if (!m_checked.contains(def.table))
            tables.append(def.table);
        // Sorted, so that the same set of tables gives the same list whatever order the keys come
        // in.
        tables.sort();
        const Result r = exec(m_backend->catalogVersions(tables));
        m_versionsAhead.clear();
        m_servedAhead.clear();
        if (!r.status.ok())
            return r.status;
        for (const QVariantList &row : r.rows)
            m_versionsAhead.insert(row.value(0).toString(), row.value(1));
        // Counted after the query, so that this exchange itself does not make the answer look
        // outdated.
        m_versionsAt = m_backend->exchanges();
        m_versionsAge.start();
        ahead = m_versionsAhead.find(def.table);
        // The query gave no row for the table, so it is not there.
        if (ahead == m_versionsAhead.end())
            return {Condition::NoFile, 0, def.physicalName + u" does not exist"_s};
    }
    version = *ahead;
    m_servedAhead.insert(&def);
    return {};
}

// Goes from cheap to costly: the table's existence, its columns, its keys, and last the pages. The
// first failure ends it, so a wrong layout is reported before any damaged key.
Status Database::checkFileWhole(const FileDef &def) {
    Result r = exec(m_backend->tableExists(), {def.table});
    if (!r.status.ok())
        return r.status;
    if (r.rows.isEmpty())
        return {Condition::NoFile, 0, def.physicalName + u" does not exist"_s};
    r = exec(m_backend->tableColumns(), {def.table});
    if (!r.status.ok())
        return r.status;
    QStringList have;
    for (const QVariantList &row : std::as_const(r.rows))
        have.append(row.at(0).toString().toLower());
    // These two columns lead each table, ahead of the declared fields. The lists are compared
    // place by place, so the same columns in another order count as a bad layout; upper and lower
    // case make no difference.
    QStringList want{u"rid"_s, u"rec_version"_s};
    for (const FieldDef &f : def.fields)
        want.append(f.name.toLower());
    if (have != want)
        return {Condition::BadLayout, 0,
                def.physicalName + u" does not match its declared layout"_s};
    // Every key must be there as declared; anything else is a key file to rebuild.
    for (int k = 0; k < def.keys.size(); ++k) {
        Status s = m_backend->keyAsDeclared(*this, def, k);
        // Only this condition gets a message naming the file and key; other failures keep the
        // backend's own words.
        if (s.condition == Condition::KeysDamaged)
            s.driverMessage = def.physicalName + u": key "_s + def.prefix + u':' +
                              def.keys.at(k).name + u" is damaged"_s;
        if (!s.ok())
            return s;
    }
    // Checking the pages costs a pass over the file: once per connection.
    if (m_sound.contains(def.table))
        return {};
    const Status s = m_backend->damagedKeys(*this, def);
    // Noted only on success, so a damaged file is examined again at its next whole check.
    if (s.ok())
        m_sound.insert(def.table);
    return s;
}

// Opens no transaction itself. A failure after the table is made leaves it without some of its
// indexes unless the caller rolls back, as prepareStore() does.
Status Database::createFile(const FileDef &def) {
    if (!m_open)
        return {Condition::NotOpen, 0, QStringLiteral("the data file is not open")};
    Result r = exec(m_backend->createTable(def));
    if (!r.status.ok())
        return r.status;
    for (const QString &sql : m_backend->createIndexes(def)) {
        r = exec(sql);
        if (!r.status.ok())
            return r.status;
    }
    return {};
}

// Runs in a transaction of its own, so it fails if the caller already has one open. On the early
// returns the destructor of t rolls back.
Status Database::emptyFile(const FileDef &def) {
    if (!m_open)
        return {Condition::NotOpen, 0, QStringLiteral("the data file is not open")};
    Transaction t(*this);
    if (!t.started())
        return t.status();
    Result r = exec(m_backend->tableExists(), {def.table});
    if (!r.status.ok())
        return r.status;
    if (r.rows.isEmpty())
        return {Condition::NoFile, 0, def.physicalName + u" does not exist"_s};
    r = exec(Sql::removeAll(def));
    if (!r.status.ok())
        return r.status;
    noteWrite();
    return t.commit();
}

Status Database::rebuildKeys(const FileDef &def) {
    Status s = m_backend->dropKeys(*this, def);
    if (!s.ok())
        return s;
    for (const QString &sql : m_backend->createIndexes(def)) {
        s = exec(sql).status;
        if (!s.ok())
            return s;
    }
    // Both notes are dropped, so the next checkFile() looks at the new keys and the pages instead
    // of trusting the earlier result.
    m_sound.remove(def.table);
    m_checked.remove(def.table);
    return {};
}

Status Database::setLockWait(int milliseconds) {
    return exec(m_backend->lockWait(milliseconds)).status;
}

// Opens one read transaction for a run of reads where the backend would otherwise lock for each
// statement. Calls nest and only the outermost starts it. The count rises even when nothing is
// held, so each call needs its releaseReads().
void Database::holdReads() {
    if (m_readHolds++ > 0 || m_inTransaction || !m_open || !m_backend->lockPerStatement())
        return;
    // run() and not exec(): exec() counts as a write and calls dropReads(), which would end the
    // hold before the version query below.
    m_readsHeld = run(m_backend->beginRead(), {}, false).status.ok();
    // Read inside the transaction, the version is that of what its reads see.
    const Result version = m_readsHeld ? run(m_backend->dataVersion(), {}, false) : Result();
    const qint64 now = version.status.ok() && !version.rows.isEmpty()
                           ? version.rows.first().value(0).toLongLong()
                           : -1;
    // A new epoch tells that the data may have changed since the last hold. With version 12 noted,
    // reading 12 keeps the epoch and 13 moves it on; an unknown version, -1, moves it on even if
    // the last was -1 too.
    if (now < 0 || now != m_readsVersion)
        ++m_readsEpoch;
    m_readsVersion = now;
}

// The hold may be gone already, as exec() and begin() drop it; the count must still come down, and
// dropReads() then does nothing.
void Database::releaseReads() {
    Q_ASSERT(m_readHolds > 0);
    if (--m_readHolds == 0)
        dropReads();
}

// Leaves m_readHolds alone. After a drop in the middle, reads go on without a hold until the count
// is back at zero and holdReads() is called again.
void Database::dropReads() {
    if (!m_readsHeld)
        return;
    m_readsHeld = false;
    // The rows read ahead stay: nothing was written.
    run(m_backend->rollback(), {}, false);
}

Status Database::begin() {
    // A held read is itself an open transaction, and SQLite does not start one inside another.
    dropReads();
    if (m_inTransaction)
        return {Condition::DriverError, 0, QStringLiteral("a transaction is already open")};
    if (!m_open)
        return {Condition::NotOpen, 0, QStringLiteral("the data file is not open")};
    Status s = m_backend->begin(*this);
    if (!s.ok()) {
        // Another station kept the data past the two-second time-out.
        if (s.condition == Condition::RecordHeld)
            s.condition = Condition::FileLocked;
        return s;
    }
    m_inTransaction = true;
    return {};
}

Status Database::commit() {
    if (!m_inTransaction)
        return {Condition::DriverError, 0, QStringLiteral("no transaction is open")};
    Result r = exec(m_backend->commit());
    // If the commit fails, m_inTransaction stays set, so rollback() still has a transaction to
    // undo.
    if (r.status.ok()) {
        m_inTransaction = false;
        m_checkedInTransaction.clear();
    }
    return r.status;
}

// Outside a transaction there is none to lose, and the answer is Ok.
Status Database::lostTransaction() const {
    return m_inTransaction && m_backend ? m_backend->lostTransaction() : Status{};
}

Status Database::writeBehindFailure() const {
    return m_backend ? m_backend->writeBehindFailure() : Status{};
}

void Database::rollback() {
    if (!m_inTransaction)
        return;
    exec(m_backend->rollback());
    m_inTransaction = false;
    // Their stored versions may belong to a catalog that was just undone, so the next checkFile()
    // checks these tables whole.
    for (const QString &table : std::as_const(m_checkedInTransaction))
        m_checked.remove(table);
    m_checkedInTransaction.clear();
}

// Starts the transaction at once; callers must ask started() before they write. If begin() failed
// because another transaction was open, m_open stays false and this object's destructor leaves
// that other one alone.
Transaction::Transaction(Database &db)
    : m_db(db)
    , m_status(db.begin())
    , m_open(m_status.ok()) {}

Transaction::~Transaction() {
    rollback();
}

// After a failed commit m_open stays true, so the destructor rolls back. After a good one the
// destructor has nothing to do.
Status Transaction::commit() {
    if (!m_open)
        return {Condition::DriverError, 0, QStringLiteral("no transaction is open")};
    const Status s = m_db.commit();
    if (s.ok())
        m_open = false;
    return s;
}

// Can be called early and again by the destructor; the second call does nothing.
void Transaction::rollback() {
    if (m_open)
        m_db.rollback();
    m_open = false;
}

} // namespace vtrgl
