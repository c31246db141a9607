// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A report run over many charges, to its page model and on to a PDF file, beside the store's
// bare walk of the same records through the same view: laying the bands out should cost no more
// than the walk itself once over. Each size also runs in a process of its own, to weigh its
// peak memory: a run keeps its pages packed and spills them to a file, so a million records
// should take little more than a hundred thousand.
#include "vtrgl/records/charges.h"
#include "vtrgl/report/pagerenderer.h"
#include "vtrgl/report/reportrun.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/fixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>

using namespace vtrgl;

namespace {

struct Store {
    test::TempData data;
    std::unique_ptr<ThreadContext> context;
};

std::map<int, std::unique_ptr<Store>> stores;
// run_per_walk of the largest run to the page model.
double largestRunPerWalk = 0;
int largestRun = 0;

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
    ViewOf<Charges> view(chg, Charges::byCustomer);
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
        if (state.range(0) >= largestRun) {
            largestRun = int(state.range(0));
            largestRunPerWalk = runMs / double(state.iterations()) / walkMs;
        }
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

namespace {

// The process's peak resident memory in kB, or -1.
qint64 peakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// In a process of its own: the store is filled, the peak is set back to what that left, and
// a run to the page model and on to a PDF file gives the peak printed, with the most the
// store's page cache held (it grows with the data set up to its own bound, not with the run).
int measurePeak(int records) {
    Store &store = storeOf(records);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return 1;
    clear.close();
    const qint64 before = peakKb();
    sqlite3_memory_highwater(1);
    {
        test::ChargesReport report(*store.context);
        ReportRun run(*store.context, report.description);
        run.runToEnd();
        PageRenderer::savePdf(run.pages(), store.data.folder() + QStringLiteral("/bench.pdf"));
        run.close(false);
    }
    std::printf("peak-kb %lld %lld %lld\n", qlonglong(before), qlonglong(peakKb()),
                qlonglong(sqlite3_memory_highwater(0) / 1024));
    stores.clear();
    return 0;
}

struct Peak {
    qint64 start = -1;
    qint64 peak = -1;
    qint64 storeCache = -1;
};

// The peak of a run of `records` in a child process, in kB.
Peak childPeak(int records) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--peak-memory"), QString::number(records)});
    child.waitForFinished(-1);
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 4 && words.first() == "peak-kb")
            return {words.at(1).toLongLong(), words.at(2).toLongLong(), words.at(3).toLongLong()};
    }
    return {};
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    globals().init();
    if (argc == 3 && qstrcmp(argv[1], "--peak-memory") == 0)
        return measurePeak(QByteArray(argv[2]).toInt());
    // The child runs fill both stores again: a minute and more.
    bool peaks = true;
    if (argc > 1 && qstrcmp(argv[argc - 1], "--no-peak-memory") == 0) {
        peaks = false;
        --argc;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stores.clear(); // while the application object still lives

    if (largestRun > 0)
        std::printf("ratio report %.2f\n", largestRunPerWalk);
    if (!peaks)
        return 0;
    const Peak small = childPeak(100000);
    const Peak large = childPeak(1000000);
    for (const auto &[records, peak] : {std::pair(100000, small), std::pair(1000000, large)})
        std::printf("peak-kb %d start %lld peak %lld store-cache %lld\n", records,
                    qlonglong(peak.start), qlonglong(peak.peak), qlonglong(peak.storeCache));
    if (small.peak > 0 && large.peak > 0) {
        std::printf("peak-memory-ratio %.2f\n", double(large.peak) / double(small.peak));
        std::printf("peak-memory-ratio-without-store-cache %.2f\n",
                    double(large.peak - large.storeCache) / double(small.peak - small.storeCache));
    }
    return 0;
}
