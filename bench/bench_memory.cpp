// SPDX-License-Identifier: GPL-3.0-or-later
// What a run of commands on a full group (32,767 items) in the main window leaves resident: the
// growth of the process's anonymous memory over sorts of every kind, measured from
// /proc/self/status after the group is shown. It should stay near zero: nothing a command
// frees may stay with the process. Beside it, what the program gives back at a pause: the heap
// an open of the group over itself leaves free, and the font pages that drawing new glyphs maps.

#include "model/GroupSort.h"
#include "model/ItemTable.h"
#include "model/RandomSource.h"
#include "storage/GroupFile.h"

#include "BenchSeams.h"
#include "MemoryPolicy.h"
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

long rssAnonKiB() {
    return residentKiB("RssAnon:");
}

long rssFileKiB() {
    return residentKiB("RssFile:");
}

std::vector<Item> fullGroup() {
    std::vector<Item> items;
    items.reserve(ItemTable::MaxItems);
    for (int n = 0; n < ItemTable::MaxItems; ++n) {
        const QString s = QString::number(n);
        items.push_back(Item{u"問題その"_s + s,
                             u"解答その"_s + s,
                             u"備考"_s,
                             QString::number(n % 10),
                             QString::number(n % 13),
                             QString::number(n % 7),
                             {},
                             u"2.5"_s});
    }
    return items;
}

// Writes a full group beside the window's settings and opens it there, as the program opens a
// file: the reader's buffers come and go first. Returns the file's path, empty on failure.
QString openFullGroup(bench::MainWindowBench& main) {
    ItemTable written;
    written.replaceAll(fullGroup());
    const QString path = main.configDir.filePath(u"group.txt"_s);
    if (writeGroupFile(written, path).status != GroupWriteStatus::Written ||
        openGroupFile(main.document.items(), path).itemsRead != ItemTable::MaxItems)
        return {};
    return path;
}

void BM_MemoryAfterSorts(benchmark::State& state) {
    bench::MainWindowBench main(std::make_unique<SeededRandomSource>(7));
    if (openFullGroup(main).isEmpty()) {
        state.SkipWithError("group not written and read");
        return;
    }
    main.window.show();
    main.window.selectRow(0);
    QApplication::processEvents();
    ItemTable& table = main.document.items();
    RandomSource& random = *main.random;
    const long before = rssAnonKiB();
    for (auto _ : state) {
        for (const auto& [method, direction] :
             {std::pair{SortMethod::Importance, SortDirection::Ascending},
              {SortMethod::TimesAsked, SortDirection::Descending},
              {SortMethod::CorrectRate, SortDirection::Ascending},
              {SortMethod::Random, SortDirection::Ascending},
              {SortMethod::Reverse, SortDirection::Ascending}}) {
            sortItems(table, method, direction, random);
            main.window.selectRow(0);
            QApplication::processEvents();
        }
    }
    state.counters["rss_anon_growth_kib"] = double(rssAnonKiB() - before);
}
BENCHMARK(BM_MemoryAfterSorts)->Unit(benchmark::kMillisecond)->Iterations(8);

// Opening a group reads the new items before the old ones go, so the old strings leave free
// pages in the middle of the heap. Timed: giving them back, as the program does at a pause.
// Counters: the anonymous growth over the first open that an open leaves, and what is left of
// it once given back.
void BM_MemoryHeapGivenBackAfterOpen(benchmark::State& state) {
    bench::MainWindowBench main(std::make_unique<SeededRandomSource>(7));
    const QString path = openFullGroup(main);
    if (path.isEmpty()) {
        state.SkipWithError("group not written and read");
        return;
    }
    main.window.show();
    main.window.selectRow(0);
    QApplication::processEvents();
    giveBackFreeHeapPages();
    const long before = rssAnonKiB();
    long kept = 0, left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        openGroupFile(main.document.items(), path);
        main.window.selectRow(0);
        // The turns of the event loop that show the new group and free the old one.
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        kept = rssAnonKiB() - before;
        state.ResumeTiming();
        giveBackFreeHeapPages();
        state.PauseTiming();
        left = rssAnonKiB() - before;
        state.ResumeTiming();
    }
    state.counters["kept_kib"] = double(kept);
    state.counters["left_kib"] = double(left);
}
BENCHMARK(BM_MemoryHeapGivenBackAfterOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// The drill's questions in 18-point bold: each glyph drawn for the first time makes the system
// map about 64 KiB of its font file around the few bytes read. Each iteration draws 300 kanji, 3
// code points apart as in a text, not drawn before. Timed: dropping the font pages read, as the
// program does at a pause. Counters: the file pages mapped by the drawing, and those left mapped
// after dropping them.
void BM_MemoryFontPagesAfterDrawing(benchmark::State& state) {
    QFont font;
    font.setFamilies({u"Noto Sans CJK JP"_s});
    font.setPointSize(18);
    font.setBold(true);
    if (!QFontInfo(font).family().startsWith(u"Noto Sans CJK"_s)) {
        state.SkipWithError("Noto Sans CJK JP is not installed");
        return;
    }
    QImage canvas(1200, 60, QImage::Format_ARGB32_Premultiplied);
    // Kept over repetitions: a glyph drawn before is drawn from Qt's cache, not from its font.
    static char16_t next = u'\u4e00';
    long mapped = 0, left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString text;
        for (int n = 0; n < 300; ++n)
            text += QChar(next = next < u'\u9fa0' ? char16_t(next + 3) : u'\u4e00');
        dropReadFontPages();
        const long before = rssFileKiB();
        {
            QPainter painter(&canvas);
            painter.setFont(font);
            for (qsizetype at = 0; at < text.size(); at += 30)
                painter.drawText(0, 40, text.mid(at, 30));
        }
        mapped = rssFileKiB() - before;
        state.ResumeTiming();
        dropReadFontPages();
        state.PauseTiming();
        left = rssFileKiB() - before;
        state.ResumeTiming();
    }
    state.counters["mapped_kib"] = double(mapped);
    state.counters["left_kib"] = double(left);
}
BENCHMARK(BM_MemoryFontPagesAfterDrawing)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
