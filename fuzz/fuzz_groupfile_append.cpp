// SPDX-License-Identifier: GPL-3.0-or-later
// The group file reader on the append path: the first byte picks how full the group already
// is (nearly full ones too, so the room is tested), the rest is the file.

#include "FuzzSupport.h"

#include <array>
#include <vector>

using namespace tavrik;
using namespace tavrik::fuzz;

namespace {

const std::vector<Item>& heldItems() {
    static const std::vector<Item> items = [] {
        std::vector<Item> v;
        for (int i = 0; i < ItemTable::MaxItems; ++i)
            v.push_back(Item::withEmptyRecord(QStringLiteral("問%1").arg(i), QStringLiteral("答"),
                                              {}, QStringLiteral("0")));
        return v;
    }();
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    constexpr int Max = ItemTable::MaxItems;
    // Mostly small groups, which are quick to fill; now and then one at the edge of the room.
    constexpr std::array<int, 16> held{0, 0, 0, 1, 1, 1,       2,       2,
                                       3, 3, 4, 5, 9, Max - 2, Max - 1, Max};
    const int start = held[data[0] % held.size()];
    const QString path = scratchFile(QStringLiteral("input.txt"));
    writeBytes(path, reinterpret_cast<const char*>(data + 1), size - 1);

    ItemTable table;
    table.replaceAll({heldItems().begin(), heldItems().begin() + start});
    const GroupReadOutcome o = appendGroupFile(table, path);
    FUZZ_CHECK(table.count() <= Max);
    const std::vector<Item>& items = table.items();
    // The items held stay as they were, whatever the file holds.
    FUZZ_CHECK(std::equal(heldItems().begin(), heldItems().begin() + start, items.begin(),
                          items.begin() + std::min<qsizetype>(start, items.size())));
    switch (o.status) {
    case GroupReadStatus::Read: {
        FUZZ_CHECK(o.itemsRead > 0 && table.count() == start + o.itemsRead);
        // The items added, saved and read back (the held ones are the same every time).
        ItemTable added;
        added.replaceAll({items.begin() + start, items.end()});
        checkWriteAndReread(added);
        break;
    }
    case GroupReadStatus::Empty:
        FUZZ_CHECK(o.itemsRead == 0 && table.count() == start);
        break;
    case GroupReadStatus::FormatError:
    case GroupReadStatus::ReadError:
        FUZZ_CHECK(o.itemsRead == 0 && table.count() == start);
        break;
    case GroupReadStatus::NotTxt:
    case GroupReadStatus::Missing:
        FUZZ_CHECK(false);
    }
    return 0;
}
