// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The store against the bare SQLite C API on the same file: key and physical walks, a first
// page, a locator, customer balances and a bulk insert. Each operation prints the store's
// median, the bare median and "ratio <operation> <store/bare>"; with a database server named
// by VTR_TEST_SERVER_FILE (a libpq connection string), also the store's median on the same
// data kept on the server against a bare libpq loop there ("ratio-server <operation> <x>"),
// measured after ANALYZE, and the first page on the server over the same page of a
// 10,000-charge set ("flat-server first-page <x>").
//   bench_store_vs_sqlite [--charges N] [--rounds R]
#include "dataset.h"

#include "vtrgl/records/records.h"
#include "vtrgl/services/custbalance.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/tests/support/fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <tuple>
#include <vector>

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace {

// A bare connection with prepared statements whose rows are read into plain strings and
// integers, as a program written straight on the C API does.
class Bare {
public:
    explicit Bare(const QString &path) {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 2000);
        // The store's page cache, so that the figures compare the layers, not the caches.
        exec("PRAGMA cache_size=-65536");
    }
    ~Bare() {
        // The connection owns every statement that prepare handed out, so callers do not finalize
        // them and must not use them after this object is gone.
        for (sqlite3_stmt *s : m_statements)
            sqlite3_finalize(s);
        sqlite3_close_v2(m_db);
    }
    sqlite3_stmt *prepare(const QString &sql) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v3(m_db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &s,
                               nullptr) != SQLITE_OK) {
            // A statement that cannot be prepared ends the run, so callers use the returned
            // pointer without a test.
            std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(m_db));
            std::exit(1);
        }
        m_statements.push_back(s);
        return s;
    }
    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

    // A buffer reused for every row, indexed by column. A value goes to text or to number by its
    // type and the other entry keeps what it had, so after a read only the last row's values are
    // meaningful. Reuse also spares an allocation for most strings.
    struct Row {
        std::vector<std::string> text;
        std::vector<sqlite3_int64> number;
    };
    // Steps `s` up to `limit` rows (all when negative), reading every column; the rows read.
    static int read(sqlite3_stmt *s, Row &row, int limit = -1) {
        const int columns = sqlite3_column_count(s);
        row.text.resize(size_t(columns));
        row.number.resize(size_t(columns));
        int rows = 0;
        // The limit is tested before the step, so a limit of 20 steps exactly 20 times and does
        // not fetch a 21st row. The default -1 never equals the count, and the loop then runs
        // until the rows end.
        while (rows != limit && sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                // Anything that is not text is read as an integer; a NULL gives 0 there.
                if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                    row.text[size_t(c)].assign(
                        reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                        size_t(sqlite3_column_bytes(s, c)));
                else
                    row.number[size_t(c)] = sqlite3_column_int64(s, c);
            }
            ++rows;
        }
        // Needed above all after an early stop: it ends the open read and sends the next call back
        // to the first row. Bound values survive it.
        sqlite3_reset(s);
        return rows;
    }
    // Binds without copying, so the string must stay alive and unchanged until the statement has
    // been stepped for the last time with it.
    static void bindText(sqlite3_stmt *s, int i, const std::string &text) {
        sqlite3_bind_text(s, i, text.data(), int(text.size()), SQLITE_STATIC);
    }

private:
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
};

