// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five ways the sort window reorders a whole group.

#include "model/ItemTable.h"

#include <vector>

namespace tavrik {

class RandomSource;

// In the order of the sort window's drop-down list.
enum class SortMethod { Importance, TimesAsked, CorrectRate, Reverse, Random };
enum class SortDirection { Ascending, Descending };

// The new order of the rows: element i names the row that goes to position i.
// Key methods: a stable sort on leadingNumber of the key column (equal keys keep their order,
// the same order as an exchange sort with strict comparisons). Reverse: the order reversed.
// Random: 3n + 1 moves, each drawing one number r and moving the row at
// e = round-half-even((n - 2) * r) to the end (fewer than two rows are left as they are).
std::vector<int> sortOrder(const std::vector<Item>& items, SortMethod method,
                           SortDirection direction, RandomSource& random);

// The row a shuffle move picks for the draw r among the first `span` + 1 rows: span * r
// in single precision, rounded to the nearest whole number with halves to the even one.
int randomMovePick(int span, float r);

// Reorders the table by sortOrder in one step.
void sortItems(ItemTable& items, SortMethod method, SortDirection direction, RandomSource& random);

} // namespace tavrik
