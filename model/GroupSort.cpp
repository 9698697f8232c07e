// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/GroupSort.h"

#include "model/PositionList.h"
#include "model/RandomSource.h"
#include "model/ValueRules.h"

#include <algorithm>
#include <numeric>

namespace tavrik {

namespace {

// Computes the new order as a permutation of row indices, then hands it to the table in a single
// reorder. The permutation starts as the identity and is sorted by key, reversed or shuffled.
// Direction affects the key methods only, and numbers are drawn from `random` only when shuffling
// two or more rows.
Column keyColumn(SortMethod method) {
    switch (method) {
    case SortMethod::TimesAsked:
        return Column::TimesAsked;
    case SortMethod::CorrectRate:
        return Column::CorrectRate;
    default:
        return Column::Importance;
    }
}

std::vector<int> identity(size_t n) {
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

} // namespace

int randomMovePick(int span, float r) {
    if (span <= 0)
        return 0;
    const float x = float(span) * r; // 0 <= x < span
    int whole = int(x);
    const float fraction = x - float(whole); // exact at these magnitudes
    // The cast cut off the fraction, so this step rounds up where needed. Span 5 with r = 0.5
    // gives 2.5 and stays at the even 2; span 7 gives 3.5 and goes up to 4.
    if (fraction > 0.5f || (fraction == 0.5f && whole % 2 != 0))
        ++whole;
    return std::clamp(whole, 0, span);
}

std::vector<int> sortOrder(const std::vector<Item>& items, SortMethod method,
                           SortDirection direction, RandomSource& random) {
    const size_t n = items.size();
    std::vector<int> order = identity(n);
    switch (method) {
    case SortMethod::Importance:
    case SortMethod::TimesAsked:
    case SortMethod::CorrectRate: {
        const Column column = keyColumn(method);
        // Keys are read once per row and indexed by original row, so they stay right while `order`
        // is being rearranged.
        std::vector<double> keys(n);
        for (size_t i = 0; i < n; ++i)
            keys[i] = leadingNumber(items[i].field(column));
        if (direction == SortDirection::Ascending)
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
        else
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return keys[size_t(a)] > keys[size_t(b)]; });
        break;
    }
    case SortMethod::Reverse:
        std::reverse(order.begin(), order.end());
        break;
    case SortMethod::Random: {
        if (n < 2)
            break;
        PositionList<int> rows(std::move(order));
        // Picks run from 0 to n - 2, so the row now at the end is not picked; moving it there
        // would change nothing.
        const int span = int(n) - 2;
        for (size_t move = 0; move < 3 * n + 1; ++move)
            rows.push_back(rows.removeAt(size_t(randomMovePick(span, random.next()))));
        order = rows.values();
        break;
    }
    }
    return order;
}

void sortItems(ItemTable& items, SortMethod method, SortDirection direction, RandomSource& random) {
    items.reorder(sortOrder(items.items(), method, direction, random));
}

} // namespace tavrik
