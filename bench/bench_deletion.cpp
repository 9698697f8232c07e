// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting from a full group in the deletion window.
#include "model/GroupDocument.h"
#include "model/ItemTable.h"
#include "model/Options.h"
#include "model/RandomSource.h"
#include "ui/Form1.h"
#include "ui/Form6.h"

#include "BenchSeams.h"
#include <QCoreApplication>
#include <QListView>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

using namespace tavrik;

// A shown main window holding a full group, with confirmations skipped.
struct FullGroup : bench::MainWindowBench {
    FullGroup() : MainWindowBench(std::make_unique<SeededRandomSource>(1)) {
        skipConfirmations();
        window.show();
    }

    void refill() {
        std::vector<Item> items;
        items.reserve(ItemTable::MaxItems);
        for (int i = 1; i <= ItemTable::MaxItems; ++i)
            items.push_back(
                Item::withEmptyRecord(u"question %1"_s.arg(i), u"answer %1"_s.arg(i), {}, u"0"_s));
        document.items().replaceAll(std::move(items));
        window.selectRow(ItemTable::MaxItems / 2);
    }
};

// Deletes the entries at every `step`-th position: from the click of 削除 until the window has
// closed (or been closed, when entries remain) and the pending layout and painting are done.
void deleteFromFullGroup(benchmark::State& state, int step) {
    FullGroup group;
    for (auto _ : state) {
        state.PauseTiming();
        group.refill();
        auto* dialog = new Form6(group.window.context());
        dialog->candidates().fillFrom(group.document.items());
        QItemSelectionModel* selection = dialog->list()->selectionModel();
        if (step == 1) {
            dialog->selectAllEntries();
        } else {
            QItemSelection chosen;
            for (int p = 0; p < dialog->candidates().count(); p += step)
                chosen.select(dialog->candidates().index(p), dialog->candidates().index(p));
            selection->select(chosen, QItemSelectionModel::ClearAndSelect);
        }
        dialog->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        dialog->deleteSelected();
        if (dialog->isVisible())
            dialog->close();
        QCoreApplication::processEvents();

        state.PauseTiming();
        delete dialog;
        state.ResumeTiming();
    }
    state.counters["items left"] = group.document.items().count();
}

void BM_DeletionWindow_DeleteAllOf32767(benchmark::State& state) {
    deleteFromFullGroup(state, 1);
}
void BM_DeletionWindow_DeleteEveryOtherOf32767(benchmark::State& state) {
    deleteFromFullGroup(state, 2);
}

} // namespace

BENCHMARK(BM_DeletionWindow_DeleteAllOf32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeletionWindow_DeleteEveryOtherOf32767)->Unit(benchmark::kMillisecond);
