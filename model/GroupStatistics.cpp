/*
 * Reduces a group's items to a count and two means held as ready text, which statisticsLines then
 * only wraps in labels and units.
 */
#include "model/GroupStatistics.h"

#include "model/ValueRules.h"

using namespace Qt::StringLiterals;

namespace tavrik {

GroupStatistics groupStatistics(const std::vector<Item>& items) {
    int asked = 0;
    double rateSum = 0;
    double timeSum = 0;
    for (const Item& item : items) {
        // An item never asked would pull the means down, so it is left out of them but still
        // counted in itemCount. Rates 50 and 100 plus one unasked item give a mean of 75 over a
        // count of 3.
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

QStringList statisticsLines(const GroupStatistics& figures, const QString& lastDrillStart) {
    return {u"最新出題開始日時："_s + lastDrillStart,
            u"問題数："_s + QString::number(figures.itemCount) + u"回"_s,
            u"平均正答率："_s + figures.meanCorrectRate + u"%"_s,
            u"平均所要時間："_s + figures.meanAverageTime + u"秒"_s};
}

} // namespace tavrik
