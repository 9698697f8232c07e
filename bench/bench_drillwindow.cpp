// SPDX-License-Identifier: GPL-3.0-or-later
// The drill window on a full group: from F1 to the first question, the animation ticks, and the
// program's memory once an assist drill has started.
#include "model/GroupDocument.h"
#include "model/ItemTable.h"
#include "model/Options.h"
#include "model/RandomSource.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/TickTimer.h"

#include "BenchSeams.h"
#include "MemoryPolicy.h"
#include <QCoreApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

using namespace tavrik;

// Timers that tick only when the benchmark calls the window's slots.
class HandTimer : public TickTimer {
public:
    void start() override { active_ = true; }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }

private:
    bool active_ = false;
};
class HandTimers : public TickTimerFactory {
public:
    std::unique_ptr<TickTimer> create(QObject&, int, std::function<void()>) override {
        return std::make_unique<HandTimer>();
    }
};

// A shown main window holding `n` items with varied records, so that every mode has work.
struct Group : bench::MainWindowBench {
    HandTimers timers;

    Group(int n, int mode) : MainWindowBench(std::make_unique<SeededRandomSource>(1)) {
        std::vector<Item> items;
        items.reserve(size_t(n));
        for (int i = 1; i <= n; ++i) {
            Item item = Item::withEmptyRecord(u"question %1"_s.arg(i), u"answer %1"_s.arg(i),
                                              u"+hint"_s, QString::number(i % 5));
            item.timesAsked = QString::number(i % 7);
            item.timesCorrect = QString::number(i % 4);
            item.correctRate = QString::number((i * 37) % 101);
            items.push_back(std::move(item));
        }
        document.items().replaceAll(std::move(items));
        Options o = options.values();
        o.mode = mode;
        options.setValues(o);
        window.setDrillTimers(timers);
        window.show();
        QCoreApplication::processEvents();
    }

    Form2* drill() const { return window.drillWindow(); }
    void end() {
        drill()->findChild<QPushButton*>(u"Command7"_s)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

// From the start command to the first question painted, in each mode.
void BM_DrillStartToFirstQuestion(benchmark::State& state) {
    Group group(ItemTable::MaxItems, int(state.range(0)));
    for (auto _ : state) {
        group.window.startDrill();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(group.drill());
        state.PauseTiming();
        group.end();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DrillStartToFirstQuestion)
    ->DenseRange(0, 4)
    ->ArgName("mode")
    ->Unit(benchmark::kMillisecond);

// One tick of the answer slide, painting included: the same work at 100 and 32,767 items.
void BM_AnswerSlideTick(benchmark::State& state) {
    Group group(int(state.range(0)), 0);
    // A looping drill never ends however many answers the benchmark gives.
    Options o = group.options.values();
    o.loop = true;
    group.options.setValues(o);
    group.window.startDrill();
    Form2* drill = group.drill();
    auto* reveal = drill->findChild<QPushButton*>(u"Command1"_s);
    auto* next = drill->findChild<QPushButton*>(u"Command3"_s);
    for (auto _ : state) {
        state.PauseTiming();
        // Back to an open question: the first tick of a reveal does the most.
        if (!reveal->isVisible()) {
            next->click();
            while (drill->switchingActive())
                drill->switchingTick();
        }
        reveal->click();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        drill->answerSlideTick();
        QCoreApplication::processEvents();
        state.PauseTiming();
        while (drill->answerSlideActive())
            drill->answerSlideTick();
        drill->findChild<QPushButton*>(u"Command4"_s)->click();
        while (drill->switchingActive())
            drill->switchingTick();
        state.ResumeTiming();
    }
    group.end();
}
BENCHMARK(BM_AnswerSlideTick)->Arg(100)->Arg(ItemTable::MaxItems)->Unit(benchmark::kMicrosecond);

// The ticks of whole switching animations (next question, with its step in the middle), per
// tick, painting included.
void BM_SwitchingTick(benchmark::State& state) {
    Group group(int(state.range(0)), 1);
    Options o = group.options.values();
    o.loop = true;
    group.options.setValues(o);
    group.window.startDrill();
    Form2* drill = group.drill();
    auto* next = drill->findChild<QPushButton*>(u"Command3"_s);
    qint64 ticks = 0;
    for (auto _ : state) {
        if (!drill->switchingActive())
            next->click();
        drill->switchingTick();
        QCoreApplication::processEvents();
        ++ticks;
    }
    state.SetItemsProcessed(ticks);
    group.end();
}
BENCHMARK(BM_SwitchingTick)->Arg(100)->Arg(ItemTable::MaxItems)->Unit(benchmark::kMicrosecond);

// One tick of the clock.
void BM_ClockTick(benchmark::State& state) {
    Group group(ItemTable::MaxItems, 0);
    group.window.startDrill();
    Form2* drill = group.drill();
    for (auto _ : state)
        drill->clockTick();
    group.end();
}
BENCHMARK(BM_ClockTick);

// The whole program's resident memory once an assist drill has started on a full group
// (queue of 536 million entries, walked from its sorted list).
void BM_AssistDrillResidentMemory(benchmark::State& state) {
    Group group(ItemTable::MaxItems, 2);
    for (auto _ : state) {
        group.window.startDrill();
        QCoreApplication::processEvents();
        state.PauseTiming();
        state.counters["resident MB"] = double(residentKiB("VmRSS:")) / 1024.0;
        state.counters["queue entries"] = double(group.drill()->session().queue().length());
        group.end();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AssistDrillResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
