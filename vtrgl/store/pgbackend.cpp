// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/pgbackend.h"

#include "vtrgl/store/database.h"
#include "vtrgl/store/pgdialect.h"
#include "vtrgl/store/sqldialect.h"

#include <QThread>
#include <QtEndian>
#include <libpq-fe.h>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {
// 'VTRA': the first half of every advisory lock key of this program.
constexpr qint32 lockClass = 0x56545241;
// 'VTRF': the first half of the key of a first run's hold, beside the station's.
constexpr qint32 firstRunClass = 0x56545246;
// The server's type numbers of the values the store reads.
constexpr Oid boolType = 16, byteaType = 17, int8Type = 20, int2Type = 21, int4Type = 23;

// Takes the place of libpq's default notice processor, which prints the server's notices to
// stderr. Errors do not come this way; they are read from the results.
void ignoreNotice(void *, const char *) {}

// Turns the server's five-character SQLSTATE into the condition callers act on. A state not
// listed, or the empty one of a failure that carries none, is a DriverError; statusOf() keeps the
// state itself at the head of the driver message.
Condition conditionOf(const QByteArray &state) {
    if (state == "23505")
        return Condition::DuplicateKey;
    // A lock not granted within the lock wait, a deadlock, a conflicting snapshot.
    if (state == "55P03" || state == "40P01" || state == "40001" || state == "57014")
        return Condition::RecordHeld;
    // A missing privilege, a read-only transaction and a refused login come to the same for the
    // caller.
    if (state == "42501" || state == "25006" || state == "28000" || state == "28P01")
        return Condition::AccessDenied;
    // The state for a corrupted index, and the condition damagedKeys() looks for.
    if (state == "XX002")
        return Condition::KeysDamaged;
    return Condition::DriverError;
}

// One prepared statement with its bound values and its current result. The first step() runs it
// and takes the whole result, later steps only move m_row, and reset() drops the result so that
// the next step() runs it again with the values bound by then. The server knows the name m_name on
// one connection only; m_connection tells when it has to be prepared again on a newer one.
class PgStatement final : public Statement {
public:
    // The kind of statement is found once, from the SQL as given to prepare() and not from the
    // numbered text sent to the server. All parameters start as null, so one that is not bound
    // goes out as NULL.
    PgStatement(PgBackend &backend, QByteArray name, QByteArray text, int parameters,
                const QString &sql)
        : m_backend(backend)
        , m_name(std::move(name))
        , m_text(std::move(text))
        , m_connection(backend.connectionNumber())
        , m_rollback(sql == PgSql::rollback())
        , m_commit(sql == PgSql::commit())
        , m_values(size_t(parameters))
        , m_null(size_t(parameters), true)
        , m_formats(size_t(parameters), 0)
        , m_guarded(PgSql::changes(sql))
        , m_addsOrNothing(PgSql::addsOrNothing(sql)) {}
    // Only the connection that prepared the statement knows its name, so nothing is sent once a
    // newer one has taken over. The writes sent behind are settled first because PQexec does not
    // run in pipeline mode.
    ~PgStatement() override {
        reset();
        pg_conn *conn = m_backend.session().handle();
        if (conn && m_connection == m_backend.connectionNumber()) {
            m_backend.session().settle();
            PQclear(PQexec(conn, PgSql::deallocate(m_name).constData()));
        }
    }

    // Indexes count from 1, the vectors from 0. The earlier bytes stay in m_values; the flag alone
    // makes parameters() pass a null pointer.
    void bindNull(int index) override { m_null[size_t(index - 1)] = true; }
    // Numbers travel as decimal text (format 0) for the server to parse as the parameter's type.
    // Byte arrays go as binary (format 1) and so need no escaping.
    void bindInteger(int index, qint64 value) override { set(index, QByteArray::number(value), 0); }
    void bindText(int index, const QByteArray &utf8) override { set(index, utf8, 0); }
    void bindBytes(int index, const QByteArray &bytes) override { set(index, bytes, 1); }

    // m_row starts at -1, so a result of two rows gives Row, Row, Done, and one without rows is
    // Done at once. A failed run leaves m_result null, so another step() tries the statement
    // again.
    Step step() override {
        if (!m_result && !run())
            return Step::Failed;
        return ++m_row < m_rows ? Step::Row : Step::Done;
    }
    int columns() const override { return int(m_types.size()); }
    bool isNull(int c) const override { return PQgetisnull(m_result, m_row, c) != 0; }
    // Statements ask for binary results, so integers arrive in network byte order at their type's
    // width: the bytes 00 00 01 00 in an int4 column read as 256. A column of another type is
    // parsed as digits and gives 0 when it holds none.
    qint64 integer(int c) const override {
        // A NULL has no bytes, which no binary integer has.
        const int length = PQgetlength(m_result, m_row, c);
        const char *data = PQgetvalue(m_result, m_row, c);
        switch (m_types[size_t(c)]) {
        case int8Type:
            return length == 8 ? qFromBigEndian<qint64>(data) : 0;
        case int4Type:
            return length == 4 ? qFromBigEndian<qint32>(data) : 0;
        case int2Type:
            return length == 2 ? qFromBigEndian<qint16>(data) : 0;
        case boolType:
            return length == 1 && data[0] != 0;
        default:
            return QByteArrayView(data, length).toLongLong();
        }
    }
    // A view into the libpq result, gone with the next reset(); whoever keeps the bytes has to
    // copy them, as value() does. A NULL gives an empty view, so isNull() is needed to tell it
    // from an empty value.
    QByteArrayView bytes(int c) const override {
        return {PQgetvalue(m_result, m_row, c), PQgetlength(m_result, m_row, c)};
    }
    // A boolean comes out as the number 0 or 1, and a type not named here is taken as UTF-8 text.
    QVariant value(int c) const override {
        if (PQgetisnull(m_result, m_row, c))
            return {};
        switch (m_types[size_t(c)]) {
        case int8Type:
        case int4Type:
        case int2Type:
        case boolType:
            return integer(c);
        case byteaType:
            return bytes(c).toByteArray();
        default:
            return QString::fromUtf8(bytes(c));
        }
    }
    qint64 changes() const override { return m_changes; }
    qint64 insertedId() const override { return m_insertedId; }