// A bare libpq connection to a server-backed folder's records: statements prepared once,
// results in binary, every column of every row read into plain strings and integers.
class BarePg {
public:
    explicit BarePg(const QString &folder) {
        m_conn = bench::connectBare(folder);
        if (PQstatus(m_conn) != CONNECTION_OK)
            die(PQerrorMessage(m_conn));
    }
    ~BarePg() { PQfinish(m_conn); }
    void exec(const char *sql) {
        PGresult *r = PQexec(m_conn, sql);
        // Both statuses count as success, since a command may or may not return rows.
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            die(PQresultErrorMessage(r));
        PQclear(r);
    }
    // A prepared statement's name.
    std::string prepare(const QString &sql) {
        // Numbers the statements bare0, bare1 and so on, which keeps names unique within this
        // connection, the scope in which the server knows them.
        const std::string name = "bare" + std::to_string(m_statements++);
        PGresult *r = PQprepare(m_conn, name.c_str(), sql.toUtf8().constData(), 0, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            die(PQresultErrorMessage(r));
        PQclear(r);
        return name;
    }
    // Runs a prepared statement with text values, reading every column of every row into
    // `row`; the rows read.
    int read(const std::string &name, Bare::Row &row, const std::vector<std::string> &values = {}) {
        // libpq has fetched the complete result when run returns, unlike SQLite, which produces
        // rows step by step. There is therefore no limit argument here, and a caller wanting one
        // page must put a LIMIT in the SQL.
        PGresult *r = run(name, values);
        const int rows = PQntuples(r), columns = PQnfields(r);
        row.text.resize(size_t(columns));
        row.number.resize(size_t(columns));
        for (int i = 0; i < rows; ++i)
            for (int c = 0; c < columns; ++c) {
                const char *v = PQgetvalue(r, i, c);
                const int length = PQgetlength(r, i, c);
                // In binary format a bigint is eight bytes, most significant first. A column of
                // any other type is copied as raw bytes into text.
                if (PQftype(r, c) == 20 && length == 8) // bigint
                    row.number[size_t(c)] = qFromBigEndian<qint64>(v);
                else
                    row.text[size_t(c)].assign(v, size_t(length));
            }
        PQclear(r);
        return rows;
    }
    // The first column of the first row, as a bigint.
    qint64 integer(const std::string &name, const std::vector<std::string> &values) {
        PGresult *r = run(name, values);
        // Decodes eight bytes without looking at the column's type, so the statement must return a
        // bigint; no rows at all give 0.
        const qint64 v = PQntuples(r) ? qFromBigEndian<qint64>(PQgetvalue(r, 0, 0)) : 0;
        PQclear(r);
        return v;
    }
    // The result belongs to the caller, who must pass it to PQclear. Values go out as
    // zero-terminated text and results come back in binary, the format that read and integer
    // decode.
    PGresult *run(const std::string &name, const std::vector<std::string> &values) {
        std::vector<const char *> v;
        for (const std::string &s : values)
            v.push_back(s.c_str());
        PGresult *r =
            PQexecPrepared(m_conn, name.c_str(), int(v.size()), v.data(), nullptr, nullptr, 1);
        if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
            die(PQresultErrorMessage(r));
        return r;
    }

private:
    [[noreturn]] static void die(const char *message) {
        std::fprintf(stderr, "bare server: %s\n", message);
        std::exit(1);
    }
    PGconn *m_conn = nullptr;
    int m_statements = 0;
};

// Set once from the command line, then used by compare and by the loop over the small server set.
int rounds = 5;
// Results are stored here because a write to a volatile must be kept, so the compiler cannot drop
// the work that produced them.
volatile qint64 sink = 0;

// Needs at least one value; the minimum of one round guarantees it. An even count gives the mean
// of the middle two.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Milliseconds per call of one round of `repeat` calls; the median of the rounds. The two
// sides alternate round by round, so that drift in the machine touches both alike.
void compare(const char *operation, int repeat, const std::function<void(int)> &store,
             const std::function<void(int)> &bare, const std::function<void()> &prepare = {},
             const std::function<void(int)> &server = {},
             const std::function<void(int)> &bareServer = {}) {
    std::vector<double> storeTimes, bareTimes, serverTimes, bareServerTimes;
    // Runs prepare before the timer starts, so its cost stays out of the figure. f receives 0 to
    // repeat - 1, which the locator uses as an index. 6,000,000 ns over 2000 calls come out as
    // 0.003 ms.
    const auto time = [&](const std::function<void(int)> &f) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < repeat; ++i)
            f(i);
        return double(t.nsecsElapsed()) / 1e6 / repeat;
    };
    // The sides without a server function are skipped, and the bare server is timed only together
    // with the store on the server, since its figure serves as the divisor of that ratio.
    for (int r = 0; r < rounds; ++r) {
        storeTimes.push_back(time(store));
        bareTimes.push_back(time(bare));
        if (server)
            serverTimes.push_back(time(server));
        if (server && bareServer)
            bareServerTimes.push_back(time(bareServer));
    }
    // Above 1 the store is slower than the bare loop, so 1.50 means half as much time again.
    const double s = median(storeTimes), b = median(bareTimes);
    std::printf("%s store %.4f ms\n%s sqlite %.4f ms\nratio %s %.2f\n", operation, s, operation, b,
                operation, s / b);
    if (server)
        std::printf("%s server %.4f ms\n", operation, median(serverTimes));
    if (server && bareServer) {
        const double v = median(serverTimes), w = median(bareServerTimes);
        std::printf("%s bare-server %.4f ms\nratio-server %s %.2f\n", operation, w, operation,
                    v / w);
    }
    // Shows each operation's figures as soon as they exist, even when the output goes to a pipe or
    // file.
    std::fflush(stdout);
}

