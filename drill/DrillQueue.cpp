// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/DrillQueue.h"

#include "model/ItemTable.h"
#include "model/PositionList.h"
#include "model/RandomSource.h"
#include "model/ValueRules.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// The assist queue is the sorted list's prefixes of length 2, 3, ..., n laid end to end.
qint64 prefixStart(qint64 length) {
    return length * (length - 1) / 2 - 1;
}

qint64 assistLength(qint64 n) {
    return n < 2 ? 0 : prefixStart(n + 1);
}

double numberIn(const ItemTable& items, int row, Column column) {
    return leadingNumber(items.at(row).field(column));
}

// A double held as a single-precision number; beyond the float range it is infinite, as
// the hardware would make it.
float toSingle(double x) {
    if (x > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (x < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return float(x);
}

// floor(x) as an index kept inside 0 .. highest. Only a random number outside [0, 1) or a
// group of fewer than two items could reach past the ends; neither may touch memory it
// should not.
std::size_t floorIndex(float x, std::size_t highest) {
    const float f = std::floor(x);
    if (!(f >= 0.0f))
        return 0;
    if (f >= float(highest))
        return highest;
    return std::size_t(f);
}

// x rounded half to even, kept inside lowest .. highest.
qint64 roundedIndex(float x, qint64 lowest, qint64 highest) {
    const float r = std::nearbyint(x);
    if (!(r >= float(lowest)))
        return lowest;
    if (r >= float(highest))
        return highest;
    return std::clamp(qint64(r), lowest, highest);
}

PositionList<int> rowsInOrder(int n) {
    std::vector<int> rows(std::size_t(std::max(n, 0)));
    std::iota(rows.begin(), rows.end(), 0);
    return PositionList<int>(std::move(rows));
}

std::deque<int> shuffled(int n, RandomSource& random) {
    PositionList<int> list = rowsInOrder(n);
    for (int pass = 0; pass < 2 * n - 1; ++pass) {
        // The last entry is never the one taken out.
        const std::size_t k = floorIndex(float(n - 1) * random.next(), list.size() - 1);
        const int taken = list.removeAt(k);
        if (random.next() >= 0.5f) {
            const std::size_t j = floorIndex(float(n - 2) * random.next(), list.size());
            list.insert(j, taken);
        } else {
            list.push_back(taken);
        }
    }
    const std::vector<int> values = list.values();
    return std::deque<int>(values.begin(), values.end());
}

// Scores equal in their 7 significant digits compare equal. Not-a-number (an infinite rate
// meeting an infinite bonus) sorts last, like the infinite score it stands between.
double scoreKey(float score) {
    if (std::isnan(score))
        return std::numeric_limits<double>::infinity();
    if (std::isinf(score))
        return double(score);
    return leadingNumber(numberTextSingle(score));
}

std::vector<int> assistOrder(const ItemTable& items) {
    const int n = items.count();
    double maxImportance = 0;
    for (int row = 0; row < n; ++row) {
        const double importance = numberIn(items, row, Column::Importance);
        if (importance > maxImportance)
            maxImportance = std::nearbyint(importance);
    }

    struct Key {
        double score;
        double timesAsked;
        int row;
    };
    std::vector<Key> keys;
    keys.reserve(std::size_t(n));
    for (int row = 0; row < n; ++row) {
        const double rate = numberIn(items, row, Column::CorrectRate);
        const double divisor = numberIn(items, row, Column::Importance) + 1;
        // An importance of -1 would divide by zero: it counts as the least important of
        // all, so the item comes after every other one.
        const float score = divisor == 0 ? std::numeric_limits<float>::infinity()
                                         : toSingle(rate + maxImportance / divisor * 50);
        keys.push_back({scoreKey(score), numberIn(items, row, Column::TimesAsked), row});
    }
    // Ascending score, then the item asked more often first; stable, so row order last.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.score != b.score)
            return a.score < b.score;
        return a.timesAsked > b.timesAsked;
    });
    std::vector<int> rows;
    rows.reserve(keys.size());
    for (const Key& key : keys)
        rows.push_back(key.row);
    return rows;
}

std::deque<int> passCheckRows(const ItemTable& items) {
    const int n = items.count();
    float total = 0;
    int count = 0;
    for (int row = 0; row < n; ++row) {
        if (items.at(row).timesAsked != u"0"_s) {
            total = toSingle(double(total) + numberIn(items, row, Column::CorrectRate));
            ++count;
        }
    }
    const float threshold = total <= 2.0f ? 0.0f : total / float(count) * 0.7f;
    std::deque<int> rows;
    for (int row = 0; row < n; ++row) {
        if (toSingle(numberIn(items, row, Column::CorrectRate)) >= threshold)
            rows.push_back(row);
    }
    return rows;
}