    // Queues the statement without waiting for its answer, which takeBehind() judges later. True
    // says only that it was sent. A rollback, a statement outside a transaction and one after a
    // failed write behind run at once instead; false then comes with their outcome in `status`.
    // Statement::run() is named in full because the private run() below hides it.
    bool runBehind(Status &status) override {
        PgSession &session = m_backend.session();
        if (m_rollback || !session.inTransaction() || !session.behindFailure().ok()) {
            status = Statement::run();
            return false;
        }
        // What the late answer must show: an add its row, a guarded change at least one record,
        // the rest plain success. The add is asked about first, so that its missing row is
        // reported as a duplicate and not as a change by another station.
        const PgSession::Expect expect = m_addsOrNothing ? PgSession::Expect::Row
                                         : m_guarded     ? PgSession::Expect::Changes
                                                         : PgSession::Expect::Success;
        const bool sent = m_backend.onConnection(m_error, [&] {
            if (m_connection != m_backend.connectionNumber() && !prepareAgain())
                return false;
            const Parameters p = parameters();
            if (session.sendBehind(m_name.constData(), int(p.values.size()), p.values.data(),
                                   p.lengths.data(), m_formats.data(), expect))
                return true;
            m_error = session.statusOf(nullptr);
            return false;
        });
        // The count is not known before the answer comes, so changes() gives 0 after a write sent
        // behind.
        m_changes = 0;
        status = sent ? Status{} : m_error;
        return sent;
    }
    Status error() const override { return m_error; }
    // Only the result goes: the bound values, m_changes and m_insertedId stay readable. PQclear
    // accepts null, so a second reset does nothing.
    void reset() override {
        PQclear(m_result);
        m_result = nullptr;
        m_row = -1;
        m_rows = 0;
        m_types.clear();
    }

private:
    void set(int index, QByteArray value, int format) {
        const auto i = size_t(index - 1);
        m_values[i] = std::move(value);
        m_null[i] = false;
        m_formats[i] = format;
    }

    // A statement that meets a lost connection outside a transaction runs once more, on a new
    // one; inside one it fails, and so does the rest of the transaction until its rollback.
    bool run() {
        // Asked before onConnection(), whose ready() refuses statements while a lost transaction
        // stands and would refuse its rollback as well. No result is made here; with m_rows at 0,
        // step() answers Done.
        if (m_rollback && !m_backend.lostTransaction().ok()) {
            // The server rolled the transaction back when it lost the connection.
            m_backend.endLostTransaction();
            m_changes = 0;
            return true;
        }
        // m_error is also the status onConnection() judges. Whatever fails inside must be written
        // there before false is returned, or a lost connection would not be recognised and the
        // statement not repeated.
        return m_backend.onConnection(m_error, [this] {
            return (m_connection == m_backend.connectionNumber() || prepareAgain()) && execute();
        });
    }

