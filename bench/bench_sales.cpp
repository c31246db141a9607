// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Sales by customer over many invoices with their lines, run to its page model, beside one
// bare SQL query that computes the same totals straight on the database file: the report
// should cost at most twice the query, and at most two and a half times when the customer
// pick list restricts it. It fails when the two disagree on the totals.
//   bench_sales [--invoices N] [--limit RATIO] [--picked-limit RATIO]
#include "vtrgl/core/datetime.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/report/reportrun.h"
#include "vtrgl/report/salesanalysis.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/fixtures.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>
#include <sqlite3.h>

using namespace vtrgl;

namespace {

constexpr int linesPerInvoice = 2;

QString customerName(int n) {
    return QStringLiteral("Customer %1").arg(n, 6, 10, QLatin1Char('0'));
}

// `invoices` invoices of 2025 (and a quotation for every tenth) scattered over a customer for
// every five invoices, each with two lines.
void build(FileContext &files, int invoices, int customers) {
    auto &ord = test::openedFile<Orders>(files);
    auto &ite = test::openedFile<ItemsOrd>(files);
    const Long first = DateTime::dayNumber(QDate(2025, 1, 1));
    Long line = 0;
    const int quotations = invoices / 10;
    for (int batch = 0; batch < invoices + quotations; batch += 50000) {
        Transaction transaction(ord.database());
        for (int n = batch; n < qMin(batch + 50000, invoices + quotations); ++n) {
            const bool invoice = n < invoices;
            ord.clear();
            ord.rec().OrdNum = n + 1;
            ord.rec().Status = invoice ? "I" : "Q";
            ord.rec().InvoiceNum = invoice ? n + 1 : 0;
            ord.rec().OrdDate = first + n % 365;
            ord.rec().CustName = customerName(int((qint64(n) * 7919) % customers));
            ord.rec().Salesperson = QStringLiteral("S%1").arg(n % 20);
            ord.rec().SUBTOTAL = Decimal::fromScaled(10000 + n % 9000, 2);
            ord.add();
            for (int l = 0; l < linesPerInvoice; ++l) {
                ite.clear();
                ite.rec().IteNum = ++line;
                ite.rec().OrdNum = n + 1;
                ite.rec().QTY = Decimal::fromScaled(100 + 50 * l, 2);
                ite.rec().COST = Decimal::fromScaled(123457 + n % 777, 4);
                ite.add();
            }
        }
        transaction.commit();
    }
    ord.close();
    ite.close();
}

struct Totals {
    qint64 subTotal = 0; // in cents
    qint64 cost = 0;
    qint64 groups = 0;
};

// The bare side: one query over the file, grouped by customer as the report groups them, the
// cost of each line brought to the cent as the report brings it.
Totals bareQuery(const QString &path, bool picked) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    const char *sql =
        picked ? "SELECT SUM(o.SUBTOTAL), SUM((SELECT SUM((i.QTY * i.COST + 5000) / 10000) FROM "
                 "ItemsOrd i WHERE i.OrdNum = o.OrdNum)) FROM Orders o WHERE o.OrdDate >= ?1 AND "
                 "o.OrdDate <= ?2 AND o.Status = 'I' AND o.CustName IN (SELECT name FROM picked) "
                 "GROUP BY o.CustName COLLATE NOCASE"
               : "SELECT SUM(o.SUBTOTAL), SUM((SELECT SUM((i.QTY * i.COST + 5000) / 10000) FROM "
                 "ItemsOrd i WHERE i.OrdNum = o.OrdNum)) FROM Orders o WHERE o.OrdDate >= ?1 AND "
                 "o.OrdDate <= ?2 AND o.Status = 'I' GROUP BY o.CustName COLLATE NOCASE";
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_bind_int64(s, 1, globals().LowDate1);
    sqlite3_bind_int64(s, 2, globals().HiDate1);
    Totals totals;
    while (sqlite3_step(s) == SQLITE_ROW) {
        totals.subTotal += sqlite3_column_int64(s, 0);
        totals.cost += sqlite3_column_int64(s, 1);
        ++totals.groups;
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return totals;
}

// The picked customers in a table of the bare side, as the pick list holds them for the report.
void pickForBare(const QString &path, const QStringList &names) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS picked (name TEXT PRIMARY KEY COLLATE NOCASE)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO picked VALUES (?1)", -1, &s, nullptr);
    for (const QString &name : names) {
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(s, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

Totals reportRun(ThreadContext &ctx, qint64 &pages) {
    SalesAnalysis analysis(ctx, {QStringLiteral("SalesByCustReport"),
                                 QStringLiteral("Sales by Customer"), SalesGrouping::ByCustomer});
    ReportRun run(ctx, analysis.description);
    run.runToEnd();
    pages = run.pages().pageCount();
    run.close(false);
    Totals totals;
    totals.subTotal = analysis.grandTotals().subTotal.scaled();
    totals.cost = analysis.grandTotals().cost.scaled();
    return totals;
}

// The faster of two passes of each side: one pass alone varies with the machine's load.
double best(const std::function<void()> &pass) {
    double fastest = 0;
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer timer;
        timer.start();
        pass();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        fastest = i == 0 ? ms : qMin(fastest, ms);
    }
    return fastest;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int invoices = 1000000;
    double limit = 2.0;
    double pickedLimit = 2.5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray option(argv[i]);
        if (option == "--invoices")
            invoices = qMax(100, QByteArray(argv[i + 1]).toInt());
        else if (option == "--limit")
            limit = QByteArray(argv[i + 1]).toDouble();
        else if (option == "--picked-limit")
            pickedLimit = QByteArray(argv[i + 1]).toDouble();
    }
    const int customers = qMax(1, invoices / 5);

    int failed = 0;
    {
        test::ReportData data;
        const QString path = data.data.folder() + QStringLiteral("/vantorra.db");
        QElapsedTimer built;
        built.start();
        build(data.data.context(), invoices, customers);
        std::printf("data set: %d invoices of %d customers, %d lines each, built in %.1f s\n",
                    invoices, customers, linesPerInvoice, double(built.elapsed()) / 1000);
        globals().LowDate1 = DateTime::dayNumber(QDate(2025, 1, 1));
        globals().HiDate1 = DateTime::dayNumber(QDate(2025, 12, 31));
        ThreadContext ctx(data.data.db());

        for (const bool picked : {false, true}) {
            const char *what = picked ? "picked" : "all";
            if (picked) {
                // Every other customer, half of them: 100,000 of a million invoices' customers.
                QStringList names;
                auto &queue = globals().CustQueue;
                queue.clear();
                for (int c = 0; c < customers; ++c) {
                    CustPickEntry row;
                    row.NAME = customerName(c);
                    row.MARKED = c % 2 == 0 ? 1 : 0;
                    queue.rows.append(row);
                    if (row.MARKED) {
                        ++queue.Used;
                        names.append(customerName(c));
                    }
                }
                pickForBare(path, names);
            }
            Totals bare;
            Totals report;
            qint64 pages = 0;
            const double bareMs = best([&] { bare = bareQuery(path, picked); });
            const double reportMs = best([&] { report = reportRun(ctx, pages); });
            const double ratio = reportMs / bareMs;
            const double allowed = picked ? pickedLimit : limit;
            std::printf("%s: %lld groups, %lld pages; report %.1f ms, bare query %.1f ms\n"
                        "ratio sales-by-customer-%s %.2f (at most %.2f)\n",
                        what, qlonglong(bare.groups), qlonglong(pages), reportMs, bareMs, what,
                        ratio, allowed);
            if (bare.subTotal != report.subTotal || bare.cost != report.cost) {
                std::fprintf(stderr,
                             "%s: the report's totals %lld / %lld, the query's %lld / %lld\n", what,
                             qlonglong(report.subTotal), qlonglong(report.cost),
                             qlonglong(bare.subTotal), qlonglong(bare.cost));
                failed = 1;
            }
            if (ratio > allowed)
                failed = 1;
        }
        globals().CustQueue.clear();
    }
    return failed;
}
