// SPDX-License-Identifier: GPL-3.0-or-later
// The list importer: the first byte picks how much room the group has, the rest is the file.
// Whatever it accepts fits, saves and reads back as a group, and exports and imports again to
// the same items.

#include "FuzzSupport.h"
#include "model/ValueRules.h"
#include "storage/Cp932.h"
#include "storage/PlainList.h"

#include <array>

using namespace tavrik;
using namespace tavrik::fuzz;

namespace {

bool sameTexts(const std::vector<Item>& a, const std::vector<Item>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].question != b[i].question || a[i].answer != b[i].answer ||
            a[i].note != b[i].note || a[i].importance != b[i].importance)
            return false;
    return true;
}

// The text as a save writes it: the look-alikes in place of the characters they stand for.
QString writtenAs(QString text) {
    for (const auto& [from, to] : Cp932::LookAlikes)
        text.replace(QChar(from), QChar(to));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    constexpr std::array<int, 8> rooms{0, 1, 2, 3, 5, 8, 100, ItemTable::MaxItems};
    const int room = rooms[data[0] % rooms.size()];
    const ListImportOutcome o = parseList(
        QByteArrayView(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)), room);
    FUZZ_CHECK(int(o.items.size()) <= room);
    if (o.status != ListImportStatus::Read) {
        FUZZ_CHECK(o.items.empty());
        FUZZ_CHECK(o.line > 0);
        return 0;
    }
    for (const Item& item : o.items)
        FUZZ_CHECK(item.timesAsked == QStringLiteral("0") && item.timesCorrect == item.timesAsked);
    if (o.items.empty())
        return 0;
    ItemTable table;
    FUZZ_CHECK(table.appendAll(o.items));
    // The import takes exactly what a save can store; the group reads back as the group reader
    // takes any field, without its tabs (the add dialog keeps them just the same), and with the
    // look-alikes a save writes in place of a few characters (U+00A2 as U+FFE0, ...).
    const QString saved = scratchFile(QStringLiteral("imported.txt"));
    FUZZ_CHECK(writeGroupFile(table, saved).status == GroupWriteStatus::Written);
    ItemTable back;
    FUZZ_CHECK(openGroupFile(back, saved).status == GroupReadStatus::Read);
    std::vector<Item> expected = o.items;
    for (Item& item : expected)
        for (Column c : {Column::Question, Column::Answer, Column::Note})
            item.field(c) = writtenAs(sanitizeField(item.field(c)));
    FUZZ_CHECK(back.items() == expected);
    for (ListFormat format : {ListFormat::Csv, ListFormat::Tsv}) {
        const ListImportOutcome back = parseList(formatList(o.items, format), ItemTable::MaxItems);
        FUZZ_CHECK(back.status == ListImportStatus::Read);
        FUZZ_CHECK(sameTexts(back.items, o.items));
    }
    return 0;
}