    // Prepares the same text under the same name on the current connection, leaving the parameter
    // types to the server. m_connection moves only on success, so after a failure the next run
    // tries again.
    bool prepareAgain() {
        m_backend.session().settle();
        pg_result *r = PQprepare(m_backend.session().handle(), m_name.constData(),
                                 m_text.constData(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (ok)
            m_connection = m_backend.connectionNumber();
        else
            m_error = m_backend.session().statusOf(r);
        PQclear(r);
        return ok;
    }

    // Runs the statement and waits for its answer. A false return leaves the reason in m_error and
    // no result behind. Inside a transaction, a guarded change goes through a savepoint and
    // anything else runs plainly.
    bool execute() {
        pg_conn *conn = m_backend.session().handle();
        if (!conn) {
            m_error = {Condition::NotOpen, 0, QStringLiteral("the data file is not open")};
            return false;
        }
        PgSession &session = m_backend.session();
        // A write sent behind that failed spoils the transaction: nothing in it may succeed
        // after, but its rollback. Neither goes with the writes: the server skips a rollback
        // after a failed one, and would commit after one that changed nothing.
        const bool inTransaction = session.inTransaction();
        if (m_rollback || m_commit)
            session.settle();
        if (!m_rollback && inTransaction && !session.behindFailure().ok()) {
            m_error = session.behindFailure();
            return false;
        }
        // A failed statement spoils the whole transaction on the server; a change inside one
        // (a duplicate key the caller goes on from) is undone alone. An add meets a duplicate
        // without failing, so it needs no guard.
        const bool guarded =
            m_guarded && inTransaction && PQtransactionStatus(conn) != PQTRANS_INERROR;
        const Parameters p = parameters();
        m_result =
            guarded ? session.execInSavepoint(m_name.constData(), int(p.values.size()),
                                              p.values.data(), p.lengths.data(), m_formats.data())
                    : session.execPrepared(m_name.constData(), int(p.values.size()),
                                           p.values.data(), p.lengths.data(), m_formats.data());
        // The answers of writes sent behind may have come in with this very statement's, so a
        // failure among them can show only now. The statement's own result is then dropped even if
        // it succeeded.
        if (inTransaction && !m_rollback && !session.behindFailure().ok()) {
            m_error = session.behindFailure();
            reset();
            return false;
        }
        // A null result, when no answer came at all, has the status of a fatal error and takes the
        // failure path below.
        const ExecStatusType status = PQresultStatus(m_result);
        m_row = -1;
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            // The count comes as text: "3" after an update of three records, and empty for a
            // command that counts nothing, which reads as 0.
            m_changes = QByteArrayView(PQcmdTuples(m_result)).toLongLong();
            // Read once for every row the statement returns.
            m_rows = PQntuples(m_result);
            m_types.resize(size_t(PQnfields(m_result)));
            for (size_t c = 0; c < m_types.size(); ++c)
                m_types[c] = PQftype(m_result, int(c));
            if (m_addsOrNothing) {
                // It returns the rid it took, or nothing when a unique key held the values.
                if (m_rows == 0) {
                    m_error = {Condition::DuplicateKey, 0,
                               u"23505: the record would duplicate a unique key"_s};
                    reset();
                    return false;
                }
                // integer() reads from the current row, so the first row is made current for this
                // one read. Going back to -1 lets step() still deliver it.
                m_row = 0;
                m_insertedId = integer(0);
                m_row = -1;
            }
            return true;
        }
        m_error = m_backend.session().statusOf(m_result);
        reset();
        return false;
    }

    // Pointers into m_values, good until the next bind. libpq copies the values into its own
    // buffer as it sends, so a write sent behind does not need them afterwards.
    struct Parameters {
        std::vector<const char *> values;
        std::vector<int> lengths;
    };
    Parameters parameters() const {
        Parameters p{std::vector<const char *>(m_values.size()), std::vector<int>(m_values.size())};
        for (size_t i = 0; i < m_values.size(); ++i) {
            // An empty value still has a non-null pointer and arrives as empty, not as NULL. The
            // lengths count for binary values only; text ends at the zero byte that closes a
            // QByteArray.
            p.values[i] = m_null[i] ? nullptr : m_values[i].constData();
            p.lengths[i] = int(m_values[i].size());
        }
        return p;
    }

    PgBackend &m_backend;
    QByteArray m_name;
    QByteArray m_text;
    quint64 m_connection; // the connection it was prepared on
    bool m_rollback;
    bool m_commit;
    std::vector<QByteArray> m_values;
    std::vector<bool> m_null;
    std::vector<int> m_formats;
    // A change that runs in a savepoint when a transaction is open, so that its failure is undone
    // alone.
    bool m_guarded;
    // An add that answers a duplicate key with no row instead of an error.
    bool m_addsOrNothing;
    pg_result *m_result = nullptr;
    int m_row = -1;
    int m_rows = 0;
    std::vector<Oid> m_types; // of the result's columns
    qint64 m_changes = 0;
    qint64 m_insertedId = 0;
    Status m_error;
};

// A stable key for the schema's name, the same on every station.
qint32 keyOf(const QByteArray &schema) {
    // FNV-1a over the name's bytes, because qHash() may be seeded differently in each process. The
    // lowest bit is cleared to leave lockKey() two keys for each schema: a hash of 0x2B gives 0x2A
    // here, and 0x2B when lockKey() sets the bit.
    quint32 hash = 2166136261u;
    for (const char c : schema)
        hash = (hash ^ quint8(c)) * 16777619u;
    return qint32(hash & ~1u);
}
} // namespace

PgSession::~PgSession() {
    disconnect();
}

// Connects and sets the session up: the schema's key, a lock wait of two seconds, the connection
// settings. Each step runs only if the one before it succeeded, and a failure closes the
// connection again, so the session is either fully set up or has none.
Status PgSession::connect(const ServerFile::Parameters &parameters) {
    disconnect();
    std::vector<const char *> keywords, values;
    bool timeout = false, name = false;
    for (const auto &[keyword, value] : parameters) {
        keywords.push_back(keyword.constData());
        values.push_back(value.constData());
        timeout = timeout || keyword == "connect_timeout";
        name = name || keyword == "application_name";
    }
    // A server that does not answer must not hang the start.
    if (!timeout) {
        keywords.push_back("connect_timeout");
        values.push_back("10");
    }
    if (!name) {
        keywords.push_back("application_name");
        values.push_back("vantorra");
    }
    // libpq finds the end of the lists by a null keyword.
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // A refused connection still gives an object, from which the reason is read; null means that
    // memory ran out.
    m_conn = PQconnectdbParams(keywords.data(), values.data(), 0);
    // Asked before a failed connection is closed, since the answer goes with it.
    m_passwordNeeded = m_conn && PQconnectionNeedsPassword(m_conn);
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        const Status s{
            Condition::DriverError, 0,
            u"cannot reach the database server: "_s +
                QString::fromUtf8(m_conn ? PQerrorMessage(m_conn) : "out of memory").trimmed()};
        disconnect();
        return s;
    }
    PQsetNoticeProcessor(m_conn, ignoreNotice, nullptr);
    // A null schema is refused now, before a table has to be created with no place to go. The name
    // also decides the lock keys: stations that arrive at the same schema name get the same ones
    // and so exclude each other.
    pg_result *r = PQexec(m_conn, PgSql::currentSchema().toUtf8().constData());
    const bool ok =
        PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0);
    if (ok)
        m_schemaKey = keyOf(PQgetvalue(r, 0, 0));
    Status s = ok ? Status{}
                  : Status{Condition::DriverError, 0,
                           u"the database server gives no schema to keep the records in"_s};
    PQclear(r);
    if (s.ok())
        s = command(PgSql::lockWait(2000).toUtf8().constData());
    if (s.ok())
        s = command(PgSql::connectionSettings());
    if (s.ok())
        return s;
    disconnect();
    return s;
}

