// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening a list window on its first page and jumping with the locator must cost about the
// same over a small and over a large file: a list reads a page, never the file.
#include "vtrgl/records/records.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/ui/list/listwindow.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace vtrgl;

namespace {

QString initialsOf(int i) {
    QString s;
    for (int k = 0; k < 4; ++k, i /= 26)
        s.prepend(QChar(u'A' + i % 26));
    return s;
}

struct Store {
    test::TempData data;
    std::unique_ptr<ThreadContext> context;
    std::unique_ptr<FileUse> files;
    ListDescription description;
};

std::map<int, std::unique_ptr<Store>> stores;

// One store per size, filled once, with the salesperson list's description.
Store &storeOf(int records) {
    auto &slot = stores[records];
    if (!slot) {
        slot = std::make_unique<Store>();
        slot->context = std::make_unique<ThreadContext>(slot->data.db());
        slot->files = std::make_unique<FileUse>(*slot->context);
        auto &sp = slot->files->use<Salesmen>();
        Transaction t(slot->data.db());
        for (int i = 0; i < records; ++i) {
            sp.clear();
            // Added out of key order.
            const int n = int((qint64(i) * 7919) % records);
            sp.rec().Initials = initialsOf(n);
            sp.rec().Name = QStringLiteral("Person %1").arg(n, 7, 10, QLatin1Char('0'));
            sp.add();
        }
        t.commit();
        auto d = ListDescription::of<Salesmen>(QStringLiteral("SalespeopleBrowse"));
        d.minimumSize = {260, 190};
        d.setSortOrders({{.tab = QStringLiteral("by &Initials"),
                          .key = Salesmen::byInitials,
                          .locator = LocatorKind::Incremental},
                         {.tab = QStringLiteral("by &Name"),
                          .key = Salesmen::byName,
                          .locator = LocatorKind::Incremental}});
        d.setColumns({{.title = QStringLiteral("Initials"), .field = SP::Initials, .width = 5},
                      {.title = QStringLiteral("Name"), .field = SP::Name, .width = 35}});
        slot->description = d;
    }
    return *slot;
}

void openList(benchmark::State &state) {
    Store &store = storeOf(int(state.range(0)));
    auto &sp = store.context->file<Salesmen>();
    for (auto _ : state) {
        ListWindow window(*store.context, sp, store.description, false);
        window.show();
        window.firstDisplay();
        benchmark::DoNotOptimize(window.controller().model().rowCount());
    }
}

void locatorJump(benchmark::State &state) {
    const int records = int(state.range(0));
    Store &store = storeOf(records);
    auto &sp = store.context->file<Salesmen>();
    ListWindow window(*store.context, sp, store.description, false);
    window.show();
    window.firstDisplay();
    ListController &list = window.controller();
    int i = 0;
    for (auto _ : state) {
        // A fresh text each time: scrolling empties it.
        list.down();
        const QString target = initialsOf(int((qint64(i++) * 31) % records));
        for (QChar c : target)
            list.typed(c);
        benchmark::DoNotOptimize(sp.rec().Initials);
    }
}

} // namespace

BENCHMARK(openList)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(locatorJump)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stores.clear(); // while the application object still lives
    return 0;
}
