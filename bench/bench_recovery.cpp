// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copy of a full group: what a change costs the window's thread (the notice at the
// key press, the snapshot at the timer) and what the copy's thread then spends on the disk.

#include "model/GroupDocument.h"
#include "storage/RecoveryCopy.h"
#include "storage/RecoveryKeeper.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

std::vector<Item> fullGroup() {
    std::vector<Item> items;
    items.reserve(ItemTable::MaxItems);
    for (int i = 0; i < ItemTable::MaxItems; ++i)
        items.push_back(Item{u"問題%1：漢字熟語問題解答意味読方"_s.arg(i + 1),
                             u"あいうえおかきくけこさしすせそ%1"_s.arg(i), u"メモ：例文あり"_s,
                             QString::number(i % 11 - 5), QString::number(i % 50),
                             QString::number(i % 37), u"0"_s, QString::number((i % 300) / 10.0)});
    return items;
}

struct KeptGroup {
    KeptGroup() : keeper(document, dir.filePath(u"tavrik"_s), [] {}) {
        document.items().replaceAll(fullGroup());
        keeper.workSettled();
    }
    // A drill's judgement, as stepDrill writes it.
    void judge(int row) {
        Item item = document.items().at(row);
        item.timesAsked = QString::number(row % 100);
        document.items().setItem(row, std::move(item));
    }
    QTemporaryDir dir;
    GroupDocument document;
    RecoveryKeeper keeper;
};

// The key press: the judgement written to the table, and the keeper taking note of it.
void BM_RecoveryChangeNotice(benchmark::State& state) {
    KeptGroup g;
    int row = 0;
    for (auto _ : state) {
        g.judge(row++ % ItemTable::MaxItems);
        g.keeper.workSettled(); // so the next judgement is noticed afresh
    }
}
BENCHMARK(BM_RecoveryChangeNotice)->Unit(benchmark::kMicrosecond);

// The timer's tick on the window's thread: the snapshot of the whole group, handed to the
// copy's thread, which writes it outside the timing.
void BM_RecoveryTick(benchmark::State& state) {
    KeptGroup g;
    int row = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g.keeper.waitUntilIdle();
        g.judge(row++ % ItemTable::MaxItems);
        state.ResumeTiming();
        g.keeper.writePending();
    }
    g.keeper.waitUntilIdle();
}
BENCHMARK(BM_RecoveryTick)->Unit(benchmark::kMillisecond);

// The copy's thread: the whole group encoded and written atomically, synced to the disk.
void BM_RecoveryCopyWrite(benchmark::State& state) {
    const std::vector<Item> items = fullGroup();
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"tavrik"_s);
    for (auto _ : state) {
        const std::optional<QByteArray> bytes = recoveryCopyBytes(items, u"/home/u/g.txt"_s);
        if (!bytes || !writeRecoveryCopy(folder, *bytes).isEmpty())
            state.SkipWithError("the copy was not written");
    }
}
BENCHMARK(BM_RecoveryCopyWrite)->Unit(benchmark::kMillisecond);

} // namespace
