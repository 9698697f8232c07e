#pragma once
// The order in which a drill asks the items: entries naming item rows, walked from the first
// to the last, and the two operations that shape it.

#include <QtGlobal>
#include <vector>

namespace tavrik {

class ItemTable;
class RandomSource;

enum class StepDirection { Forward, Backward };

class DrillQueue {
public:
    qint64 length() const { return qint64(entries_.size()); }
    bool isEmpty() const { return length() == 0; }
    // The item row named by the entry at `position` (0 <= position < length()).
    int rowAt(qint64 position) const { return entries_[size_t(position)]; }

    // -1 until the drill start sets it.
    qint64 position() const { return position_; }
    void setPosition(qint64 position) { position_ = position; }
    int currentRow() const { return rowAt(position_); }

    int itemCount() const { return itemCount_; }
    int mode() const { return mode_; }

private:
    friend DrillQueue buildQueue(const ItemTable& items, int mode, RandomSource& random);
    friend bool stepQueue(DrillQueue& queue, StepDirection direction, bool loop,
                          RandomSource& random);

    std::vector<int> entries_;
    qint64 position_ = -1;
    int itemCount_ = 0;
    int mode_ = 0;
};

// Fills a new queue by the drill mode from the group; the position is left unset.
DrillQueue buildQueue(const ItemTable& items, int mode, RandomSource& random);

// Moves the position one step, adding a shuffled lap where the mode and `loop` say so.
// Returns true when the drill has reached its end; the position does not move then.
bool stepQueue(DrillQueue& queue, StepDirection direction, bool loop, RandomSource& random);

} // namespace tavrik
