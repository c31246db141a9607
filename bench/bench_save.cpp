// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's invoice save (a new order of 10 lines saved as an invoice with a down payment)
// on a data set of 100,000 orders, against a bare transaction writing the same rows straight
// on the C API: the order, its lines, the stock of their products, the charge, the payment,
// its application and the charge's balance. Prints each side's median in milliseconds and
// "ratio save-embedded <store/bare>"; with a database server named by VTR_TEST_SERVER_FILE
// (a libpq connection string), the same on the server ("ratio save-server <x>") and the
// server's save over the embedded one ("ratio save-server-vs-embedded <x>").
//   bench_save [--orders N] [--rounds R]
#include "dataset.h"

#include "vtrgl/records/records.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrptd/orders/ordersave.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace {

// Fixes the figures elsewhere: ten lines of 10.00 make the 100.00 total written as a literal in
// Rows and in Station::save, so a change here needs those totals changed too.
constexpr int lineCount = 10;
constexpr int customerCount = 1000;
constexpr Long orderDate = 80100;

// Ends the process with status 1, so callers go on as if every step had succeeded and carry no
// error paths of their own.
[[noreturn]] void die(const char *what, const char *message) {
    std::fprintf(stderr, "%s: %s\n", what, message);
    std::exit(1);
}

// Parses at two decimals. The SQL literals below count in hundredths to match: 1.00 is 100 and
// 75.00 is 7500.
Decimal money(const char *text) {
    return Decimal::fromString(QString::fromLatin1(text), 2);
}

// Pads to two digits, so 3 gives PART-03. The products filled, the store's order lines and the
// bare rows all take their part numbers from here, which is how the stock updates find their
// product.
QString partNumber(int n) {
    return u"PART-%1"_s.arg(n, 2, 10, QLatin1Char('0'));
}

// A record's stored values in the order of its insert, as text (what libpq is given) and as
// integers, with which are texts.
struct Values {
    // The three vectors run in parallel, one entry for each stored field. A text field has 0 in
    // number, and a numeric field also has its digits in text.
    std::vector<std::string> text;
    std::vector<qint64> number;
    std::vector<bool> isText;
};

// Walks the fields in the same order, with the same overlay fields left out, as insertSql. The
// value at index i therefore belongs to the i-th placeholder; a change to one function's selection
// must be made in the other.
Values valuesOf(const FileDef &def, const void *record) {
    Values v;
    for (const FieldDef &f : def.fields) {
        if (f.isOverlay())
            continue;
        // Stays 0 for a text field, which still pushes an entry so that the vectors keep equal
        // length.
        qint64 n = 0;
        if (f.isText()) {
            v.text.push_back(f.getText(record).toStdString());
        } else {
            f.getInteger(record, n);
            v.text.push_back(std::to_string(n));
        }
        v.number.push_back(n);
        v.isText.push_back(f.isText());
    }
    return v;
}

// Gives rec_version the literal 1 and every stored field a question mark. Fields A and B of table
// T give INSERT INTO "T" (rec_version, "A", "B") VALUES (1, ?, ?), so the bound values start at A.
QString insertSql(const FileDef &def) {
    QStringList columns{u"rec_version"_s}, marks{u"1"_s};
    for (const FieldDef &f : def.fields) {
        if (f.isOverlay())
            continue;
        columns.append(u'"' + f.name + u'"');
        marks.append(u"?"_s);
    }
    return u"INSERT INTO \"%1\" (%2) VALUES (%3)"_s.arg(def.table, columns.join(u", "_s),
                                                        marks.join(u", "_s));
}

// Turns SQLite's placeholders into libpq's, left to right: "a = ? AND b = ?" becomes "a = $1 AND b
// = $2". Each pass removes one question mark, which ends the loop. A question mark inside a quoted
// name or literal would be replaced as well.
QString numbered(QString sql) {
    for (int n = 1; sql.contains(u'?'); ++n)
        sql.replace(sql.indexOf(u'?'), 1, u'$' + QString::number(n));
    return sql;
}

// The rows one save writes, numbered apart from the store's (below zero), so that both sides
// write into the same files without meeting.
struct Rows {
    OrdersRecord order;
    std::vector<ItemsOrdRecord> lines;
    ChargesRecord charge;
    PaymentsRecord payment;
    AppliedRecord applied;

