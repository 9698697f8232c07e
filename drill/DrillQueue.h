// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order in which a drill asks the items: entries naming item rows, walked from the first
// to the last, and the two operations that shape it.

#include <QtGlobal>
#include <deque>
#include <vector>

namespace tavrik {

class ItemTable;
class RandomSource;

enum class StepDirection { Forward, Backward };

// The drill modes, in the order of the settings window's list; the option's value converts
// to it as is, so a value outside the list stays one that selects nothing.
enum class DrillMode : int {
    Straight = 0,
    Shuffle = 1,
    Assist = 2,
    PassCheck = 3,
    KnockThrough = 4
};

class DrillQueue {
public:
    qint64 length() const;
    bool isEmpty() const { return length() == 0; }
    // The item row named by the entry at `position`; -1 outside 0 .. length() - 1.
    int rowAt(qint64 position) const;

    // -1 until the drill start sets it.
    qint64 position() const { return position_; }
    // A position outside the queue becomes -1 (nothing selected).
    void setPosition(qint64 position);
    int currentRow() const { return rowAt(position_); }

    int itemCount() const { return itemCount_; }
    DrillMode mode() const { return mode_; }

private:
    friend DrillQueue buildQueue(const ItemTable& items, DrillMode mode, RandomSource& random);
    friend bool stepQueue(DrillQueue& queue, StepDirection direction, bool loop,
                          RandomSource& random);

    // Every mode but assist holds its entries one by one; a shuffled lap adds n of them at
    // either end, so a deque keeps both ends cheap.
    std::deque<int> entries_;
    // The assist queue has n(n + 1)/2 - 1 entries; only its sorted list is held.
    std::vector<int> sorted_;
    bool prefixes_ = false;
    qint64 position_ = -1;
    int itemCount_ = 0;
    DrillMode mode_ = DrillMode::Straight;
};

// Fills a new queue by the drill mode from the group; the position is left unset.
DrillQueue buildQueue(const ItemTable& items, DrillMode mode, RandomSource& random);

// Moves the position one step, adding a shuffled lap where the mode and `loop` say so.
// Returns true when the drill has reached its end; the position does not move then.
bool stepQueue(DrillQueue& queue, StepDirection direction, bool loop, RandomSource& random);

} // namespace tavrik
