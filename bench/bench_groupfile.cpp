// Reading and writing a full group, against the bare CP932 conversion of the same bytes.

#include "model/ItemTable.h"
#include "storage/Cp932.h"
#include "storage/GroupFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Questions and answers of about twenty Japanese characters, a note, an importance, a record.
class FullGroup {
public:
    FullGroup() {
        const QString kana = u"あいうえおかきくけこさしすせそたちつてとなにぬねの"_s;
        const QString kanji = u"漢字熟語問題解答意味読方書順部首画数音訓送仮名"_s;
        for (int i = 0; i < ItemTable::MaxItems; ++i) {
            QString q = u"問題%1："_s.arg(i + 1);
            QString a;
            for (int k = 0; q.size() < 20; ++k)
                q += kanji.at((i + k * 7) % kanji.size());
            for (int k = 0; a.size() < 20; ++k)
                a += (k % 3 ? kana : kanji).at((i * 3 + k) % (k % 3 ? kana.size() : kanji.size()));
            Item item{q,
                      a,
                      i % 4 ? u"メモ：例文あり"_s : QString(),
                      QString::number(i % 11 - 5),
                      QString::number(i % 50),
                      QString::number(i % 37),
                      {},
                      QString::number((i % 300) / 10.0)};
            items.push_back(std::move(item));
        }
        ItemTable table;
        table.replaceAll(items);
        path = dir.filePath(u"group.txt"_s);
        if (writeGroupFile(table, path).status != GroupWriteStatus::Written)
            qFatal("cannot write the benchmark group");
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read the benchmark group");
        bytes = f.readAll();
        text = Cp932::decode(bytes).text;
    }

    QTemporaryDir dir;
    QString path;
    std::vector<Item> items;
    QByteArray bytes;
    QString text;
};

FullGroup& group() {
    static FullGroup g;
    return g;
}

void BM_OpenGroupFile(benchmark::State& state) {
    FullGroup& g = group();
    ItemTable table;
    for (auto _ : state) {
        const GroupReadOutcome o = openGroupFile(table, g.path);
        if (o.itemsRead != ItemTable::MaxItems)
            state.SkipWithError("group not read");
        benchmark::DoNotOptimize(table.count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g.bytes.size());
}
BENCHMARK(BM_OpenGroupFile)->Unit(benchmark::kMillisecond);

void BM_WriteGroupFile(benchmark::State& state) {
    FullGroup& g = group();
    ItemTable table;
    table.replaceAll(g.items);
    const QString out = g.dir.filePath(u"written.txt"_s);
    for (auto _ : state) {
        if (writeGroupFile(table, out).status != GroupWriteStatus::Written)
            state.SkipWithError("group not written");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g.bytes.size());
}
BENCHMARK(BM_WriteGroupFile)->Unit(benchmark::kMillisecond);

void BM_Cp932Decode(benchmark::State& state) {
    FullGroup& g = group();
    for (auto _ : state) {
        DecodeResult d = Cp932::decode(g.bytes);
        benchmark::DoNotOptimize(d.text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g.bytes.size());
}
BENCHMARK(BM_Cp932Decode)->Unit(benchmark::kMillisecond);

void BM_Cp932Encode(benchmark::State& state) {
    FullGroup& g = group();
    for (auto _ : state) {
        EncodeResult e = Cp932::encode(g.text);
        benchmark::DoNotOptimize(e.bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g.bytes.size());
}
BENCHMARK(BM_Cp932Encode)->Unit(benchmark::kMillisecond);

} // namespace
