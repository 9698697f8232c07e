// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record rules of one asked question: reveal, judgement, time-out penalty, and the typed
// answer's match and text.

#include <QString>

namespace tavrik {

struct Item;

// The drill's working copy of an item's record, as the table holds it (no "%" or "秒").
struct DrillRecord {
    QString timesAsked;
    QString timesCorrect;
    QString correctRate;
    QString averageTime;

    static DrillRecord of(const Item& item);
    // Writes the four values into the item's record columns.
    void writeTo(Item& item) const;

    bool operator==(const DrillRecord&) const = default;
};

enum class Judgement { Correct, Incorrect };

// The reveal after `questionTenths` tenths of a second: the new average time over the times
// asked so far. A question past its limit (-1) keeps its average.
DrillRecord revealRecord(const DrillRecord& record, qint64 questionTenths);

// One judged answer: asked + 1; correct + 1 (+ 2 when confident); a confident wrong answer
// costs one correct answer when `jamiss` is on; the rate from the new counts.
DrillRecord judgeRecord(const DrillRecord& record, Judgement judgement, bool confident,
                        bool jamiss);

// A passed time limit with `tover` on: one correct answer less, never below 0, and the rate
// recomputed over the times asked so far (unchanged while nothing has been asked).
DrillRecord timeOutPenalty(const DrillRecord& record, bool tover);

// The typed text matches the answer exactly, or trimmed of spaces and in lower case.
bool typedAnswerMatches(const QString& typed, const QString& answer);

// "(Your.)" + the typed text, with "-無回答-" after it when only spaces were typed.
QString typedAnswerText(const QString& typed);

} // namespace tavrik
