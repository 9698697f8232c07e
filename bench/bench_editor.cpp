// SPDX-License-Identifier: GPL-3.0-or-later
// Editor commands on a full group (32,767 items), shown offscreen, with the
// events they cause (relayout, repaint) processed inside the timing.

#include "model/GroupDocument.h"
#include "model/Options.h"
#include "model/RandomSource.h"
#include "ui/Form1.h"
#include "ui/ListCommands.h"
#include "ui/RecordCommands.h"

#include "BenchSeams.h"
#include <QApplication>
#include <QKeyEvent>
#include <QListView>

#include <benchmark/benchmark.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Measures four editor commands on a shown window: swapping questions with answers, resetting
// records, Ctrl+Down and Delete. A case builds its Editor once, before the timed loop, so filling
// and first showing the list are not counted. The two key cases change which item is first, so
// they pause the clock, check the result, undo it and select row 0 again before the next
// iteration.
class ZeroRandom : public RandomSource {
public:
    float next() override { return 0.0f; }
};

std::vector<Item> fullGroup() {
    std::vector<Item> items;
    items.reserve(ItemTable::MaxItems);
    for (int n = 0; n < ItemTable::MaxItems; ++n) {
        const QString s = QString::number(n);
        items.push_back(Item{u"問題その"_s + s, u"解答その"_s + s, u"備考"_s,
                             QString::number(n % 10), u"4"_s, u"3"_s, u"75"_s, u"2.5"_s});
    }
    return items;
}

// A main window holding a full group, kndr on so no confirmation is asked.
struct Editor : bench::MainWindowBench {
    Editor() : MainWindowBench(std::make_unique<ZeroRandom>()) {
        skipConfirmations();
        document.items().replaceAll(fullGroup());
        window.show();
        window.selectRow(0);
        // Uses up the events of the first show here, which would otherwise be charged to the first
        // iteration.
        settle();
    }

    static void settle() { QApplication::processEvents(); }
};

void BM_EditorSwapQuestionsAndAnswers(benchmark::State& state) {
    Editor editor;
    for (auto _ : state) {
        // Nothing is restored between iterations: a second swap puts the texts back, so the work
        // stays alike.
        swapQuestionsAndAnswers(editor.window.context());
        Editor::settle();
    }
}
BENCHMARK(BM_EditorSwapQuestionsAndAnswers)->Unit(benchmark::kMillisecond);

void BM_EditorResetAllRecords(benchmark::State& state) {
    Editor editor;
    for (auto _ : state) {
        resetAllRecords(editor.window.context());
        Editor::settle();
    }
}
BENCHMARK(BM_EditorResetAllRecords)->Unit(benchmark::kMillisecond);

// Sent through the list exactly as a key press arrives, event filter included.
void BM_EditorCtrlDownOnFirstRow(benchmark::State& state) {
    Editor editor;
    QListView* list = editor.window.list();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
        // sendEvent delivers before it returns, so the event can live on the stack.
        QApplication::sendEvent(list, &press);
        Editor::settle();

        state.PauseTiming();
        if (editor.window.selectedRow() != 1)
            state.SkipWithError("the moved item is not selected");
        // The moved item is now at row 1; swapping rows 0 and 1 again restores the order.
        editor.document.items().swapWithNext(0);
        editor.window.selectRow(0);
        // Runs while the clock is stopped, so the undo's own repaint does not leak into the next
        // iteration.
        Editor::settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorCtrlDownOnFirstRow)->Unit(benchmark::kMillisecond);

void BM_EditorDeleteKeyOnFirstRow(benchmark::State& state) {
    Editor editor;
    QListView* list = editor.window.list();
    for (auto _ : state) {
        // A copy by value, taken before the key press removes the item, since it is inserted again
        // below.
        const Item first = editor.document.items().at(0);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
        Editor::settle();

        state.PauseTiming();
        if (editor.document.items().count() != ItemTable::MaxItems - 1)
            state.SkipWithError("the item was not deleted");
        // Brings the count from 32,766 back to 32,767; without it the next iteration's count check
        // would fail.
        editor.document.items().insert(0, first);
        editor.window.selectRow(0);
        Editor::settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorDeleteKeyOnFirstRow)->Unit(benchmark::kMillisecond);

} // namespace
