// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A report run over many charges, to its page model and on to a PDF file, beside the store's
// bare walk of the same records through the same view: laying the bands out should cost no more
// than the walk itself once over.
#include "vtrgl/records/charges.h"
#include "vtrgl/report/pagerenderer.h"
#include "vtrgl/report/reportrun.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/fixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace vtrgl;

namespace {

struct Store {
    test::TempData data;
    std::unique_ptr<ThreadContext> context;
};

std::map<int, std::unique_ptr<Store>> stores;

// One store per size, filled once: the company and `records` charges of 1000 customers.
Store &storeOf(int records) {
    auto &slot = stores[records];
    if (!slot) {
        slot = std::make_unique<Store>();
        slot->context = std::make_unique<ThreadContext>(slot->data.db());
        test::addCompanyDefaults(slot->data.context(), QStringLiteral("Acme Supply"));
        constexpr int customers = 1000;
        const int each = records / customers;
        for (int c = 0; c < customers; ++c) {
            QStringList amounts;
            for (int i = 0; i < each; ++i)
                amounts.append(QStringLiteral("%1.%2")
                                   .arg((c * 7 + i) % 5000)
                                   .arg(i % 100, 2, 10, QLatin1Char('0')));
            test::addCharges(slot->data.context(),
                             QStringLiteral("Customer %1").arg(c, 4, 10, QLatin1Char('0')),
                             amounts);
        }
    }
    return *slot;
}

// The bare walk: every charge through the report's view, in the report's order.
qint64 walk(ThreadContext &ctx) {
    FileUse files(ctx);
    auto &chg = files.use<Charges>();
    View view(chg, Charges::byCustomer);
    view.set();
    qint64 n = 0;
    Decimal sum = Decimal::fromInt(0);
    while (view.next() == Condition::Ok) {
        sum += chg.rec().AMOUNT;
        ++n;
    }
    benchmark::DoNotOptimize(sum);
    return n;
}

// The fastest of a few walks: one pass alone varies by half with the machine's load, and a
// slow pass would make the run look cheaper than it is.
double walkMilliseconds(ThreadContext &ctx) {
    double best = 0;
    for (int pass = 0; pass < 3; ++pass) {
        QElapsedTimer timer;
        timer.start();
        walk(ctx);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        best = pass == 0 ? ms : qMin(best, ms);
    }
    return best;
}

void storeWalk(benchmark::State &state) {
    Store &store = storeOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(walk(*store.context));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A run to its pages; `pdf` writes them to a file afterwards.
void reportRun(benchmark::State &state, bool pdf) {
    Store &store = storeOf(int(state.range(0)));
    ThreadContext &ctx = *store.context;
    qint64 pages = 0;
    double runMs = 0;
    for (auto _ : state) {
        test::ChargesReport report(ctx);
        ReportRun run(ctx, report.description);
        QElapsedTimer timer;
        timer.start();
        run.runToEnd();
        runMs += double(timer.nsecsElapsed()) / 1e6;
        pages = run.pages().pageCount();
        if (pdf)
            PageRenderer::savePdf(run.pages(), store.data.folder() + QStringLiteral("/bench.pdf"));
        state.PauseTiming();
        run.close(false);
        {
            PageModel gone = run.takePages(); // freed outside the timing
        }
        state.ResumeTiming();
    }
    state.counters["pages"] = double(pages);
    state.counters["run_ms"] = runMs / double(state.iterations());
    if (!pdf) {
        // The walk of the same records in the same process, for the ratio.
        const double walkMs = walkMilliseconds(ctx);
        state.counters["walk_ms"] = walkMs;
        state.counters["run_per_walk"] = runMs / double(state.iterations()) / walkMs;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void reportToPageModel(benchmark::State &state) {
    reportRun(state, false);
}

void reportToPdf(benchmark::State &state) {
    reportRun(state, true);
}

} // namespace

// A million records take minutes to walk with the current store: one pass each.
BENCHMARK(storeWalk)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(reportToPageModel)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(reportToPdf)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    globals().init();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stores.clear(); // while the application object still lives
    return 0;
}
