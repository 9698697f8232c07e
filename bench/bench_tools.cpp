// SPDX-License-Identifier: GPL-3.0-or-later
// The sort and search windows' commands on a full group (32,767 items) shown offscreen, the
// model update and the view's relayout included in the timing.

#include "model/GroupDocument.h"
#include "model/GroupSort.h"
#include "model/GroupStatistics.h"
#include "model/Options.h"
#include "model/RandomSource.h"
#include "model/ValueRules.h"
#include "ui/Form1.h"
#include "ui/Form10.h"
#include "ui/Form9.h"

#include "BenchSeams.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <numeric>
#include <random>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Keys spread with many ties, in no order, as a group that has been drilled for a while.
std::vector<Item> fullGroup() {
    std::mt19937 gen(11);
    std::vector<Item> items;
    items.reserve(ItemTable::MaxItems);
    for (int n = 0; n < ItemTable::MaxItems; ++n) {
        const QString s = QString::number(n);
        const int asked = int(gen() % 40);
        const int correct = asked ? int(gen() % unsigned(asked + 1)) : 0;
        items.push_back(Item{u"問題その"_s + s, u"解答その"_s + s, u"備考"_s,
                             QString::number(gen() % 10), QString::number(asked),
                             QString::number(correct), derivedCorrectRate(asked, correct),
                             u"2.5"_s});
    }
    return items;
}

struct Editor : bench::MainWindowBench {
    std::vector<Item> group = fullGroup();

    Editor() : MainWindowBench(std::make_unique<SeededRandomSource>(5)) {
        skipConfirmations();
        document.items().replaceAll(group);
        window.show();
        window.selectRow(0);
        settle();
    }

    static void settle() { QApplication::processEvents(); }
};

// Sort method (0..4) and direction (0 ascending, 1 descending) from the arguments.
void BM_SortFullGroup(benchmark::State& state) {
    Editor editor;
    const int method = int(state.range(0));
    const bool descending = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.document.items().replaceAll(editor.group);
        editor.window.selectRow(100);
        Form10 dialog(editor.window.context());
        dialog.findChild<QComboBox*>(u"Combo1"_s)->setCurrentIndex(method);
        dialog.findChild<QRadioButton*>(descending ? u"Option2"_s : u"Option1"_s)->setChecked(true);
        Editor::settle();
        state.ResumeTiming();

        dialog.runSort();
        Editor::settle();

        state.PauseTiming();
        if (editor.window.selectedRow() != 0)
            state.SkipWithError("item No.1 is not selected after the sort");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SortFullGroup)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"method", "descending"})
    ->Unit(benchmark::kMillisecond);

// A search that walks every row from the first without a match (0: contains, 1: exact).
void BM_SearchWithoutMatch(benchmark::State& state) {
    Editor editor;
    Form9 dialog(editor.window.context());
    dialog.findChild<QLineEdit*>(u"Text1"_s)->setText(u"見つからない"_s);
    dialog.findChild<QCheckBox*>(u"Check1"_s)->setChecked(state.range(0) != 0);
    for (auto _ : state) {
        dialog.search();
        Editor::settle();
    }
    if (dialog.statusText() != u"検索文字列は見つかりませんでした。"_s)
        state.SkipWithError("the search found something");
}
BENCHMARK(BM_SearchWithoutMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The order alone, without the table or the view: what the core's part costs (method 0..4).
void BM_SortOrderCore(benchmark::State& state) {
    const std::vector<Item> group = fullGroup();
    SeededRandomSource random(5);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            sortOrder(group, SortMethod(state.range(0)), SortDirection::Ascending, random));
}
BENCHMARK(BM_SortOrderCore)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The table's own reorder of the full group into a shuffled order, without the view: the rows
// are read in a random order of memory.
void BM_ReorderTable(benchmark::State& state) {
    const std::vector<Item> group = fullGroup();
    std::vector<int> order(group.size());
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 gen(3);
    ItemTable table;
    for (auto _ : state) {
        state.PauseTiming();
        table.replaceAll(group);
        std::shuffle(order.begin(), order.end(), gen);
        state.ResumeTiming();
        table.reorder(order);
    }
}
BENCHMARK(BM_ReorderTable)->Unit(benchmark::kMillisecond);

void BM_StatisticsFullGroup(benchmark::State& state) {
    const std::vector<Item> group = fullGroup();
    for (auto _ : state)
        benchmark::DoNotOptimize(groupStatistics(group));
}
BENCHMARK(BM_StatisticsFullGroup)->Unit(benchmark::kMillisecond);

} // namespace
