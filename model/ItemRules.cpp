// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ItemRules.h"

#include "model/TextCompare.h"
#include "model/ValueRules.h"

#include <algorithm>

namespace tavrik {

// Works on item values and row numbers alone, so nothing here changes a table. Typed texts are
// cleaned before they are compared, tested for blanks or stored. The sameness scan ends at the
// first row that satisfies it, so with QuestionOrAnswer a row sharing only the question is
// returned even if a later row equals both texts.
SameItem findSameItem(std::span<const Item> rows, const QString& question, const QString& answer,
                      SameScan scan, int skipRow) {
    const QString q = trimSpaces(question);
    const QString a = trimSpaces(answer);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (int(i) == skipRow)
            continue;
        const bool questionMatch = equalIgnoringCase(rows[i].question, q);
        const bool answerMatch = equalIgnoringCase(rows[i].answer, a);
        if (questionMatch && answerMatch)
            return {SameItem::Both, int(i)};
        if (scan == SameScan::BothOnly)
            continue;
        if (questionMatch)
            return {SameItem::Question, int(i)};
        if (answerMatch)
            return {SameItem::Answer, int(i)};
    }
    return {};
}

BlankField firstBlankField(const TypedItem& typed) {
    if (sanitizeField(typed.question).isEmpty())
        return BlankField::Question;
    if (sanitizeField(typed.answer).isEmpty())
        return BlankField::Answer;
    return BlankField::None;
}

Item withTypedTexts(Item item, const TypedItem& typed, TypedCleaning cleaning) {
    const auto clean = [cleaning](const QString& text) {
        return cleaning == TypedCleaning::DropTabs ? sanitizeField(text) : trimSpaces(text);
    };
    item.question = clean(typed.question);
    item.answer = clean(typed.answer);
    item.note = clean(typed.note);
    // The importance is cleaned first, then stored as a number's text, so whatever follows the
    // leading number is dropped.
    item.importance = numberText(leadingNumber(clean(typed.importance)));
    return item;
}

Item newItemFromTyped(const TypedItem& typed, TypedCleaning cleaning) {
    return withTypedTexts(Item::withEmptyRecord({}, {}, {}, {}), typed, cleaning);
}

int selectionAfterRemoval(int selected, std::span<const int> removedRows) {
    if (selected < 0)
        return -1;
    // The binary search relies on ascending rows, and its position is the count of removed rows
    // above the selection. With 1, 3 and 6 removed, selected row 4 has two above it and becomes 2.
    const auto above = std::lower_bound(removedRows.begin(), removedRows.end(), selected);
    if (above != removedRows.end() && *above == selected)
        return -1;
    return selected - int(above - removedRows.begin());
}

} // namespace tavrik
