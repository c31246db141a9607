// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The aging shared by statements and the aging summary, over the generated data set (a million
// charges of a hundred thousand customers by default), beside a bare SQL query that computes
// the same buckets: per customer after its unapplied payments, and over all customers. The
// aging alone should cost at most 1.5 times the query; each whole report run to its page model
// at most twice the store's walk of the charges through the same view. The results must agree.
#include "dataset.h"
#include "vtrgl/core/datetime.h"
#include "vtrgl/records/charges.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/report/reportrun.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrr3/reports/custbill.h"
#include "vtrr3/reports/printaging.h"
#include "vtrr3/rules/aging.h"

#include <QApplication>
#include <QElapsedTimer>
#include <array>
#include <cstdio>
#include <sqlite3.h>

using namespace vtrgl;
using namespace vtrr3;

namespace {

// Current, +30, +60, +90 and the total due, in cents.
using Figures = std::array<qint64, 5>;

Figures cents(const AgingFigures &f) {
    return {f[Age::Current].rounded(2).scaled(), f[Age::Days30].rounded(2).scaled(),
            f[Age::Days60].rounded(2).scaled(), f[Age::Days90].rounded(2).scaled(),
            f.totalDue.rounded(2).scaled()};
}

struct Result {
    QHash<QString, Figures> customers; // by the folded name
    Figures grand{};
};

QString folded(const QString &name) {
    return upperCase(rightTrimmed(name));
}

double since(const QElapsedTimer &timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// The bare side: one query sums each customer's charges by age and its unapplied payments; the
// payments are then taken from the oldest bucket first, as the rules say, in plain integers.
Result bareQuery(const QString &path, Long today, Long endDate) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    const QString sql =
        QStringLiteral(
            "WITH b AS (SELECT Customer COLLATE NOCASE AS c,"
            " SUM(CASE WHEN Date >= ?1 - 30 THEN UNPAIDBAL ELSE 0 END),"
            " SUM(CASE WHEN Date < ?1 - 30 AND Date >= ?1 - 60 THEN UNPAIDBAL ELSE 0 END),"
            " SUM(CASE WHEN Date < ?1 - 60 AND Date >= ?1 - 90 THEN UNPAIDBAL ELSE 0 END),"
            " SUM(CASE WHEN Date < ?1 - 90 THEN UNPAIDBAL ELSE 0 END), SUM(UNPAIDBAL)"
            " FROM \"%1\" WHERE Paid = 0 AND Date <= ?2 GROUP BY 1),"
            " p AS (SELECT Customer COLLATE NOCASE AS c, SUM(UNAPPAMT) AS paid FROM \"%2\""
            " WHERE Applied = 0 GROUP BY 1)"
            " SELECT b.*, COALESCE(p.paid, 0) FROM b LEFT JOIN p ON p.c = b.c")
            .arg(Charges::def().table, Payments::def().table);
    sqlite3_stmt *query = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &query, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_bind_int64(query, 1, today);
    sqlite3_bind_int64(query, 2, endDate);
    Result result;
    while (sqlite3_step(query) == SQLITE_ROW) {
        Figures f;
        for (int i = 0; i < 5; ++i)
            f[i] = sqlite3_column_int64(query, i + 1);
        // Positive payments taken one by one come to their sum taken at once.
        qint64 left = sqlite3_column_int64(query, 6);
        for (int i : {3, 2, 1, 0}) {
            if (f[i] <= 0 || (i != 3 && left <= 0))
                continue;
            const qint64 taken = f[i] < left ? f[i] : left;
            f[i] -= taken;
            left -= taken;
        }
        f[4] -= sqlite3_column_int64(query, 6);
        for (int i = 0; i < 5; ++i)
            result.grand[i] += f[i];
        result.customers.insert(folded(QString::fromUtf8(
                                    reinterpret_cast<const char *>(sqlite3_column_text(query, 0)))),
                                f);
    }
    sqlite3_finalize(query);
    sqlite3_close_v2(db);
    return result;
}

// The shared aging alone: the charges of the reports' view, only the fields the aging reads,
// each customer's payments at its end.
Result agingOnly(ThreadContext &ctx, Long today) {
    FileUse files(ctx);
    File<Charges> &chg = files.use<Charges>();
    files.use<Payments>();
    ViewOf<Charges> view(chg, Charges::byCustPaidDate);
    view.where(CHG::Paid, Filter::Compare::Equal, 0)
        .where(CHG::Date, Filter::Compare::LessEqual, globals().HiDate1)
        .reads(CHG::Customer, CHG::Date, CHG::UNPAIDBAL);
    Aging aging(today);
    UnappliedPayments payments(ctx);
    Result result;
    QString open;
    QString openFolded;
    const auto end = [&] {
        if (open.isNull())
            return;
        static_cast<void>(payments.EndCustomerStatement(aging, open, {}));
        result.customers.insert(openFolded, cents(aging.customer()));
    };
    view.set();
    while (view.next() == Condition::Ok) {
        if (!sameText(chg.rec().Customer, open, Qt::CaseInsensitive)) {
            end();
            open = chg.rec().Customer;
            openFolded = folded(open);
            aging.StartCustomerStatement();
        }
        aging.addCharge(chg.rec().Date, chg.rec().UNPAIDBAL);
    }
    end();
    result.grand = cents(aging.grand());
    return result;
}

// The store's walk of the same charges through the reports' own view, or with whole records.
double storeWalk(ThreadContext &ctx, bool wholeRecords) {
    FileUse files(ctx);
    File<Charges> &chg = files.use<Charges>();
    ViewOf<Charges> view(chg, Charges::byCustPaidDate);
    if (wholeRecords) {
        view.where(CHG::Paid, Filter::Compare::Equal, 0)
            .where(CHG::Date, Filter::Compare::LessEqual, globals().HiDate1);
    } else {
        const AgingSummary report(ctx);
        static_cast<void>(report.description.view(view));
    }
    QElapsedTimer timer;
    timer.start();
    view.set();
    qint64 n = 0;
    while (view.next() == Condition::Ok)
        ++n;
    return since(timer);
}

// A whole run to its page model, the customers' figures taken as each customer ends.
template <class Report> double reportRun(ThreadContext &ctx, Long today, Result &result) {
    Report report(ctx);
    report.charges.agedOn = today;
    ReportGroup &customer = report.description.groups.first();
    customer.footer = [&, shown = customer.footer](ReportRun &run) {
        shown(run);
        result.customers.insert(folded(report.charges.customerName()),
                                cents(report.charges.aging().customer()));
    };
    ReportRun run(ctx, report.description);
    QElapsedTimer timer;
    timer.start();
    run.runToEnd();
    const double ms = since(timer);
    result.grand = cents(report.charges.aging().grand());
    std::printf("  %s: %d pages\n", qPrintable(report.description.procedure),
                int(run.pages().pageCount()));
    run.close(false);
    return ms;
}

bool same(const char *what, const Result &a, const Result &b) {
    if (a.grand == b.grand && a.customers == b.customers)
        return true;
    std::printf("%s differs from the query: %d against %d customers\n", what,
                int(a.customers.size()), int(b.customers.size()));
    return false;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int charges = 1000000;
    for (int i = 1; i + 1 < argc; i += 2)
        if (QByteArray(argv[i]) == "--charges")
            charges = std::max(100, QByteArray(argv[i + 1]).toInt());
    globals().init();

    test::TempData data(test::TempData::Where::Embedded);
    if (!data.ok())
        return 1;
    ThreadContext ctx(data.db());
    test::addCompanyDefaults(data.context(), QStringLiteral("Acme Supply"));
    QElapsedTimer built;
    built.start();
    const bench::DataSet set = bench::buildDataSet(data.context(), charges);
    std::printf("data set: %d customers, %d charges, %d payments, built in %.1f s\n", set.customers,
                set.charges, set.payments, double(built.elapsed()) / 1000);
    // Every charge is due; the latest ones fall in each of the four ages.
    const Long today = 80000 + charges / 100 + 30;
    globals().HiDate1 = today;

    QElapsedTimer timer;
    timer.start();
    const Result query = bareQuery(data.folder() + QStringLiteral("/vantorra.db"), today, today);
    const double queryMs = since(timer);
    timer.restart();
    const Result aging = agingOnly(ctx, today);
    const double agingMs = since(timer);
    const double walkMs = storeWalk(ctx, false);
    const double wholeWalkMs = storeWalk(ctx, true);
    Result summary;
    const double summaryMs = reportRun<AgingSummary>(ctx, today, summary);
    Result statements;
    const double statementsMs = reportRun<CustomerStatements>(ctx, today, statements);

    std::printf("query %.0f ms, aging %.0f ms, walk %.0f ms, aging summary %.0f ms, "
                "statements %.0f ms\n",
                queryMs, agingMs, walkMs, summaryMs, statementsMs);
    std::printf("ratio aging/query %.2f (at most 1.50)\n", agingMs / queryMs);
    std::printf("ratio summary/walk %.2f, statements/walk %.2f (at most 2.00)\n",
                summaryMs / walkMs, statementsMs / walkMs);
    std::printf("walk of whole records %.0f ms: summary %.2f, statements %.2f of it\n", wholeWalkMs,
                summaryMs / wholeWalkMs, statementsMs / wholeWalkMs);
    const bool agree = same("aging", aging, query) && same("aging summary", summary, query) &&
                       same("statements", statements, query);
    std::printf("results %s\n", agree ? "equal" : "DIFFER");
    return agree ? 0 : 1;
}
