// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figures of the statistics window: item count and the means over the asked items.

#include "model/ItemTable.h"

#include <QString>

namespace tavrik {

struct GroupStatistics {
    int itemCount = 0;
    // Unweighted means over the items asked at least once, to one decimal (halves away from
    // zero), as numberText; "0" when no item was asked.
    QString meanCorrectRate;
    QString meanAverageTime;
};

GroupStatistics groupStatistics(const std::vector<Item>& items);

} // namespace tavrik