    explicit Rows(int n) {
        // Round 0 gets -1, round 3 gets -4. The order, charge, payment and application of a round
        // share this number, so each round needs its own n.
        const Long id = -1 - n;
        order.OrdNum = id;
        order.InvoiceNum = id;
        order.Status = "I";
        order.CustName = bench::customerName(n % customerCount);
        order.OrdDate = orderDate;
        order.TOTAL = money("100.00");
        order.DOWNPAYMENT = money("25.00");
        for (int i = 0; i < lineCount; ++i) {
            ItemsOrdRecord line;
            // Gives each round its own block of ten numbers: id -1 takes -10 to -19, id -2 takes
            // -20 to -29.
            line.IteNum = id * lineCount - i;
            line.OrdNum = id;
            line.PartNum = partNumber(i);
            line.QTY = money("1.00");
            line.TOTAL = money("10.00");
            lines.push_back(line);
        }
        charge.Id = id;
        charge.InvoiceNum = id;
        charge.Customer = order.CustName.str();
        charge.AMOUNT = order.TOTAL;
        // Starts at the full 100.00. The balance update at the end of the transaction brings it
        // down to 75.00, so the bare side writes the charge twice.
        charge.UNPAIDBAL = order.TOTAL;
        payment.Id = id;
        payment.Customer = order.CustName.str();
        payment.AMOUNT = order.DOWNPAYMENT;
        payment.Method = "Cash";
        applied.PayId = id;
        applied.ChgId = id;
        applied.AMOUNT = order.DOWNPAYMENT;
    }
};

// Takes off 100 hundredths, the 1.00 quantity of each line. It runs once a line, with the part
// number as its one parameter.
const QString stockSql = u"UPDATE \"Products\" SET rec_version = rec_version + 1, \"OnHand\" = "
                         u"\"OnHand\" - 100 WHERE \"PartNum\" = ?"_s;
// 7500 is the 100.00 total less the 25.00 down payment, in hundredths. It has to follow those two
// amounts in Rows if they change.
const QString balanceSql = u"UPDATE \"Charges\" SET rec_version = rec_version + 1, "
                           u"\"UNPAIDBAL\" = 7500 WHERE \"Id\" = ?"_s;

// The bare side on the embedded file.
class BareSqlite {
public:
    explicit BareSqlite(const QString &path) {
        // Without SQLITE_OPEN_CREATE a wrong path is an error here instead of a new empty
        // database.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr))
            die("bare", sqlite3_errmsg(m_db));
        // The store has its own connection to the same file, so a lock it holds is waited for up
        // to two seconds before a statement fails as busy.
        sqlite3_busy_timeout(m_db, 2000);
        // The store's settings, so that the figures compare the layers, not the syncs.
        exec("PRAGMA synchronous=NORMAL");
        // A negative size is in KiB, so this is a 64 MiB cache.
        exec("PRAGMA cache_size=-65536");
        // Preparing in the constructor keeps SQL parsing out of the timed saves. The tables must
        // exist by now, or prepare ends the program.
        m_order = prepare(insertSql(Orders::def()));
        m_line = prepare(insertSql(ItemsOrd::def()));
        m_charge = prepare(insertSql(Charges::def()));
        m_payment = prepare(insertSql(Payments::def()));
        m_applied = prepare(insertSql(Applied::def()));
        m_stock = prepare(stockSql);
        m_balance = prepare(balanceSql);
    }
    ~BareSqlite() {
        // Statements are finalized before the connection closes; sqlite3_close_v2 would otherwise
        // keep the connection alive until the last of them is gone.
        for (sqlite3_stmt *s :
             {m_order, m_line, m_charge, m_payment, m_applied, m_stock, m_balance})
            sqlite3_finalize(s);
        sqlite3_close_v2(m_db);
    }
    void save(const Rows &rows) {
        // IMMEDIATE takes the write lock at the start, so a wait for another writer happens here
        // and not halfway through the rows.
        exec("BEGIN IMMEDIATE");
        insert(m_order, valuesOf(Orders::def(), &rows.order));
        for (const ItemsOrdRecord &line : rows.lines) {
            insert(m_line, valuesOf(ItemsOrd::def(), &line));
            const std::string part = line.PartNum.str().toStdString();
            // SQLite takes its own copy, because the binding stays on m_stock after the string
            // dies at the end of this pass of the loop.
            sqlite3_bind_text(m_stock, 1, part.data(), int(part.size()), SQLITE_TRANSIENT);
            run(m_stock);
        }
        insert(m_charge, valuesOf(Charges::def(), &rows.charge));
        insert(m_payment, valuesOf(Payments::def(), &rows.payment));
        insert(m_applied, valuesOf(Applied::def(), &rows.applied));
        sqlite3_bind_int64(m_balance, 1, rows.charge.Id);
        run(m_balance);
        exec("COMMIT");
    }

private:
    sqlite3_stmt *prepare(const QString &sql) {
        sqlite3_stmt *s = nullptr;
        // The persistent flag tells SQLite that the statement will be kept and reused many times.
        if (sqlite3_prepare_v3(m_db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &s,
                               nullptr) != SQLITE_OK)
            die("bare", sqlite3_errmsg(m_db));
        return s;
    }
    void exec(const char *sql) {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            die("bare", sqlite3_errmsg(m_db));
    }
    // Expects a statement that returns no rows, since a row would count as a failure. The reset
    // afterwards is what allows the next call to bind new values; SQLite refuses to bind to a
    // statement that has been stepped and not reset.
    void run(sqlite3_stmt *s) {
        if (sqlite3_step(s) != SQLITE_DONE)
            die("bare", sqlite3_errmsg(m_db));
        sqlite3_reset(s);
    }
    // Parameters count from 1 and the vectors from 0, hence i + 1. The text is bound without a
    // copy, which holds because the caller's Values lives until run has stepped the statement.
    void insert(sqlite3_stmt *s, const Values &v) {
        for (size_t i = 0; i < v.text.size(); ++i) {
            if (v.isText[i])
                sqlite3_bind_text(s, int(i + 1), v.text[i].data(), int(v.text[i].size()),
                                  SQLITE_STATIC);
            else
                sqlite3_bind_int64(s, int(i + 1), v.number[i]);
        }
        run(s);
    }
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_order = nullptr, *m_line = nullptr, *m_charge = nullptr, *m_payment = nullptr,
                 *m_applied = nullptr, *m_stock = nullptr, *m_balance = nullptr;
};