// Splits a connection string into the options that have a value; libpq lists the others too, and
// they are skipped. An empty list means failure, with the reason in `error`. What libpq allocated
// goes back through its own free functions.
ServerFile::Parameters PgSession::parse(const QByteArray &conninfo, QString &error) {
    char *message = nullptr;
    PQconninfoOption *options = PQconninfoParse(conninfo.constData(), &message);
    ServerFile::Parameters parameters;
    if (!options) {
        error = message ? QString::fromUtf8(message).trimmed() : u"out of memory"_s;
        PQfreemem(message);
        return parameters;
    }
    for (const PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val && *o->val)
            parameters.append({QByteArray(o->keyword), QByteArray(o->val)});
    PQconninfoFree(options);
    if (parameters.isEmpty())
        error = u"the connection names no server or database"_s;
    return parameters;
}

// Writes still waiting for an answer are forgotten, as the server rolls back the transaction of a
// connection that ends. m_behindFailure stays, for beginWriting() to clear.
void PgSession::disconnect() {
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
    m_behind.clear();
}

// False also when there is no connection at all, which ready() asks about separately. libpq
// notices a closed connection only when it uses it, so false does not promise that the next
// statement gets through.
bool PgSession::lost() const {
    return m_conn && PQstatus(m_conn) == CONNECTION_BAD;
}

// Builds a status whose message starts with the state, as in "23505: duplicate key value ...".
// Without a result, or without a message in it, the connection's last error is used. Call it
// before PQclear(), because the state and the message are read out of the result.
Status PgSession::statusOf(const pg_result *result) const {
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // The driver finds a closed connection without a state from the server.
    if (!state && lost())
        state = "08006";
    // The server's own sentence, without its severity and context lines.
    const char *message = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (!message || !*message)
        message = m_conn ? PQerrorMessage(m_conn) : "no connection";
    return {conditionOf(state), 0,
            (state ? QString::fromLatin1(state) + u": "_s : QString()) +
                QString::fromUtf8(message).simplified()};
}

// For commands whose rows nobody needs. A failure among the writes settled first goes to
// m_behindFailure and not into the status returned here.
Status PgSession::command(const char *sql) {
    settle();
    ++m_exchanges;
    pg_result *r = PQexec(m_conn, sql);
    const ExecStatusType status = PQresultStatus(r);
    const Status s =
        status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? Status{} : statusOf(r);
    PQclear(r);
    return s;
}

// Gives binary results, which PgStatement::integer() counts on. The caller clears the result; it
// is null when no answer came.
pg_result *PgSession::execPrepared(const char *name, int count, const char *const *values,
                                   const int *lengths, const int *formats) {
    if (m_behind.empty()) {
        ++m_exchanges;
        return PQexecPrepared(m_conn, name, count, values, lengths, formats, 1);
    }
    // The answers of the writes sent behind come in the same exchange.
    std::vector<pg_result *> results = exchange(
        [&] { return PQsendQueryPrepared(m_conn, name, count, values, lengths, formats, 1) == 1; },
        1);
    return results.empty() ? nullptr : results.front();
}

// Pipeline mode stays open between calls for as long as m_behind holds something. The first write
// therefore opens it, and closes it again if it cannot be sent; when a later one fails, it stays
// open for the answers still due. The entries keep the order of sending, because the answers come
// in that order.
bool PgSession::sendBehind(const char *name, int count, const char *const *values,
                           const int *lengths, const int *formats, Expect expect) {
    if (!m_conn || (m_behind.empty() && !PQenterPipelineMode(m_conn)))
        return false;
    if (PQsendQueryPrepared(m_conn, name, count, values, lengths, formats, 1) != 1) {
        if (m_behind.empty())
            PQexitPipelineMode(m_conn);
        return false;
    }
    m_behind.push_back(expect);
    return true;
}

// Waits for the answers of all writes sent behind, adding nothing to the pipeline but the sync. It
// costs no round trip when none are waiting. Calls such as PQexec and PQprepare need it first, as
// they fail in pipeline mode.
void PgSession::settle() {
    if (!m_behind.empty())
        static_cast<void>(exchange([] { return true; }, 0));
}

// Writes are sent behind only inside a transaction, so one that waits is proof enough. A failed
// transaction counts too, since it stays open until its rollback.
bool PgSession::inTransaction() const {
    return m_conn && (!m_behind.empty() || PQtransactionStatus(m_conn) != PQTRANS_IDLE);
}

