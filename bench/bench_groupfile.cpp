// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing a full group, side by side with bare iconv on the same bytes and with the
// disk's own cost of a save. The reader and writer cases also report their time as a ratio to
// those, timed in the same iterations: "per_iconv" for the reader (iconv's decode alone),
// "per_fields" for the reader (a parse that only finds the fields of the same bytes) and
// "per_iconv_disk" for the writer (iconv's encode alone plus the disk). The reader's
// "release_ms" is the previous group's freeing, which waits for the event loop; the strings
// case gives the least that reading with a string for each field can come to.

#include "model/ItemTable.h"
#include "storage/Cp932.h"
#include "storage/GroupFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// The shapes of group a save meets: a full group of short items (questions and answers of
// about twenty Japanese characters, a note, an importance, a record), and fewer items with
// long fields (questions, answers and notes of 500 characters).
enum class Shape { Short, Long };

class FullGroup {
public:
    explicit FullGroup(Shape shape) {
        const QString kana = u"あいうえおかきくけこさしすせそたちつてとなにぬねの"_s;
        const QString kanji = u"漢字熟語問題解答意味読方書順部首画数音訓送仮名"_s;
        const int count = shape == Shape::Short ? ItemTable::MaxItems : 8000;
        const int length = shape == Shape::Short ? 20 : 500;
        for (int i = 0; i < count; ++i) {
            QString q = u"問題%1："_s.arg(i + 1);
            QString a;
            for (int k = 0; q.size() < length; ++k)
                q += kanji.at((i + k * 7) % kanji.size());
            for (int k = 0; a.size() < length; ++k)
                a += (k % 3 ? kana : kanji).at((i * 3 + k) % (k % 3 ? kana.size() : kanji.size()));
            QString note;
            if (shape == Shape::Long) {
                for (int k = 0; note.size() < length; ++k)
                    note += k % 5 ? kana.at((i + k) % kana.size()) : QChar(u'A' + k % 26);
            } else if (i % 4) {
                note = u"メモ：例文あり"_s;
            }
            Item item{q,
                      a,
                      note,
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

FullGroup& group(Shape shape = Shape::Short) {
    if (shape == Shape::Long) {
        static FullGroup g(Shape::Long);
        return g;
    }
    static FullGroup g(Shape::Short);
    return g;
}

// iconv on its own, into a buffer made once: the least any conversion of these bytes costs.
class BareIconv {
public:
    BareIconv()
        : toText_(iconv_open("UTF-16LE", "CP932")), toBytes_(iconv_open("CP932", "UTF-16LE")) {
        if (toText_ == iconv_t(-1) || toBytes_ == iconv_t(-1))
            qFatal("no CP932 in iconv");
    }
    ~BareIconv() {
        iconv_close(toText_);
        iconv_close(toBytes_);
    }
    void decode(const QByteArray& in, std::vector<char>& out) {
        out.resize(size_t(in.size()) * 2);
        convert(toText_, in.constData(), size_t(in.size()), out);
    }
    void encode(const QString& in, std::vector<char>& out) {
        out.resize(size_t(in.size()) * 2);
        convert(toBytes_, reinterpret_cast<const char*>(in.utf16()), size_t(in.size()) * 2, out);
    }

private:
    static void convert(iconv_t cd, const char* data, size_t size, std::vector<char>& out) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(data);
        char* o = out.data();
        size_t outLeft = out.size();
        if (iconv(cd, &in, &size, &o, &outLeft) == size_t(-1))
            qFatal("iconv refused the benchmark group");
    }
    iconv_t toText_;
    iconv_t toBytes_;
};

// What a save costs the disk alone: the bytes into a new file beside the old, synced, renamed
// over it, the folder synced.
void writeToDisk(const QString& folder, const QByteArray& bytes) {
    const QByteArray dir = QFile::encodeName(folder);
    const QByteArray temp = dir + "/disk.tmp";
    const QByteArray target = dir + "/disk.txt";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() ||
        ::fdatasync(fd) != 0 || ::close(fd) != 0 ||
        ::rename(temp.constData(), target.constData()) != 0)
        qFatal("cannot write the disk case");
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 || ::fsync(dfd) != 0 || ::close(dfd) != 0)
        qFatal("cannot sync the folder");
}

// A case on either shape of group (argument "long"), timed by hand.
void bothShapes(benchmark::internal::Benchmark* b) {
    b->ArgName("long")
        ->Arg(int(Shape::Short))
        ->Arg(int(Shape::Long))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}

// The time a call takes, in milliseconds.
template <class F> double timeMs(F&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_IconvDecode(benchmark::State& state) {
    FullGroup& g = group();
    BareIconv iconv;
    std::vector<char> out;
    for (auto _ : state) {
        iconv.decode(g.bytes, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g.bytes.size());
}
BENCHMARK(BM_IconvDecode)->Unit(benchmark::kMillisecond);

void BM_Cp932Decode(benchmark::State& state) {
    FullGroup& g = group();
    std::vector<char16_t> out(size_t(g.bytes.size()));
    for (auto _ : state) {
        qsizetype bad = -1;
        benchmark::DoNotOptimize(
            Cp932::decodeInto(g.bytes.constData(), g.bytes.size(), out.data(), bad));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g.bytes.size());
}
BENCHMARK(BM_Cp932Decode)->Unit(benchmark::kMillisecond);

// The least any reader of a group's bytes does, as the yardstick of the reader's own work: the
// bytes, already in memory, are split into lines at CR (a following LF skipped) and each line
// is decoded by the reader's table decoder into one scratch buffer made once, which the next
// line overwrites. The three header lines are skipped and the six lines of each item counted;
// the "Q:" and "A:" tags are checked, the question, answer and note found within their lines
// with their outer spaces left off, and the two commas of the numbers line found. Nothing is
// kept: no string, no number, no item; the fields' lengths are only summed, so that none of it
// can be left out by the compiler. Returns the items found, or -1 at a line it cannot take.
class FieldFinder {
public:
    explicit FieldFinder(qsizetype bytes) : scratch_(size_t(bytes)) {}

    int find(const QByteArray& bytes, qsizetype& fieldUnits) {
        const char* const data = bytes.constData();
        const qsizetype size = bytes.size();
        qsizetype at = 0;
        int counter = -2;
        int items = 0;
        while (at < size) {
            bool tabs = false;
            const Cp932::Run run = decoder_.decodeLine(data + at, size - at, scratch_.data(), tabs);
            if (!run.ok)
                return -1;
            at += run.consumed + 1; // the CR
            if (at < size && data[at] == '\n')
                ++at;
            const char16_t* const line = scratch_.data();
            const qsizetype units = run.units;
            switch (counter) {
            case 1:
            case 2:
                if (units <= 2 || line[0] != (counter == 1 ? u'Q' : u'A') || line[1] != u':')
                    return -1;
                fieldUnits += trimmed(line + 2, units - 2);
                break;
            case 3:
                fieldUnits += trimmed(line, units);
                break;
            case 5: {
                const char16_t* const end = line + units;
                const char16_t* const first = std::find(line, end, u',');
                if (first == end || std::find(first + 1, end, u',') == end)
                    return -1;
                ++items;
                break;
            }
            case 6:
                if (units != 0)
                    return -1;
                counter = 0;
                break;
            default: // the header lines and the importance
                break;
            }
            ++counter;
        }
        return items;
    }

private:
    static qsizetype trimmed(const char16_t* text, qsizetype size) {
        qsizetype begin = 0;
        while (begin < size && text[begin] == u' ')
            ++begin;
        while (size > begin && text[size - 1] == u' ')
            --size;
        return size - begin;
    }

    const Cp932::Decoder decoder_;
    std::vector<char16_t> scratch_;
};

// The least a reader that gives each question, answer and note a string of its own can spend
// beyond finding them: one string, of the field's length, made for every field that is not
// empty, all of them freed afterwards, as the previous group's are when the next is opened.
// Each is copied from one buffer, as a reader copies from the line it has just decoded, and
// the list that holds the strings is made once.
class FieldStrings {
public:
    explicit FieldStrings(const std::vector<Item>& items) {
        for (const Item& item : items)
            for (const QString* field : {&item.question, &item.answer, &item.note})
                if (!field->isEmpty()) {
                    sizes_.push_back(field->size());
                    if (field->size() > line_.size())
                        line_ = *field;
                }
        strings_.reserve(sizes_.size());
    }

    void makeAndFree() {
        for (const qsizetype size : sizes_)
            strings_.emplace_back(line_.constData(), size);
        strings_.clear();
    }

private:
    QString line_;
    std::vector<qsizetype> sizes_;
    std::vector<QString> strings_;
};

// Each iteration times the field finder just before the strings, so "per_fields" (the finder
// and the strings, per the finder alone) is the least the reader's own ratio can come to.
void BM_FieldStrings(benchmark::State& state) {
    FullGroup& g = group();
    FieldFinder finder(g.bytes.size());
    FieldStrings strings(g.items);
    double stringsMs = 0;
    double fieldsMs = 0;
    for (auto _ : state) {
        qsizetype units = 0;
        fieldsMs += timeMs([&] { benchmark::DoNotOptimize(finder.find(g.bytes, units)); });
        benchmark::DoNotOptimize(units);
        const double ms = timeMs([&] { strings.makeAndFree(); });
        stringsMs += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g.bytes.size());
    state.counters["fields_ms"] = fieldsMs / double(state.iterations());
    state.counters["per_fields"] = (fieldsMs + stringsMs) / fieldsMs;
}
BENCHMARK(BM_FieldStrings)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_FindGroupFields(benchmark::State& state) {
    FullGroup& g = group();
    FieldFinder finder(g.bytes.size());
    for (auto _ : state) {
        qsizetype units = 0;
        if (finder.find(g.bytes, units) != ItemTable::MaxItems)
            state.SkipWithError("fields not found");
        benchmark::DoNotOptimize(units);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g.bytes.size());
}
BENCHMARK(BM_FindGroupFields)->Unit(benchmark::kMillisecond);

// Each iteration times bare iconv and the field finder on the same bytes just before the
// reader, so the ratios hold however busy the machine is.
void BM_OpenGroupFile(benchmark::State& state) {
    FullGroup& g = group(Shape(state.range(0)));
    const int count = int(g.items.size());
    BareIconv iconv;
    std::vector<char> out;
    FieldFinder finder(g.bytes.size());
    ItemTable table;
    double readerMs = 0;
    double iconvMs = 0;
    double fieldsMs = 0;
    double releaseMs = 0;
    for (auto _ : state) {
        iconvMs += timeMs([&] { iconv.decode(g.bytes, out); });
        qsizetype units = 0;
        int found = 0;
        fieldsMs += timeMs([&] { found = finder.find(g.bytes, units); });
        benchmark::DoNotOptimize(units);
        if (found != count)
            state.SkipWithError("fields not found");
        GroupReadOutcome o;
        const double ms = timeMs([&] { o = openGroupFile(table, g.path); });
        readerMs += ms;
        state.SetIterationTime(ms / 1000);
        if (o.itemsRead != count)
            state.SkipWithError("group not read");
        // The previous group's strings, which the table frees in the second turn of the event
        // loop after the open, once the views have shown the new group.
        releaseMs += timeMs([&] {
            QCoreApplication::sendPostedEvents(&table);
            QCoreApplication::sendPostedEvents(&table);
        });
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g.bytes.size());
    state.counters["iconv_ms"] = iconvMs / double(state.iterations());
    state.counters["fields_ms"] = fieldsMs / double(state.iterations());
    state.counters["per_iconv"] = readerMs / iconvMs;
    state.counters["per_fields"] = readerMs / fieldsMs;
    state.counters["release_ms"] = releaseMs / double(state.iterations());
}
BENCHMARK(BM_OpenGroupFile)->Apply(bothShapes);

void BM_IconvEncode(benchmark::State& state) {
    FullGroup& g = group();
    BareIconv iconv;
    std::vector<char> out;
    for (auto _ : state) {
        iconv.encode(g.text, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g.bytes.size());
}
BENCHMARK(BM_IconvEncode)->Unit(benchmark::kMillisecond);

void BM_Cp932Encode(benchmark::State& state) {
    FullGroup& g = group();
    for (auto _ : state) {
        EncodeResult e = Cp932::encode(g.text);
        benchmark::DoNotOptimize(e.bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g.bytes.size());
}
BENCHMARK(BM_Cp932Encode)->Unit(benchmark::kMillisecond);

void BM_DiskWrite(benchmark::State& state) {
    FullGroup& g = group();
    for (auto _ : state)
        writeToDisk(g.dir.path(), g.bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * g.bytes.size());
}
BENCHMARK(BM_DiskWrite)->Unit(benchmark::kMillisecond);

// Each iteration times bare iconv's encode of the same text and the disk's cost of the same
// bytes just before the writer.
void BM_WriteGroupFile(benchmark::State& state) {
    FullGroup& g = group(Shape(state.range(0)));
    BareIconv iconv;
    std::vector<char> out;
    ItemTable table;
    table.replaceAll(g.items);
    const QString path = g.dir.filePath(u"written.txt"_s);
    double writerMs = 0;
    double iconvMs = 0;
    double diskMs = 0;
    for (auto _ : state) {
        iconvMs += timeMs([&] { iconv.encode(g.text, out); });
        diskMs += timeMs([&] { writeToDisk(g.dir.path(), g.bytes); });
        GroupWriteStatus status = GroupWriteStatus::Written;
        const double ms = timeMs([&] { status = writeGroupFile(table, path).status; });
        writerMs += ms;
        state.SetIterationTime(ms / 1000);
        if (status != GroupWriteStatus::Written)
            state.SkipWithError("group not written");
    }
    const double n = double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * g.bytes.size());
    state.counters["iconv_ms"] = iconvMs / n;
    state.counters["disk_ms"] = diskMs / n;
    state.counters["per_iconv_disk"] = writerMs / (iconvMs + diskMs);
}
BENCHMARK(BM_WriteGroupFile)->Apply(bothShapes);

} // namespace