// The bare side on the server: statements prepared once, each run waiting for its answer, as a
// program written straight on libpq does.
class BarePg {
public:
    explicit BarePg(const QString &folder) {
        m_conn = bench::connectBare(folder);
        if (PQstatus(m_conn) != CONNECTION_OK)
            die("bare server", PQerrorMessage(m_conn));
        // Statement names belong to this connection, and save refers to them by the same strings.
        // As on the embedded side, parsing is done before any timing.
        prepare("order", insertSql(Orders::def()));
        prepare("line", insertSql(ItemsOrd::def()));
        prepare("charge", insertSql(Charges::def()));
        prepare("payment", insertSql(Payments::def()));
        prepare("applied", insertSql(Applied::def()));
        prepare("stock", stockSql);
        prepare("balance", balanceSql);
    }
    ~BarePg() { PQfinish(m_conn); }
    // Writes in the same order as BareSqlite::save. Each call waits for its answer: 1 order, 10
    // lines, 10 stock updates, 3 further inserts and the balance make 25 statements, and with
    // BEGIN and COMMIT 27 round trips, so network delay weighs heavily in this figure.
    void save(const Rows &rows) {
        exec("BEGIN");
        run("order", valuesOf(Orders::def(), &rows.order).text);
        for (const ItemsOrdRecord &line : rows.lines) {
            run("line", valuesOf(ItemsOrd::def(), &line).text);
            run("stock", {line.PartNum.str().toStdString()});
        }
        run("charge", valuesOf(Charges::def(), &rows.charge).text);
        run("payment", valuesOf(Payments::def(), &rows.payment).text);
        run("applied", valuesOf(Applied::def(), &rows.applied).text);
        run("balance", {std::to_string(rows.charge.Id)});
        exec("COMMIT");
    }

private:
    void prepare(const char *name, const QString &sql) {
        // No parameter types are given, so the server infers them from the columns. That is what
        // lets run send numbers as text.
        PGresult *r = PQprepare(m_conn, name, numbered(sql).toUtf8().constData(), 0, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            die("bare server", PQresultErrorMessage(r));
        PQclear(r);
    }
    void exec(const char *sql) {
        PGresult *r = PQexec(m_conn, sql);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            die("bare server", PQresultErrorMessage(r));
        PQclear(r);
    }
    void run(const char *name, const std::vector<std::string> &values) {
        std::vector<const char *> v;
        for (const std::string &s : values)
            v.push_back(s.c_str());
        // Null lengths and formats mean that every value is a zero-terminated text string. The
        // pointers in v refer into values, which must outlive the call. The final 1 asks for
        // binary results, of which these commands return none.
        PGresult *r = PQexecPrepared(m_conn, name, int(v.size()), v.data(), nullptr, nullptr, 1);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            die("bare server", PQresultErrorMessage(r));
        PQclear(r);
    }
    PGconn *m_conn = nullptr;
};

// The save's windows answered at once: the invoice with its down payment, the payment as
// primed.
class Dialogs final : public vtrptd::SaveOrderDialogs {
public:
    QCoro::Task<Response> SaveInvoiceForm(ThreadContext &,
                                          vtrptd::InvoiceDetails &details) override {
        // The same 25.00 as the down payment in Rows, so that both sides post equal amounts. The
        // coroutine returns without suspending, so no waiting for a user enters the timing.
        details.downPayment = money("25.00");
        co_return Response::Completed;
    }
    QCoro::Task<Response> PostInvoicePayment(ThreadContext &, PaymentsRecord &) override {
        co_return Response::Completed;
    }
};

// The company, its customers and products, and `orders` orders with a line each.
void fill(ThreadContext &ctx, int orders) {
    // One transaction spans the whole data set; any failed add leads to die before the commit.
    Transaction t(ctx.database());
    if (!t.started())
        die("data set", "cannot start a transaction");
    auto &def = test::openedFile<Defaults>(ctx);
    def.clear();
    def.rec().CompanyNum = 1;
    def.rec().COMPANYNAME = "Acme Supply";
    def.rec().CREDITLIMIT = "I";
    def.rec().DEFAULTTOAR = 1;
    def.rec().UPDATECOSTSATINV = 1;
    // Gathers the outcome of all adds. Once it is false the later conditions stop short of calling
    // add, and the order loop ends.
    bool ok = def.add() == Condition::Ok;
    auto &cus = test::openedFile<Customer>(ctx);
    for (int n = 0; n < customerCount; ++n) {
        cus.clear();
        cus.rec().Name = bench::customerName(n);
        cus.rec().CREDITLIMIT = money("100000.00");
        ok = ok && cus.add() == Condition::Ok;
    }
    auto &prd = test::openedFile<Products>(ctx);
    for (int n = 0; n < lineCount; ++n) {
        prd.clear();
        prd.rec().PartNum = partNumber(n);
        prd.rec().COST = Decimal::fromString(u"4"_s, 4);
        prd.rec().ADJUSTSTOCK = 1;
        // Far more than the run uses: at the default 50 rounds the bare side takes 51 times 1.00
        // of each product, the first unmeasured save included.
        prd.rec().OnHand = money("1000000.00");
        ok = ok && prd.add() == Condition::Ok;
    }
    auto &ord = test::openedFile<Orders>(ctx);
    auto &ite = test::openedFile<ItemsOrd>(ctx);
    for (int n = 1; ok && n <= orders; ++n) {
        ord.clear();
        ord.rec().OrdNum = n;
        // Odd numbers become invoices numbered like their order, even ones get status Q and no
        // invoice number: order 7 has invoice 7, order 8 has 0.
        ord.rec().Status = n % 2 ? "I" : "Q";
        ord.rec().InvoiceNum = n % 2 ? n : 0;
        ord.rec().CustName = bench::customerName(n % customerCount);
        ord.rec().OrdDate = orderDate;
        ord.rec().TOTAL = money("10.00");
        ite.clear();
        ite.rec().IteNum = n;
        ite.rec().OrdNum = n;
        ite.rec().PartNum = partNumber(n % lineCount);
        ite.rec().QTY = money("1.00");
        ite.rec().TOTAL = money("10.00");
        ok = ord.add() == Condition::Ok && ite.add() == Condition::Ok;
    }
    if (!ok || !t.commit().ok())
        die("data set", "cannot write the data set");
}

// One store's side: its thread with the order form's files open and the company record read.
struct Station {
    // Must be declared before form, which is constructed from it and, as members are destroyed in
    // reverse, goes away first.
    ThreadContext ctx;
    FileUse form{ctx};
    Dialogs dialogs;
    QList<OrderLineQueueEntry> lines;
    QList<SerialQueueEntry> serials;

