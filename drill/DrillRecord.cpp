// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/DrillRecord.h"

#include "model/ItemTable.h"
#include "model/ValueRules.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// The counts are stored as 16-bit whole numbers: a count beyond them would make the group
// file unreadable, so they stop at the edge instead.
constexpr double MaxCount = 32767;
constexpr double MinCount = -32768;

double clampCount(double x) {
    return std::clamp(x, MinCount, MaxCount);
}

// The correct rate in percent; a group file may hold a count of times asked below 1, which
// gives no rate to divide by.
QString rateText(double correct, double asked) {
    if (asked <= 0)
        return u"0"_s;
    return roundTenths(correct / asked * 100);
}

} // namespace

DrillRecord DrillRecord::of(const Item& item) {
    return {item.timesAsked, item.timesCorrect, item.correctRate, item.averageTime};
}

void DrillRecord::writeTo(Item& item) const {
    item.timesAsked = timesAsked;
    item.timesCorrect = timesCorrect;
    item.correctRate = correctRate;
    item.averageTime = averageTime;
}

DrillRecord revealRecord(const DrillRecord& record, qint64 questionTenths) {
    if (questionTenths < 0)
        return record;
    const double seconds = double(float(questionTenths) / 10.0f);
    const double average = leadingNumber(record.averageTime);
    const double asked = leadingNumber(record.timesAsked);
    DrillRecord out = record;
    // A count below 0 (a hand-edited file) leaves no earlier answers to average over.
    if (average == 0 || asked + 1 <= 0)
        out.averageTime = roundTenths(seconds);
    else
        out.averageTime = roundTenths((average * asked + seconds) / (asked + 1));
    return out;
}

DrillRecord judgeRecord(const DrillRecord& record, Judgement judgement, bool confident,
                        bool jamiss) {
    const double asked = clampCount(leadingNumber(record.timesAsked) + 1);
    const double correct = leadingNumber(record.timesCorrect);
    double added = 0;
    if (judgement == Judgement::Correct)
        added = confident ? 2 : 1;
    else if (confident && jamiss && correct > 0)
        added = -1;
    DrillRecord out = record;
    out.timesAsked = numberText(asked);
    out.timesCorrect = numberText(clampCount(correct + added));
    out.correctRate = rateText(leadingNumber(out.timesCorrect), leadingNumber(out.timesAsked));
    return out;
}

DrillRecord timeOutPenalty(const DrillRecord& record, bool tover) {
    const double correct = leadingNumber(record.timesCorrect);
    if (!tover || correct <= 0)
        return record;
    DrillRecord out = record;
    out.timesCorrect = numberText(correct - 1);
    const double asked = leadingNumber(record.timesAsked);
    if (asked != 0)
        out.correctRate = rateText(correct - 1, asked);
    return out;
}

bool typedAnswerMatches(const QString& typed, const QString& answer) {
    return typed == answer || trimSpaces(typed).toLower() == answer.toLower();
}

QString typedAnswerText(const QString& typed) {
    QString text = u"(Your.)"_s + typed;
    if (trimSpaces(text).size() == 7)
        text += u"-無回答-"_s;
    return text;
}

} // namespace tavrik