// Judges one late answer and clears it. Two outcomes the server calls a success are failures here:
// an add without a row, and a change whose count is 0. The first failure alone is kept, since
// later ones often only follow from it.
void PgSession::takeBehind(pg_result *result, Expect expect) {
    const ExecStatusType status = PQresultStatus(result);
    Status failed;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        failed = statusOf(result);
    else if (expect == Expect::Row && PQntuples(result) == 0)
        failed = {Condition::DuplicateKey, 0, u"23505: the record would duplicate a unique key"_s};
    else if (expect == Expect::Changes && QByteArrayView(PQcmdTuples(result)).toLongLong() == 0)
        failed = {Condition::ChangedByOther, 0, u"a record written was changed meanwhile"_s};
    PQclear(result);
    // A lost connection cuts the transaction off on its own.
    if (!failed.ok() && m_behindFailure.ok() && !connectionLost(failed))
        m_behindFailure = failed;
}

// Sent through PQsendQueryParams even without parameters, because PQsendQuery is not allowed in
// pipeline mode.
bool PgSession::sendCommand(const char *sql) {
    return PQsendQueryParams(m_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
}

// One round trip in pipeline mode: `send` queues its statements after the writes already waiting,
// the sync ends the batch, and the answers come in the order of sending. The caller owns the
// returned results and must check how many there are, as a failed send or a dead connection gives
// fewer than `statements`.
std::vector<pg_result *> PgSession::exchange(const std::function<bool()> &send, size_t statements) {
    ++m_exchanges;
    std::vector<pg_result *> results;
    // The writes sent behind are answered first, in the pipeline they opened.
    const std::vector<Expect> behind = std::exchange(m_behind, {});
    size_t answered = 0;
    if (!m_conn || (behind.empty() && !PQenterPipelineMode(m_conn)))
        return results;
    send();
    // Whatever was queued before a failed send is still answered up to the sync.
    if (PQpipelineSync(m_conn)) {
        // One result per statement, each followed by a null, then the sync's; a second null in
        // a row means the connection has nothing more to give.
        for (bool gap = false;;) {
            pg_result *r = PQgetResult(m_conn);
            if (!r) {
                if (gap)
                    break;
                gap = true;
                continue;
            }
            gap = false;
            if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            // With two writes waiting and a guarded change sent, the first two answers go to
            // takeBehind() and the next three are returned. Anything beyond that is cleared.
            if (answered < behind.size())
                takeBehind(r, behind[answered++]);
            else if (results.size() < statements)
                results.push_back(r);
            else
                PQclear(r);
        }
    }
    // Leaving the mode fails while results are still unread.
    if (!PQexitPipelineMode(m_conn)) {
        // Never leave the connection unable to run the next statement on its own.
        while (pg_result *r = PQgetResult(m_conn))
            PQclear(r);
        PQexitPipelineMode(m_conn);
    }
    return results;
}

// Savepoint, statement and release share one round trip, so a change that succeeds waits no longer
// than an unguarded one. After a failure the server skips the release, and a second round trip
// goes back to the savepoint, from which the transaction can go on.
pg_result *PgSession::execInSavepoint(const char *name, int count, const char *const *values,
                                      const int *lengths, const int *formats) {
    std::vector<pg_result *> results = exchange(
        [&] {
            return sendCommand(PgSql::savepoint()) &&
                   PQsendQueryPrepared(m_conn, name, count, values, lengths, formats, 1) &&
                   sendCommand(PgSql::releaseSavepoint());
        },
        3);
    const auto ok = [](const pg_result *r) {
        const ExecStatusType s = PQresultStatus(r);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    };
    // The results are the savepoint, the statement and the release, in that order. A duplicate key
    // leaves the savepoint good and result 1 failed, with result 2 merely skipped.
    const bool saved = !results.empty() && ok(results[0]);
    // A savepoint that failed explains why the statement never ran.
    const size_t answer = saved ? 1 : 0;
    pg_result *result = answer < results.size() ? results[answer] : nullptr;
    for (size_t i = 0; i < results.size(); ++i)
        if (i != answer)
            PQclear(results[i]);
    // A missing answer counts as failed too. The outcome of going back is not looked at, and the
    // result keeps its own error, so the caller still reads why the statement failed.
    if (saved && !ok(result))
        command(PgSql::rollbackToSavepoint());
    return result;
}

// Begins a transaction and waits for the writer's turn in the same round trip. It returns ok only
// when both succeeded.
Status PgSession::beginWriting() {
    settle();
    // Cleared after settle(), which may still record a failure that belongs to the transaction
    // before.
    m_behindFailure = {};
    int parameters = 0;
    const QByteArray begin = PgSql::begin().toUtf8();
    const QByteArray lock = PgSql::numbered(PgSql::writerLock(), parameters);
    const QByteArray first = QByteArray::number(lockClass);
    const QByteArray second = QByteArray::number(lockKey(Lock::Writer));
    const char *values[] = {first.constData(), second.constData()};
    std::vector<pg_result *> results = exchange(
        [&] {
            return sendCommand(begin.constData()) &&
                   PQsendQueryParams(m_conn, lock.constData(), 2, nullptr, values, nullptr, nullptr,
                                     0);
        },
        2);
    // Both answers are needed, the begin's and the lock's; fewer mean that the exchange broke off.
    Status s = results.size() == 2 ? Status{} : statusOf(nullptr);
    for (pg_result *r : results) {
        const ExecStatusType status = PQresultStatus(r);
        if (s.ok() && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            s = statusOf(r);
        PQclear(r);
    }
    // When the lock wait runs out, the begin has already succeeded. Without this rollback the
    // session would stay in a failed transaction that nobody knows to end.
    if (!s.ok() && m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        command(PgSql::rollback().toUtf8().constData());
    return s;
}

// keyOf() left the lowest bit clear, so the even key is the writer's and the odd one serves the
// other locks. The first run's lock shares the odd key and differs in the first half that
// stationLockCall() chooses.
qint32 PgSession::lockKey(Lock lock) const {
    return m_schemaKey | (lock == Lock::Writer ? 0 : 1);
}

// Runs a lock or unlock query that answers with one boolean. Results are asked for as text here,
// so true arrives as the letter t. An ok status with `answer` false means that the server replied
// but did not do it.
Status PgSession::stationLockCall(const QString &sql, bool &answer, Lock lock) {
    settle();
    const QByteArray first = QByteArray::number(lock == Lock::FirstRun ? firstRunClass : lockClass);
    const QByteArray second = QByteArray::number(lockKey(lock));
    const char *values[] = {first.constData(), second.constData()};
    pg_result *r =
        PQexecParams(m_conn, sql.toUtf8().constData(), 2, nullptr, values, nullptr, nullptr, 0);
    const Status s = PQresultStatus(r) == PGRES_TUPLES_OK ? Status{} : statusOf(r);
    answer = s.ok() && PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 't';
    PQclear(r);
    return s;
}

Status PgSession::tryStationLock(bool exclusive, bool &got, Lock lock) {
    return stationLockCall(PgSql::stationLock(exclusive), got, lock);
}

// Only a failed query is reported; whether there was a lock to release is not passed on.
Status PgSession::releaseStationLock(bool exclusive, Lock lock) {
    bool released = false;
    return stationLockCall(PgSql::stationUnlock(exclusive), released, lock);
}

PgBackend::PgBackend(const ServerFile::Parameters &parameters, const QString &description)
    : m_parameters(parameters)
    , m_description(description) {}

PgBackend::~PgBackend() {
    disconnect();
}

// Starts afresh: a lost transaction and what was learned about the keys are forgotten, which
// reconnect() does not do. The number moves even when connecting fails, so statements of an
// earlier connection do not pass as prepared on this one.
Status PgBackend::connect() {
    m_keyCheck = -1;
    m_keyShapes.clear();
    m_cut = {};
    const Status s = m_session.connect(m_parameters);
    m_open = s.ok();
    ++m_connectionNumber;
    return s;
}

void PgBackend::disconnect() {
    m_session.disconnect();
    m_open = false;
}

// Makes up to five attempts with 0 + 250 + 500 + 1000 + 2000 ms of pauses, 3.75 seconds in all,
// besides the time the attempts take themselves. The calling thread is blocked meanwhile.
Status PgBackend::reconnect() {
    // A server that restarts refuses connections for a moment.
    constexpr int pauses[] = {0, 250, 500, 1000, 2000};
    Status s;
    for (const int pause : pauses) {
        QThread::msleep(pause);
        s = m_session.connect(m_parameters);
        if (s.ok())
            break;
    }
    if (!s.ok()) {
        // Still the lost connection, to whoever reads the condition.
        if (s.condition == Condition::DriverError && !connectionLost(s))
            s.driverMessage.prepend(u"08001: "_s);
        return s;
    }
    // Moved before the callback, so that whatever it runs is already counted to the new
    // connection.
    ++m_connectionNumber;
    if (m_reconnected)
        m_reconnected();
    return {};
}

// The lost transaction is asked about first. Connecting again at that point would let the
// remaining statements of the transaction run on their own, each committed by itself without those
// before it.
Status PgBackend::ready() {
    if (!m_cut.ok())
        return m_cut;
    if (!m_open)
        return {Condition::NotOpen, 0, QStringLiteral("the data file is not open")};
    if (m_session.connected() && !m_session.lost())
        return {};
    return reconnect();
}

// Runs `attempt` on a working connection, at most twice. The second time comes only after a
// connection lost outside a transaction; inside one the earlier statements are gone, and repeating
// the last would write just a part. `attempt` has to leave its failure in `status`, which decides
// about the repeat.
bool PgBackend::onConnection(Status &status, const std::function<bool()> &attempt) {
    for (bool again = true;; again = false) {
        status = ready();
        if (!status.ok())
            return false;
        // Read before the attempt, because a dead connection can no longer tell whether a
        // transaction was open.
        const bool inTransaction = PQtransactionStatus(m_session.handle()) != PQTRANS_IDLE;
        if (attempt())
            return true;
        noteFailure(status, inTransaction);
        if (!connectionLost(status) || inTransaction || !again)
            return false;
    }
}

void PgBackend::noteFailure(const Status &failed, bool inTransaction) {
    if (!connectionLost(failed))
        return;
    // What the dead connection held (its statements, its locks) went with it.
    m_session.disconnect();
    // From here ready() refuses further statements with this same reason until the rollback ends
    // the lost transaction.
    if (inTransaction)
        m_cut = failed;
}

std::unique_ptr<Statement> PgBackend::prepare(const QString &sql, Status &status) {
    int parameters = 0;
    QByteArray text = PgSql::numbered(sql, parameters);
    // The numbers rise, so each statement has a name of its own and can be prepared under it again
    // on a later connection.
    QByteArray name = "vtr" + QByteArray::number(++m_nextStatement);
    // The rollback of a transaction lost with its connection runs nothing on the server.
    if (!m_cut.ok() && sql == PgSql::rollback())
        return std::make_unique<PgStatement>(*this, std::move(name), std::move(text), parameters,
                                             sql);
    const bool prepared = onConnection(status, [&] {
        m_session.settle();
        pg_result *r =
            PQprepare(m_session.handle(), name.constData(), text.constData(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok)
            status = m_session.statusOf(r);
        PQclear(r);
        return ok;
    });
    if (!prepared)
        return nullptr;
    // Built after the preparing, so that it takes the number of the connection that succeeded,
    // even when that one was opened on the second attempt.
    return std::make_unique<PgStatement>(*this, std::move(name), std::move(text), parameters, sql);
}

// Only reads. `applicationId` stays 0 where the table of marks is missing, so the caller can tell
// a schema that holds objects but no mark from one that is marked.
Status PgBackend::readMark(Database &db, int &applicationId, int &objects) {
    applicationId = 0;
    Database::Result r = db.exec(PgSql::objectCount());
    if (!r.status.ok())
        return r.status;
    objects = r.rows.value(0).value(0).toInt();
    // Asked first because reading a missing table is an error, which would spoil a transaction
    // around this call.
    r = db.exec(PgSql::tableExists(), {u"vtr_meta"_s});
    if (!r.status.ok() || r.rows.isEmpty())
        return r.status;
    r = db.exec(PgSql::readMark());
    // writeMark() stores the number as decimal digits, so it is parsed from bytes here; a missing
    // row gives 0.
    applicationId = r.rows.value(0).value(0).toByteArray().toInt();
    return r.status;
}

// The mark is written last: a database without usable case-insensitive text fails earlier and is
// not marked.
Status PgBackend::writeMark(Database &db, int applicationId) {
    // Case-insensitive text comes with the server; a database that lacks it gets it here.
    Database::Result r = db.exec(PgSql::hasExtension(), {u"citext"_s});
    if (r.status.ok() && r.rows.isEmpty())
        r = db.exec(PgSql::createTextExtension());
    if (!r.status.ok())
        return r.status;
    // The extension's schema may be one the connection's search path leaves out.
    r = db.exec(PgSql::textExtensionReachable());
    if (!r.status.ok()) {
        r.status.driverMessage = u"case-insensitive text (citext) is not on the search path: "_s +
                                 r.status.driverMessage;
        return r.status;
    }
    return db.exec(PgSql::writeMark(), {QByteArray::number(applicationId)}).status;
}

// There is nothing to set, as the server takes the connections of many stations as it is.
Status PgBackend::share(Database &) {
    return {};
}

QString PgBackend::lockWait(int milliseconds) const {
    return PgSql::lockWait(milliseconds);
}

QString PgBackend::createTable(const FileDef &def) const {
    return PgSql::createTable(def);
}

QString PgBackend::insert(const FileDef &def) const {
    return PgSql::insert(def);
}

// Lists rid in the indexes, the form keyAsDeclared() compares with. Both must keep to it, or new
// keys would be found not as declared at the next open.
QStringList PgBackend::createIndexes(const FileDef &def) const {
    return Sql::createIndexes(def, Sql::RidInKeys::Listed);
}

QString PgBackend::createSettings() const {
    return PgSql::createSettings();
}

QString PgBackend::tableExists() const {
    return PgSql::tableExists();
}

QString PgBackend::tableColumns() const {
    return PgSql::tableColumns();
}

QString PgBackend::catalogVersions(const QStringList &tables) const {
    return PgSql::catalogVersions(tables);
}

// Sql::indexName() gives the name in quotes for use in a statement. The catalog queries bind it as
// a value, so the first and last characters are cut off.
static QString keyName(const FileDef &def, int key) {
    const QString name = Sql::indexName(def, key);
    return name.mid(1, name.size() - 2);
}

// Whether the index's flags and columns, as the catalog reads them, are the key's with the
// columns `columns`.
static bool keyShaped(const QVariantList &row, const KeyDef &k, QStringList columns) {
    // Quotes are removed on both sides and case is ignored, because the catalog quotes a name only
    // where it must.
    for (QString &c : columns)
        c.remove(u'"');
    // An index that was not found has no fields, or a null first one, and is refused before the
    // flags are compared. The second flag has to be set whatever the key declares.
    return row.size() == 4 && !row.at(0).isNull() && row.at(0).toBool() == k.unique() &&
           row.at(1).toBool() && row.at(2).toBool() == k.excludesBlank() &&
           row.at(3).toString().remove(u'"').compare(columns.join(u", "_s), Qt::CaseInsensitive) ==
               0;
}

// Gives the shape of one key, empty when the index is missing. m_shapesOf marks the table being
// gone through: key 0 or another table starts a new pass, the last key ends it. For a file with
// three keys the first call asks for the version, and for the shapes if it moved; the other two
// are answered from memory.
Status PgBackend::keyShapes(Database &db, const FileDef &def, int key, QVariantList &shape) {
    // A file's keys are checked in order each time it opens. Reading their shapes is costly on
    // the server: they are read again only when the catalog's rows of the indexes changed.
    if (key == 0 || m_shapesOf != def.table) {
        // Empty until everything is read, so that a failure on the way makes the next call start
        // over.
        m_shapesOf.clear();
        Database::Result r = db.exec(PgSql::tableKeysVersion(), {def.table});
        if (!r.status.ok())
            return r.status;
        const QString version = r.rows.value(0).value(0).toString();
        KeyShapes &known = m_keyShapes[def.table];
        // A new entry has an empty version, which must not pass as known even when the server's
        // answer is empty as well.
        if (known.version.isEmpty() || known.version != version) {
            known = {};
            r = db.exec(PgSql::tableKeyShapes(), {def.table});
            if (!r.status.ok()) {
                m_keyShapes.remove(def.table);
                return r.status;
            }
            for (const QVariantList &row : std::as_const(r.rows))
                known.shapes.insert(row.value(0).toString(), row.mid(1));
            // Stored after the shapes, so a version on record means that its shapes are complete.
            known.version = version;
        }
        m_shapesOf = def.table;
    }
    shape = m_keyShapes.value(def.table).shapes.value(keyName(def, key));
    if (key + 1 >= def.keys.size())
        m_shapesOf.clear();
    return {};
}

// Accepts a key that has its declared form and puts two cases right by itself: one declared as
// added later that is missing, and one whose index does not list rid yet. Anything else is
// KeysDamaged, and the index is left as it is.
Status PgBackend::keyAsDeclared(Database &db, const FileDef &def, int key) {
    QVariantList shape;
    const Status read = keyShapes(db, def, key, shape);
    if (!read.ok())
        return read;
    const KeyDef &k = def.keys.at(key);
    const QStringList columns = Sql::keyColumns(def, key, Sql::RidInKeys::Listed);
    if (keyShaped(shape, k, columns))
        return {};
    // Data made before such a key was declared cannot have it, so its absence is no damage.
    if (shape.isEmpty() && k.addedLater())
        return listRid(db, def, key);
    // A key made before its index listed rid is rebuilt without asking: it is sound, only
    // slower to walk.
    const QStringList earlier = Sql::keyColumns(def, key, Sql::RidInKeys::Implied);
    // Where both forms name the same columns, the comparison above has already decided.
    if (earlier != columns && keyShaped(shape, k, earlier))
        return listRid(db, def, key);
    return {Condition::KeysDamaged, 0, {}};
}

// Makes the index anew in its listed form. Inside the caller's transaction it joins that one and
// leaves the commit to the caller. Otherwise it opens its own, which any return before the commit
// rolls back.
Status PgBackend::listRid(Database &db, const FileDef &def, int key) {
    std::optional<Transaction> t;
    if (!db.inTransaction()) {
        t.emplace(db);
        if (!t->started())
            return t->status();
        // Another station starting at the same time may have done it while this one waited.
        const Database::Result r = db.exec(PgSql::keyShape(), {keyName(def, key)});
        if (!r.status.ok())
            return r.status;
        if (keyShaped(r.rows.value(0), def.keys.at(key),
                      Sql::keyColumns(def, key, Sql::RidInKeys::Listed)))
            return {};
    }
    // Dropping and creating belong in one transaction: if the index cannot be created, the
    // rollback brings the old one back.
    Status s = db.exec(PgSql::dropKey(keyName(def, key))).status;
    if (s.ok())
        s = db.exec(Sql::createIndexes(def, Sql::RidInKeys::Listed).at(key)).status;
    if (s.ok() && t)
        s = t->commit();
    return s;
}

// m_keyCheck is -1 until asked, then 0 or 1, and is kept until the next connect(). Without the
// module the answer is ok, which says only that nothing was checked.
Status PgBackend::damagedKeys(Database &db, const FileDef &def) {
    // The server checks key pages only where its checking module is installed.
    if (m_keyCheck < 0) {
        const Database::Result r = db.exec(PgSql::hasExtension(), {u"amcheck"_s});
        m_keyCheck = r.status.ok() && !r.rows.isEmpty();
    }
    if (!m_keyCheck)
        return {};
    for (int k = 0; k < def.keys.size(); ++k) {
        // The first key that fails ends the check. Only damage gets the file's name in its
        // message; another failure is passed on as it came.
        Status s = db.exec(PgSql::checkKey(), {keyName(def, k)}).status;
        if (s.condition == Condition::KeysDamaged)
            s.driverMessage =
                def.physicalName + u": damaged key pages ("_s + s.driverMessage + u')';
        if (!s.ok())
            return s;
    }
    return {};
}

// Goes by the indexes the catalog query returns for the table and not by the declared keys. It
// opens no transaction, so after a failure halfway only a rollback by the caller brings back those
// already dropped.
Status PgBackend::dropKeys(Database &db, const FileDef &def) {
    const Database::Result r = db.exec(PgSql::tableKeys(), {def.table});
    if (!r.status.ok())
        return r.status;
    for (const QVariantList &row : r.rows) {
        const Status s = db.exec(PgSql::dropKey(row.at(0).toString())).status;
        if (!s.ok())
            return s;
    }
    return {};
}

Status PgBackend::begin(Database &db) {
    // Writers take turns, as on the embedded store: whoever numbers "highest + 1" sees the
    // records of every write before it. Rows read ahead before the turn may be out of date.
    db.noteWrite();
    // noteWrite() has also ended any held reads. Their transaction would otherwise still be open,
    // and this begin would not start one of its own.
    return m_session.beginWriting();
}

// PgStatement recognises the commit and the rollback by comparing with these same texts, so they
// must be handed out unchanged.
QString PgBackend::commit() const {
    return PgSql::commit();
}

QString PgBackend::rollback() const {
    return PgSql::rollback();
}

QString PgBackend::beginRead() const {
    return PgSql::beginRead();
}

} // namespace vtrgl
