// SPDX-License-Identifier: GPL-3.0-or-later
// The disk's own part of a save: the bytes of a full group put in place through a synced
// temporary file, against a plain unsynced write of the same bytes.

#include "storage/AtomicFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// About the size of a group of 32,767 items.
QByteArray groupSizedBytes() {
    QByteArray bytes;
    const QByteArray line("Q:\x96\xe2\x91\xe8\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\r\n");
    while (bytes.size() < 4'100'000)
        bytes += line;
    return bytes;
}

void BM_WriteAtomically(benchmark::State& state) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"g.txt"_s);
    const QByteArray bytes = groupSizedBytes();
    for (auto _ : state) {
        if (!writeAtomically(target, bytes).ok())
            state.SkipWithError("not written");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_WriteAtomically)->Unit(benchmark::kMillisecond);

void BM_PlainWriteUnsynced(benchmark::State& state) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"g.txt"_s);
    const QByteArray bytes = groupSizedBytes();
    for (auto _ : state) {
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            state.SkipWithError("not written");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_PlainWriteUnsynced)->Unit(benchmark::kMillisecond);

} // namespace
