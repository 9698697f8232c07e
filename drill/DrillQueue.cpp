#include "drill/DrillQueue.h"

#include "model/ItemTable.h"
#include "model/RandomSource.h"

namespace tavrik {

// Provisional: every mode asks the items in row order.
DrillQueue buildQueue(const ItemTable& items, int mode, RandomSource&)
{
    DrillQueue queue;
    queue.itemCount_ = items.count();
    queue.mode_ = mode;
    for (int row = 0; row < items.count(); ++row)
        queue.entries_.push_back(row);
    return queue;
}

bool stepQueue(DrillQueue& queue, StepDirection direction, bool loop, RandomSource&)
{
    const qint64 last = queue.length() - 1;
    if (direction == StepDirection::Forward) {
        if (queue.position_ < last) {
            ++queue.position_;
            return false;
        }
        if (!loop)
            return true;
        queue.position_ = 0;
        return false;
    }
    if (queue.position_ > 0) {
        --queue.position_;
        return false;
    }
    if (!loop)
        return true;
    queue.position_ = last;
    return false;
}

} // namespace tavrik
