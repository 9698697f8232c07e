// SPDX-License-Identifier: GPL-3.0-or-later
// Importing and exporting a list of a full group (32,767 items): the export's formatting and
// the import's decoding, parsing and encodability check, without the disk.

#include "model/ItemTable.h"
#include "storage/PlainList.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Japanese questions and answers of about twenty characters; every eighth field needs quotes.
const std::vector<Item>& listItems() {
    static const std::vector<Item> items = [] {
        const QString kanji = u"漢字熟語問題解答意味読方書順部首画数音訓送仮名"_s;
        std::vector<Item> v;
        for (int i = 0; i < ItemTable::MaxItems; ++i) {
            QString q = u"問題%1："_s.arg(i + 1);
            for (int k = 0; q.size() < 20; ++k)
                q += kanji.at((i + k * 7) % kanji.size());
            QString a = i % 8 ? u"こたえ、その%1"_s.arg(i) : u"答え, \"その%1\""_s.arg(i);
            Item item = Item::withEmptyRecord(q, a, i % 4 ? u"メモ：例文あり"_s : QString(),
                                              QString::number(i % 11));
            item.timesAsked = QString::number(i % 50);
            v.push_back(std::move(item));
        }
        return v;
    }();
    return items;
}

void BM_ExportList(benchmark::State& state) {
    const std::vector<Item>& items = listItems();
    for (auto _ : state)
        benchmark::DoNotOptimize(formatList(items, ListFormat::Csv));
}
BENCHMARK(BM_ExportList)->Unit(benchmark::kMillisecond);

void BM_ImportList(benchmark::State& state) {
    const QByteArray bytes = formatList(listItems(), ListFormat::Csv);
    for (auto _ : state) {
        ListImportOutcome outcome = parseList(bytes, ItemTable::MaxItems);
        if (outcome.items.size() != listItems().size())
            state.SkipWithError("the list did not import whole");
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_ImportList)->Unit(benchmark::kMillisecond);

} // namespace
