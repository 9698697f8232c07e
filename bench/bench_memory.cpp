// SPDX-License-Identifier: GPL-3.0-or-later
// What a run of commands on a full group (32,767 items) in the main window leaves resident: the
// growth of the process's anonymous memory over sorts of every kind, measured from
// /proc/self/status after the group is shown. It should stay near zero: nothing a command
// frees may stay with the process.

#include "model/GroupSort.h"
#include "model/ItemTable.h"
#include "model/RandomSource.h"
#include "storage/GroupFile.h"

#include "BenchSeams.h"
#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// The anonymous resident memory in KiB; 0 where the system does not tell.
long rssAnonKiB() {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLong();
    return 0;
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

void BM_MemoryAfterSorts(benchmark::State& state) {
    bench::MainWindowBench main(std::make_unique<SeededRandomSource>(7));
    {
        // Opened from a file, as the program opens it: the reader's buffers come and go first.
        ItemTable written;
        written.replaceAll(fullGroup());
        const QString path = main.configDir.filePath(u"group.txt"_s);
        if (writeGroupFile(written, path).status != GroupWriteStatus::Written ||
            openGroupFile(main.document.items(), path).itemsRead != ItemTable::MaxItems) {
            state.SkipWithError("group not written and read");
            return;
        }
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

} // namespace