std::deque<int> leastAskedRows(const ItemTable& items) {
    const int n = items.count();
    std::vector<double> asked(std::size_t(std::max(n, 0)));
    for (int row = 0; row < n; ++row)
        asked[std::size_t(row)] = std::nearbyint(numberIn(items, row, Column::TimesAsked));
    std::deque<int> rows;
    if (n == 0)
        return rows;
    const double least = *std::min_element(asked.begin(), asked.end());
    for (int row = 0; row < n; ++row) {
        if (asked[std::size_t(row)] == least)
            rows.push_back(row);
    }
    return rows;
}

// A lap of every item after the queue's end. Each of its 2n + 1 moves takes one of the lap's
// first n - 1 entries to its end; the position is computed over the whole queue, since the
// rounding of halves to even depends on where the lap starts.
void appendLap(std::deque<int>& entries, int n, RandomSource& random) {
    const qint64 start = qint64(entries.size());
    const float startSingle = float(start);
    PositionList<int> lap = rowsInOrder(n);
    for (int move = 0; move < 2 * n + 1; ++move) {
        const float h = float(n - 2) * random.next() + startSingle;
        const qint64 at = roundedIndex(h, start, start + n - 2) - start;
        lap.push_back(lap.removeAt(std::size_t(at)));
    }
    // No item twice in a row across the border.
    if (lap.at(0) == entries.back())
        lap.push_back(lap.removeAt(0));
    const std::vector<int> values = lap.values();
    entries.insert(entries.end(), values.begin(), values.end());
}

// The same before the queue's start: each move takes one of the lap's last n - 1 entries to
// its front.
void prependLap(std::deque<int>& entries, int n, RandomSource& random) {
    PositionList<int> lap = rowsInOrder(n);
    for (int move = 0; move < 2 * n + 1; ++move) {
        const float h = float(n - 2) * random.next() + 1.0f;
        const qint64 at = roundedIndex(h, 1, n - 1);
        lap.insert(0, lap.removeAt(std::size_t(at)));
    }
    if (lap.at(std::size_t(n - 1)) == entries.front())
        lap.insert(0, lap.removeAt(std::size_t(n - 1)));
    const std::vector<int> values = lap.values();
    entries.insert(entries.begin(), values.begin(), values.end());
}

} // namespace

qint64 DrillQueue::length() const {
    return prefixes_ ? assistLength(qint64(sorted_.size())) : qint64(entries_.size());
}

int DrillQueue::rowAt(qint64 position) const {
    if (position < 0 || position >= length())
        return -1;
    if (!prefixes_)
        return entries_[std::size_t(position)];
    // The longest prefix that starts at or before the position holds it.
    qint64 low = 2;
    qint64 high = qint64(sorted_.size());
    while (low < high) {
        const qint64 middle = low + (high - low + 1) / 2;
        if (prefixStart(middle) <= position)
            low = middle;
        else
            high = middle - 1;
    }
    return sorted_[std::size_t(position - prefixStart(low))];
}

void DrillQueue::setPosition(qint64 position) {
    position_ = position >= 0 && position < length() ? position : -1;
}

DrillQueue buildQueue(const ItemTable& items, DrillMode mode, RandomSource& random) {
    DrillQueue queue;
    const int n = items.count();
    queue.itemCount_ = n;
    queue.mode_ = mode;
    switch (mode) {
    case DrillMode::Straight:
        for (int row = 0; row < n; ++row)
            queue.entries_.push_back(row);
        break;
    case DrillMode::Shuffle:
        queue.entries_ = shuffled(n, random);
        break;
    case DrillMode::Assist:
        queue.sorted_ = assistOrder(items);
        queue.prefixes_ = true;
        break;
    case DrillMode::PassCheck:
        queue.entries_ = passCheckRows(items);
        break;
    case DrillMode::KnockThrough:
        queue.entries_ = leastAskedRows(items);
        break;
    default:
        break;
    }
    return queue;
}

bool stepQueue(DrillQueue& queue, StepDirection direction, bool loop, RandomSource& random) {
    const qint64 length = queue.length();
    if (length == 0)
        return true;
    const qint64 last = length - 1;
    // A shuffle of fewer than two items has nothing to reorder; it wraps like the others.
    const bool addsLaps = queue.mode_ == DrillMode::Shuffle && queue.itemCount_ >= 2;
    if (direction == StepDirection::Forward) {
        if (queue.position_ < last) {
            queue.position_ = std::max<qint64>(queue.position_ + 1, 0);
            return false;
        }
        if (!loop)
            return true;
        if (addsLaps) {
            appendLap(queue.entries_, queue.itemCount_, random);
            queue.position_ = length;
        } else {
            queue.position_ = 0;
        }
        return false;
    }
    if (queue.position_ > 0) {
        queue.position_ = std::min(queue.position_ - 1, last);
        return false;
    }
    if (!loop)
        return true;
    if (addsLaps) {
        prependLap(queue.entries_, queue.itemCount_, random);
        // The lap's last entry, just before the entry the position stood on.
        queue.position_ = queue.itemCount_ - 1;
    } else {
        queue.position_ = last;
    }
    return false;
}

} // namespace tavrik