    explicit Station(Database &db)
        : ctx(db) {
        form.use<Orders>();
        form.use<Defaults>();
        form.use<Products>();
        // Reads company 1, the number fill gave the Defaults record, so fill has to run on this
        // database before a Station is made.
        GETCOMPANYDEFAULTS(ctx, 1);
        for (int i = 0; i < lineCount; ++i) {
            OrderLineQueueEntry e;
            e.PARTNUM = partNumber(i);
            e.DESCRIPTION = u"part %1"_s.arg(i);
            e.QTY = money("1.00");
            e.PRICE = Decimal::fromString(u"10"_s, 4);
            e.TOTAL = money("10.00");
            e.TRACKSERIAL = "NO";
            e.POSITION = i + 1;
            lines.append(e);
        }
    }
    // Fills the order buffer as the form would leave it, then runs the save to its end. No order
    // number is set here; n picks the customer alone.
    void save(int n) {
        auto &orders = ctx.file<Orders>();
        orders.clear();
        orders.rec().Status = "Q";
        orders.rec().CustName = bench::customerName(n % customerCount);
        orders.rec().ENTRYDATE = orderDate;
        orders.rec().OrdDate = orderDate;
        orders.rec().TOTAL = money("100.00");
        // The same line entries serve every save, so their item numbers go back to 0 and each
        // round starts from the same input as the first.
        for (OrderLineQueueEntry &e : lines)
            e.ITENUM = 0;
        // waitFor runs the coroutine to completion before returning, so the caller's timer covers
        // the whole save.
        if (QCoro::waitFor(vtrptd::SaveOrder(ctx, dialogs, vtrptd::OrderKind::Invoice,
                                             Request::Insert, {lines, serials})) !=
            Response::Completed)
            die("save", "the invoice was not saved");
    }
};

// Sorts its own copy. Three values give the middle one; 1, 2, 3, 4 give 2.5. The vector must not
// be empty, which main ensures by asking for at least one round.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Milliseconds of the store's save and of the bare transaction, medians of alternating rounds.
std::pair<double, double> measure(int rounds, const std::function<void(int)> &store,
                                  const std::function<void(int)> &bare) {
    std::vector<double> storeTimes, bareTimes;
    QElapsedTimer timer;
    // A first save prepares the statements of every file.
    store(0);
    bare(0);
    // Starts at 1 because number 0 went to the unmeasured first saves; using it again would insert
    // the bare rows of id -1 a second time.
    for (int i = 1; i <= rounds; ++i) {
        timer.start();
        store(i);
        storeTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.start();
        bare(i);
        bareTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return {median(storeTimes), median(bareTimes)};
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int orders = 100000;
    int rounds = 50;
    // Options come in pairs of name and value. A last option without a value is left out, an
    // unknown pair is skipped, and a value that is not a number reads as 0 and is raised to the
    // minimum.
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray option(argv[i]);
        if (option == "--orders")
            orders = std::max(100, QByteArray(argv[i + 1]).toInt());
        else if (option == "--rounds")
            rounds = std::max(1, QByteArray(argv[i + 1]).toInt());
    }

    test::TempData embedded(test::TempData::Where::Embedded);
    if (!embedded.ok())
        die("embedded", "cannot open a data folder");
    QElapsedTimer built;
    built.start();
    {
        ThreadContext ctx(embedded.db());
        fill(ctx, orders);
    }
    std::printf("data set: %d orders, built in %.1f s\n", orders, double(built.elapsed()) / 1000);
    double embeddedSave = 0;
    {
        Station station(embedded.db());
        // Opens the file the station is using, so both sides write into the same tables with the
        // same number of rows already there.
        BareSqlite bare(embedded.folder() + u'/' + Database::fileName());
        // Rows is built inside the timed call, so the bare figure includes making the records as
        // well as writing them.
        const auto [store, bareTime] = measure(
            rounds, [&](int n) { station.save(n); }, [&](int n) { bare.save(Rows(n)); });
        // Kept outside the block for the last ratio, which sets the server's save against this
        // one.
        embeddedSave = store;
        std::printf("save-embedded: store %.3f ms, bare %.3f ms\n", store, bareTime);
        std::printf("ratio save-embedded %.2f\n", store / bareTime);
    }

    // Without a server the run ends here as a success, with the embedded figures alone.
    if (!test::onServer())
        return 0;
    test::TempData served(test::TempData::Where::Server);
    if (!served.ok())
        die("server", qPrintable(served.status().driverMessage));
    built.restart();
    {
        ThreadContext ctx(served.db());
        fill(ctx, orders);
    }
    std::printf("data set on the server built in %.1f s\n", double(built.elapsed()) / 1000);
    Station station(served.db());
    BarePg bare(served.folder());
    const auto [store, bareTime] = measure(
        rounds, [&](int n) { station.save(n); }, [&](int n) { bare.save(Rows(n)); });
    std::printf("save-server: store %.3f ms, bare %.3f ms\n", store, bareTime);
    std::printf("ratio save-server %.2f\n", store / bareTime);
    // Compares the store with itself on two databases; the bare times play no part in it.
    std::printf("ratio save-server-vs-embedded %.2f\n", store / embeddedSave);
    return 0;
}
