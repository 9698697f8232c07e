// SPDX-License-Identifier: GPL-3.0-or-later
// The drill queue on a full group: building it in each mode, walking the assist queue, and a
// long looping shuffle drill with the memory its laps take.

#include "drill/DrillQueue.h"
#include "model/ItemTable.h"
#include "model/RandomSource.h"
#include "model/ValueRules.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// A group drilled for a while: importances 0 to 5, counts up to 20, rates with a decimal.
const ItemTable& fullGroup() {
    static ItemTable* table = [] {
        auto* t = new ItemTable;
        std::vector<Item> items;
        for (int i = 0; i < ItemTable::MaxItems; ++i) {
            const int asked = (i * 7) % 21;
            const int correct = asked == 0 ? 0 : (i * 13) % (asked + 1);
            Item item = Item::withEmptyRecord(u"問題%1"_s.arg(i + 1), u"解答"_s, {},
                                              QString::number(i % 6));
            item.timesAsked = QString::number(asked);
            item.timesCorrect = QString::number(correct);
            item.correctRate = derivedCorrectRate(asked, correct);
            items.push_back(std::move(item));
        }
        t->replaceAll(std::move(items));
        return t;
    }();
    return *table;
}

ItemTable& smallGroup(int n) {
    static ItemTable table;
    if (table.count() != n) {
        std::vector<Item> items;
        for (int i = 0; i < n; ++i)
            items.push_back(Item::withEmptyRecord(u"q%1"_s.arg(i), u"a"_s, {}, u"0"_s));
        table.replaceAll(std::move(items));
    }
    return table;
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

void BM_BuildQueue(benchmark::State& state) {
    const ItemTable& table = fullGroup();
    const int mode = int(state.range(0));
    SeededRandomSource random(1);
    qint64 length = 0;
    for (auto _ : state) {
        const DrillQueue queue = buildQueue(table, DrillMode(mode), random);
        length = queue.length();
        benchmark::DoNotOptimize(length);
    }
    state.counters["entries"] = double(length);
}
BENCHMARK(BM_BuildQueue)->DenseRange(0, 4)->ArgName("mode")->Unit(benchmark::kMillisecond);

// Heap held by an assist queue of 32,767 items, whose 536,821,527 entries are never stored.
void BM_AssistQueueMemory(benchmark::State& state) {
    const ItemTable& table = fullGroup();
    SeededRandomSource random(1);
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        const DrillQueue queue = buildQueue(table, DrillMode::Assist, random);
        held = heapInUse() - before;
        benchmark::DoNotOptimize(queue.length());
    }
    state.counters["heap_bytes"] = double(held);
}
BENCHMARK(BM_AssistQueueMemory)->Unit(benchmark::kMillisecond);

// Finding an entry of the assist queue anywhere in it.
void BM_AssistRowAt(benchmark::State& state) {
    SeededRandomSource random(1);
    const DrillQueue queue = buildQueue(fullGroup(), DrillMode::Assist, random);
    qint64 position = 0;
    const qint64 stride = 7919; // prime, so the walk visits the whole queue
    for (auto _ : state) {
        benchmark::DoNotOptimize(queue.rowAt(position));
        position = (position + stride) % queue.length();
    }
}
BENCHMARK(BM_AssistRowAt);

// 100,000 steps of a looping shuffle drill in one direction: a lap at every pass of the end.
void BM_LoopingShuffleDrill(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool forward = state.range(1) != 0;
    const int steps = 100000;
    const ItemTable& table = n == ItemTable::MaxItems ? fullGroup() : smallGroup(n);
    const StepDirection direction = forward ? StepDirection::Forward : StepDirection::Backward;
    std::size_t held = 0;
    qint64 length = 0;
    for (auto _ : state) {
        SeededRandomSource random(1);
        const std::size_t before = heapInUse();
        DrillQueue queue = buildQueue(table, DrillMode::Shuffle, random);
        queue.setPosition(forward ? 0 : queue.length() - 1);
        for (int s = 0; s < steps; ++s)
            stepQueue(queue, direction, true, random);
        held = heapInUse() - before;
        length = queue.length();
        benchmark::DoNotOptimize(queue.currentRow());
    }
    state.counters["entries"] = double(length);
    state.counters["heap_bytes"] = double(held);
    state.counters["bytes_per_entry"] = double(held) / double(length);
}
BENCHMARK(BM_LoopingShuffleDrill)
    ->ArgNames({"items", "forward"})
    ->Args({10, 1})
    ->Args({10, 0})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({ItemTable::MaxItems, 1})
    ->Args({ItemTable::MaxItems, 0})
    ->Unit(benchmark::kMillisecond);

// The one step a user waits for at the border of a lap on a full group.
void BM_ShuffleLapStep(benchmark::State& state) {
    const bool forward = state.range(0) != 0;
    SeededRandomSource random(1);
    for (auto _ : state) {
        state.PauseTiming();
        DrillQueue queue = buildQueue(fullGroup(), DrillMode::Shuffle, random);
        queue.setPosition(forward ? queue.length() - 1 : 0);
        state.ResumeTiming();
        stepQueue(queue, forward ? StepDirection::Forward : StepDirection::Backward, true, random);
        benchmark::DoNotOptimize(queue.currentRow());
    }
}
BENCHMARK(BM_ShuffleLapStep)->ArgName("forward")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
