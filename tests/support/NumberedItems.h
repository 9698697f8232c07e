// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A group of n items "q1"/"a1" … "qn"/"an", with empty records and importance 0.

#include "model/ItemTable.h"

#include <vector>

namespace tavrik::test {

inline std::vector<Item> numbered(int n) {
    std::vector<Item> items;
    for (int i = 1; i <= n; ++i)
        items.push_back(Item::withEmptyRecord(
            QStringLiteral("q%1").arg(i), QStringLiteral("a%1").arg(i), {}, QStringLiteral("0")));
    return items;
}

} // namespace tavrik::test
