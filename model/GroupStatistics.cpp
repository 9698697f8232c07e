// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/GroupStatistics.h"

#include "model/ValueRules.h"

using namespace Qt::StringLiterals;

namespace tavrik {

// Averages the rates and times of items whose asked count reads as above 0, while itemCount covers
// the whole group. Each asked item weighs the same: rates of 50 and 100 give 75 however often each
// was asked.
GroupStatistics groupStatistics(const std::vector<Item>& items) {
    int asked = 0;
    double rateSum = 0;
    double timeSum = 0;
    for (const Item& item : items) {
        if (!(leadingNumber(item.timesAsked) > 0))
            continue;
        ++asked;
        rateSum += leadingNumber(item.correctRate);
        timeSum += leadingNumber(item.averageTime);
    }
    GroupStatistics figures;
    figures.itemCount = int(items.size());
    figures.meanCorrectRate = asked > 0 ? roundTenths(rateSum / asked) : u"0"_s;
    figures.meanAverageTime = asked > 0 ? roundTenths(timeSum / asked) : u"0"_s;
    return figures;
}

} // namespace tavrik
