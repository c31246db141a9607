// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading a page of a key and positioning on a key value must cost about the same on a small
// and on a large file: nothing reads a whole file to show a page.
#include "vtrgl/records/records.h"
#include "vtrgl/tests/support/fixtures.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace vtrgl;

namespace {

std::map<int, std::unique_ptr<test::TempData>> stores;

// One store per size, filled once: names spread over the alphabet, many sharing Active = 1.
test::TempData &storeOf(int records) {
    auto &slot = stores[records];
    if (!slot) {
        slot = std::make_unique<test::TempData>();
        auto &cus = slot->context().file<Customer>();
        cus.open();
        Transaction t(slot->db());
        for (int i = 0; i < records; ++i) {
            cus.clear();
            // A scrambled order of adding, so that key order differs from physical order.
            const int n = int((qint64(i) * 7919) % records);
            cus.rec().Name = QStringLiteral("Customer %1").arg(n, 7, 10, QLatin1Char('0'));
            cus.rec().Active = 1;
            cus.rec().CITY = QStringLiteral("City %1").arg(n % 97);
            cus.add();
        }
        t.commit();
    }
    return *slot;
}

void firstPage(benchmark::State &state) {
    auto &cus = storeOf(int(state.range(0))).context().file<Customer>();
    for (auto _ : state) {
        cus.set(Customer::byActiveName);
        for (int i = 0; i < 20; ++i)
            cus.next();
        benchmark::DoNotOptimize(cus.rec().Name);
    }
}

void locate(benchmark::State &state) {
    const int records = int(state.range(0));
    auto &cus = storeOf(records).context().file<Customer>();
    int i = 0;
    for (auto _ : state) {
        cus.clear();
        cus.rec().Name =
            QStringLiteral("Customer %1").arg((i++ * 31) % records, 7, 10, QLatin1Char('0'));
        cus.setAt(Customer::byName);
        for (int k = 0; k < 20; ++k)
            cus.next();
        benchmark::DoNotOptimize(cus.rec().Name);
    }
}

} // namespace

BENCHMARK(firstPage)->Arg(1000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(locate)->Arg(1000)->Arg(200000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stores.clear(); // while the application object still lives
    return 0;
}