std::string utf8(const QString &s) {
    return s.toStdString();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int charges = 1000000;
    // Takes name and value in pairs; a name left without a value is ignored, and a value that does
    // not parse becomes 0 and is raised to the minimum.
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray option(argv[i]);
        if (option == "--charges")
            charges = std::max(100, QByteArray(argv[i + 1]).toInt());
        else if (option == "--rounds")
            rounds = std::max(1, QByteArray(argv[i + 1]).toInt());
    }

    test::TempData data(test::TempData::Where::Embedded);
    if (!data.ok()) {
        std::fprintf(stderr, "cannot open a data folder\n");
        return 1;
    }
    ThreadContext ctx(data.db());
    QElapsedTimer built;
    built.start();
    const bench::DataSet set = bench::buildDataSet(ctx, charges);
    std::printf("data set: %d customers, %d charges, %d payments, built in %.1f s\n", set.customers,
                set.charges, set.payments, double(built.elapsed()) / 1000);

    FileUse use(ctx);
    auto &chg = use.use<Charges>();
    // Taken into use as well because a customer's balance needs the payments besides the charges.
    use.use<Payments>();

    // The same data on the server, when there is one.
    std::unique_ptr<test::TempData> served;
    // These pointers stay null without a server, and the later steps test them. The order of
    // declaration matters: destruction runs backwards, so the bare connection and the file use go
    // before the context, and the context before its data.
    std::unique_ptr<ThreadContext> serverCtx;
    std::unique_ptr<FileUse> serverUse;
    std::unique_ptr<BarePg> bareServer;
    File<Charges> *serverChg = nullptr;
    if (test::onServer()) {
        served = std::make_unique<test::TempData>(test::TempData::Where::Server);
        if (!served->ok()) {
            std::fprintf(stderr, "cannot open a data folder on the server: %s\n",
                         qPrintable(served->status().driverMessage));
            return 1;
        }
        serverCtx = std::make_unique<ThreadContext>(served->db());
        built.restart();
        // Built with the same charge count as the embedded set, whose numbers and customers in
        // `set` are then used to check and query the server too.
        bench::buildDataSet(*serverCtx, charges);
        std::printf("data set on the server built in %.1f s\n", double(built.elapsed()) / 1000);
        serverUse = std::make_unique<FileUse>(*serverCtx);
        serverChg = &serverUse->use<Charges>();
        serverUse->use<Payments>();
        bareServer = std::make_unique<BarePg>(served->folder());
        // The planner as a running office has it: autovacuum analyzes within a minute of use.
        bareServer->exec("ANALYZE");
    }
    // The bare libpq side of an operation, when there is a server.
    const auto onBareServer =
        [&](const std::function<void(BarePg &, int)> &f) -> std::function<void(int)> {
        // An empty function is how compare learns that this side does not exist.
        if (!bareServer)
            return {};
        // f is copied because it is a parameter that ends with this call, while the returned
        // function runs later. The references are to main's own variables, which outlive every
        // compare.
        return [&, f](int i) { f(*bareServer, i); };
    };
    // The store's side of an operation, run on the server's copy when there is one.
    const auto onServer = [&](const std::function<void(File<Charges> &, ThreadContext &, int)> &f)
        -> std::function<void(int)> {
        // Same convention as for the bare server: an empty function leaves the side out.
        if (!serverChg)
            return {};
        return [&, f](int i) { f(*serverChg, *serverCtx, i); };
    };
    // A second connection to the file that the store has open, so both sides read the very same
    // records.
    Bare bare(data.folder() + u'/' + Database::fileName());
    Bare::Row row;
    const FileDef &cd = Charges::def();
    const QString table = u'"' + cd.table + u'"';
    QStringList names;
    // The order of the definition is kept, and the insert statement reuses this list, so the
    // values bound there must follow the same order.
    for (const FieldDef &f : cd.fields)
        names.append(u'"' + f.name + u'"');
    const QString columns = u"rid, rec_version, "_s + names.join(u", "_s);
    // The trailing rid settles the order of charges with equal customer, paid flag and date.
    const QString byKeySql = u"SELECT "_s + columns + u" FROM "_s + table +
                             u" ORDER BY \"Customer\", \"Paid\", \"Date\", rid"_s;
    const QString physicalSql = u"SELECT "_s + columns + u" FROM "_s + table + u" ORDER BY rid"_s;
    // Does in one statement what the store does as a jump followed by 20 reads: start at the first
    // customer not below the value and take the rows from there.
    const QString locateSql = u"SELECT "_s + columns + u" FROM "_s + table +
                              u" WHERE \"Customer\" >= ? ORDER BY \"Customer\", rid LIMIT 20"_s;
    // SUM over no rows is NULL, which COALESCE turns into 0 for a customer who owes nothing.
    const QString owedSql = u"SELECT COALESCE(SUM(\"UNPAIDBAL\"), 0) FROM \"Charges\" WHERE "
                            u"\"Customer\" = ? AND \"Paid\" = 0"_s;
    const QString creditSql = u"SELECT COALESCE(SUM(\"UNAPPAMT\"), 0) FROM \"Payments\" WHERE "
                              u"\"Customer\" = ? AND \"Applied\" = 0"_s;
    // The bare server's statements: the same SQL, values numbered as libpq wants them.
    const auto numbered = [](QString sql) {
        // Each pass replaces the first remaining question mark, so two of them become $1 and $2
        // and the loop ends when none is left.
        for (int n = 1; sql.contains(u'?'); ++n)
            sql.replace(sql.indexOf(u'?'), 1, u'$' + QString::number(n));
        return sql;
    };
    std::string pgByKey, pgPhysical, pgFirstPage, pgLocate, pgOwed, pgCredit;
    if (bareServer) {
        pgByKey = bareServer->prepare(byKeySql);
        pgPhysical = bareServer->prepare(physicalSql);
        // Needs its own statement with a LIMIT, because libpq would otherwise fetch all charges
        // for the sake of 20; the SQLite side can simply stop stepping.
        pgFirstPage = bareServer->prepare(byKeySql + u" LIMIT 20"_s);
        pgLocate = bareServer->prepare(numbered(locateSql));
        // Sums come back as bigint, as the store asks for them.
        pgOwed = bareServer->prepare(u"SELECT CAST(("_s + numbered(owedSql) + u") AS BIGINT)"_s);
        pgCredit =
            bareServer->prepare(u"SELECT CAST(("_s + numbered(creditSql) + u") AS BIGINT)"_s);
    }
    qint64 bareServerRows = 0;
    // rec_version gets the constant 1, and each field then adds a comma and a question mark, so
    // the number of parameters equals the number of names.
    const QString insertSql = u"INSERT INTO "_s + table + u" (rec_version, "_s +
                              names.join(u", "_s) + u") VALUES (1"_s +
                              u", ?"_s.repeated(names.size()) + u')';

    // Full walks.
    sqlite3_stmt *byKey = bare.prepare(byKeySql);
    // Both sides must read every record: a walk that stops early is no figure.
    qint64 storeRows = 0, bareRows = 0, serverRows = 0;
    // Looks at the counts of the last round, since each walk starts its counter again. The
    // server's two counts are checked first when there is a server. On false, main returns 1 and
    // the later operations are not run.
    const auto walked = [&](const char *operation) {
        if (serverChg && (serverRows != set.charges || bareServerRows != set.charges)) {
            std::fprintf(stderr, "%s: the server read %lld records, the bare loop %lld, of %d\n",
                         operation, serverRows, bareServerRows, set.charges);
            return false;
        }
        if (storeRows == bareRows && storeRows == set.charges)
            return true;
        std::fprintf(stderr, "%s: the store read %lld records, the bare walk %lld\n", operation,
                     storeRows, bareRows);
        return false;
    };
    const auto walk = [&](File<Charges> &c, ThreadContext &, int) {
        // The same function serves both stores, and the identity of the file decides which counter
        // it fills.
        qint64 &rows = &c == &chg ? storeRows : serverRows;
        rows = 0;
        // Puts the file back at the start of the key, so each round walks it from the beginning.
        c.set(Charges::byCustPaidDate);
        while (c.next() == Condition::Ok)
            ++rows;
    };
    // One call a round, as a full walk is long enough to time by itself. The empty argument says
    // that nothing has to be prepared between sides.
    compare(
        "walk", 1, [&](int i) { walk(chg, ctx, i); },
        [&](int) { bareRows = Bare::read(byKey, row); }, {}, onServer(walk),
        onBareServer([&](BarePg &pg, int) { bareServerRows = pg.read(pgByKey, row); }));
    if (!walked("walk"))
        return 1;
    sqlite3_stmt *physical = bare.prepare(physicalSql);
    const auto walkPhysical = [&](File<Charges> &c, ThreadContext &, int) {
        qint64 &rows = &c == &chg ? storeRows : serverRows;
        rows = 0;
        // Reads in physical order, which the bare side matches with ORDER BY rid.
        c.setPhysical();
        while (c.next() == Condition::Ok)
            ++rows;
    };
    compare(
        "walk-physical", 1, [&](int i) { walkPhysical(chg, ctx, i); },
        [&](int) { bareRows = Bare::read(physical, row); }, {}, onServer(walkPhysical),
        onBareServer([&](BarePg &pg, int) { bareServerRows = pg.read(pgPhysical, row); }));
    if (!walked("walk-physical"))
        return 1;

    // A page of 20, and a locator jump with the 20 rows after it.
    const auto firstPage = [&](File<Charges> &c, ThreadContext &, int) {
        // Starting the key afresh is part of what is measured; without it each call would show the
        // next page instead of the first.
        c.set(Charges::byCustPaidDate);
        for (int i = 0; i < 20; ++i)
            c.next();
    };
    // The bare side uses the statement of the full walk and stops it after 20 rows, so SQLite has
    // to do no more work than the page needs.
    compare(
        "first-page", 2000, [&](int i) { firstPage(chg, ctx, i); },
        [&](int) { sink = Bare::read(byKey, row, 20); }, {}, onServer(firstPage),
        onBareServer([&](BarePg &pg, int) { sink = pg.read(pgFirstPage, row); }));
    // The server's first page must not grow with the file: the same page over a small set.
    if (serverChg) {
        test::TempData small(test::TempData::Where::Server);
        ThreadContext smallCtx(small.db());
        bench::buildDataSet(smallCtx, 10000);
        // The connection is a temporary and closes at the end of this line. The small set gets its
        // statistics as the large one did, so the planner chooses on equal terms.
        BarePg(small.folder()).exec("ANALYZE");
        FileUse smallUse(smallCtx);
        auto &smallChg = smallUse.use<Charges>();
        std::vector<double> big, little;
        // Times the store against itself on two sizes, so compare, which sets a store against a
        // bare loop, is not used.
        const auto time = [&](File<Charges> &c, ThreadContext &x) {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < 2000; ++i)
                firstPage(c, x, i);
            return double(t.nsecsElapsed()) / 1e6 / 2000;
        };
        // The two sizes take turns, so a slow spell of the machine falls on both.
        for (int r = 0; r < rounds; ++r) {
            big.push_back(time(*serverChg, *serverCtx));
            little.push_back(time(smallChg, smallCtx));
        }
        // A value near 1 means the page costs the same on both sizes; 0.30 ms against 0.25 ms
        // would print 1.20.
        std::printf("first-page server-10000 %.4f ms\nflat-server first-page %.2f\n",
                    median(little), median(big) / median(little));
    }
    sqlite3_stmt *locate = bare.prepare(locateSql);
    std::vector<QString> targets;
    std::vector<std::string> bareTargets;
    for (int i = 0; i < 2000; ++i) {
        // The multiplier scatters the jumps over the key: with 1000 customers the first three are
        // 0, 919 and 838. The names are made beforehand, so formatting them is not timed.
        targets.push_back(bench::customerName(int((qint64(i) * 7919) % set.customers)));
        bareTargets.push_back(utf8(targets.back()));
    }
    const auto locator = [&](File<Charges> &c, ThreadContext &, int i) {
        // Clears what the last row read left in the buffer, so that Customer is the one value
        // given for the jump.
        c.clear();
        c.rec().Customer = targets[size_t(i)];
        c.setAt(Charges::byCustomer);
        for (int k = 0; k < 20; ++k)
            c.next();
    };
    // The repeat count must not exceed the 2000 targets prepared above, because i indexes both
    // lists directly.
    compare(
        "locator", 2000, [&](int i) { locator(chg, ctx, i); },
        [&](int i) {
            Bare::bindText(locate, 1, bareTargets[size_t(i)]);
            sink = Bare::read(locate, row);
        },
        {}, onServer(locator), onBareServer([&](BarePg &pg, int i) {
            sink = pg.read(pgLocate, row, {bareTargets[size_t(i)]});
        }));

    // A customer's balance: unpaid charges less unapplied payments.
    sqlite3_stmt *owed = bare.prepare(owedSql);
    sqlite3_stmt *credit = bare.prepare(creditSql);
    // Adds the unpaid charges and subtracts the unapplied payments: 50000 and 12000 give 38000. A
    // sum without grouping returns exactly one row, so one step is enough, and the reset frees the
    // statement for the next customer.
    const auto bareBalance = [&](const std::string &customer) {
        sqlite3_int64 total = 0;
        for (sqlite3_stmt *s : {owed, credit}) {
            Bare::bindText(s, 1, customer);
            sqlite3_step(s);
            total += (s == owed ? 1 : -1) * sqlite3_column_int64(s, 0);
            sqlite3_reset(s);
        }
        return total;
    };
    // The customer with more rows gets fewer repeats, 200 against 5000, to keep a round short.
    for (const auto &[operation, customer, repeat] :
         {std::tuple{"balance-10", set.smallCustomer, 5000},
          std::tuple{"balance-10000", set.bigCustomer, 200}}) {
        const std::string bareCustomer = utf8(customer);
        // Both sides must agree on the amount before they are timed; a fast figure for a different
        // answer would mean nothing.
        if (customerBalance(ctx, customer).scaled() != bareBalance(bareCustomer)) {
            std::fprintf(stderr, "%s: the store and the bare sum differ\n", operation);
            return 1;
        }
        // Holds its own copy of the customer, made by an initializer because `customer` is a
        // structured binding.
        const auto balance = [customer = customer](File<Charges> &, ThreadContext &c, int) {
            sink = customerBalance(c, customer).scaled();
        };
        // The server's balance is held against the sum from the embedded file, which works because
        // both sets were built alike.
        if (serverCtx &&
            customerBalance(*serverCtx, customer).scaled() != bareBalance(bareCustomer)) {
            std::fprintf(stderr, "%s: the server's and the bare sum differ\n", operation);
            return 1;
        }
        compare(
            operation, repeat, [&](int i) { balance(chg, ctx, i); },
            [&](int) { sink = bareBalance(bareCustomer); }, {}, onServer(balance),
            onBareServer([&](BarePg &pg, int) {
                // Two statements, thus two round trips to the server for each balance.
                sink = pg.integer(pgOwed, {bareCustomer}) - pg.integer(pgCredit, {bareCustomer});
            }));
    }

    // Bulk insert into empty files made by the store, one transaction each.
    const int inserts = std::min(100000, std::max(1000, charges / 10));
    // A tenth of the charges, kept between 1000 and 100,000: 50,000 charges give 5000 records,
    // while the default million gives the full 100,000. They are made once in memory, so every
    // side inserts the same data and none is charged for creating it.
    std::vector<ChargesRecord> input(static_cast<size_t>(inserts));
    for (int i = 0; i < inserts; ++i)
        bench::fillCharge(input[size_t(i)], i, i % 1000);
    // Bulk insert into an empty file made by the store, in one transaction; each round empties
    // the two targets first.
    test::TempData storeTarget(test::TempData::Where::Embedded),
        bareTarget(test::TempData::Where::Embedded);
    ThreadContext storeCtx(storeTarget.db());
    auto &target = storeCtx.file<Charges>();
    target.open();
    std::unique_ptr<test::TempData> serverTarget;
    std::unique_ptr<ThreadContext> serverTargetCtx;
    if (serverChg) {
        serverTarget = std::make_unique<test::TempData>(test::TempData::Where::Server);
        serverTargetCtx = std::make_unique<ThreadContext>(serverTarget->db());
        serverTargetCtx->file<Charges>().open();
    }
    qint64 serverAdded = 0;
    std::unique_ptr<BarePg> bareServerTarget;
    std::string pgInsert;
    if (serverTarget) {
        // A connection of its own, because the target is a different folder from the one the walks
        // used.
        bareServerTarget = std::make_unique<BarePg>(serverTarget->folder());
        pgInsert = bareServerTarget->prepare(numbered(insertSql));
    }
    // Counts the adds that report Ok, starting from 0 on each call, so the checks at the end see
    // the last round. One transaction holds the whole batch.
    const auto addAll = [&](File<Charges> &into, qint64 &added) {
        added = 0;
        Transaction t(into.database());
        for (const ChargesRecord &r : input) {
            // Assigns the complete record, so nothing of the previous one remains in the buffer
            // and no clear is needed.
            into.rec() = r;
            added += into.add() == Condition::Ok;
        }
        t.commit();
    };
    // The store gives up its connection first, which leaves this file to the bare one.
    bareTarget.db().close();
    Bare bareTo(bareTarget.folder() + u'/' + Database::fileName());
    // Syncs less often than SQLite's default of FULL.
    bareTo.exec("PRAGMA synchronous=NORMAL");
    sqlite3_stmt *insert = bareTo.prepare(insertSql);
    // Every round inserts the same records with the same Ids, so the rows of the round before have
    // to go first.
    const QString empty = u"DELETE FROM "_s + table;
    // Converted ahead of the timing. The strings also have to outlive the loop that binds them
    // without a copy.
    std::vector<std::string> customers(static_cast<size_t>(inserts));
    std::vector<std::string> reasons(static_cast<size_t>(inserts));
    for (int i = 0; i < inserts; ++i) {
        customers[size_t(i)] = utf8(input[size_t(i)].Customer);
        reasons[size_t(i)] = utf8(input[size_t(i)].REASON);
    }
    compare(
        "insert", 1, [&](int) { addAll(target, storeRows); },
        [&](int) {
            bareTo.exec("BEGIN IMMEDIATE");
            for (int i = 0; i < inserts; ++i) {
                const ChargesRecord &r = input[size_t(i)];
                // Parameters count from 1 and must be bound in the order of the fields of Charges,
                // because the insert statement lists them that way.
                int c = 1;
                sqlite3_bind_int64(insert, c++, r.Id);
                Bare::bindText(insert, c++, customers[size_t(i)]);
                sqlite3_bind_int64(insert, c++, r.InvoiceNum);
                sqlite3_bind_int64(insert, c++, r.Paid);
                sqlite3_bind_int64(insert, c++, r.Date);
                Bare::bindText(insert, c++, reasons[size_t(i)]);
                sqlite3_bind_int64(insert, c++, r.AMOUNT.scaled());
                sqlite3_bind_int64(insert, c++, r.UNPAIDBAL.scaled());
                // The eight values above leave c at 9, so this binds 0 to parameters 9 to 15. Left
                // unbound they would be NULL. The 15 has to follow the number of fields in
                // Charges.
                for (; c <= 15; ++c)
                    sqlite3_bind_int64(insert, c, 0);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            bareTo.exec("COMMIT");
        },
        [&] {
            // Runs before every timed side and outside its timer, so all targets are empty each
            // time, not just the one about to be filled.
            storeTarget.db().exec(empty);
            bareTo.exec(empty.toUtf8().constData());
            if (serverTarget)
                serverTarget->db().exec(empty);
        },
        serverTargetCtx ? std::function<void(int)>(
                              [&](int) { addAll(serverTargetCtx->file<Charges>(), serverAdded); })
                        : std::function<void(int)>(),
        bareServerTarget ? std::function<void(int)>([&](int) {
            BarePg &pg = *bareServerTarget;
            pg.exec("BEGIN");
            // The same 15 values as on the SQLite side, here counted from 0: entries 0 to 7 are
            // replaced for each record, and 8 to 14 stay "0".
            std::vector<std::string> values(15, "0");
            for (int i = 0; i < inserts; ++i) {
                const ChargesRecord &r = input[size_t(i)];
                values[0] = std::to_string(r.Id);
                values[1] = customers[size_t(i)];
                values[2] = std::to_string(r.InvoiceNum);
                values[3] = std::to_string(r.Paid);
                values[4] = std::to_string(r.Date);
                values[5] = reasons[size_t(i)];
                values[6] = std::to_string(r.AMOUNT.scaled());
                values[7] = std::to_string(r.UNPAIDBAL.scaled());
                // run hands over ownership of its result, so it is cleared at once. Each insert
                // waits for the server's answer before the next is sent.
                PQclear(pg.run(pgInsert, values));
            }
            pg.exec("COMMIT");
        })
                         : std::function<void(int)>());
    if (serverTarget && serverAdded != inserts) {
        std::fprintf(stderr, "insert: the server added %lld of %d records\n", serverAdded, inserts);
        return 1;
    }
    // storeRows served the walks before and now holds the adds of the last insert round. A
    // shortfall makes the run fail although its figure is already printed.
    if (storeRows != inserts) {
        std::fprintf(stderr, "insert: the store added %lld of %d records\n", storeRows, inserts);
        return 1;
    }
    return 0;
}
