// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search window's rule: the next item, from a start row down, whose question or answer
// equals or contains a text.

#include "model/ItemTable.h"

#include <QString>

namespace tavrik {

enum class SearchColumn { Question, Answer };

struct SearchRequest {
    QString text; // used exactly as typed
    SearchColumn column = SearchColumn::Question;
    bool exact = false; // whole text, letter case included; else contains, case ignored
};

struct SearchOutcome {
    enum Kind { EmptyText, NotFound, Found } kind = NotFound;
    int row = -1; // the match, for Found
};

// Whether a cell matches a request. Containment lowers both texts first; the request's text
// is lowered once, here, not for every cell.
class SearchMatcher {
public:
    explicit SearchMatcher(const SearchRequest& request);
    // Inline: a search calls it for every row of a group up to 32,767 items.
    bool matches(const QString& cell) const {
        // toLower does not copy a cell without capitals.
        return exact_ ? cell == needle_ : cell.toLower().contains(needle_);
    }

private:
    QString needle_;
    bool exact_;
};

// Walks the rows from `selectedRow` (row 0 when it is -1), or from the row below it when
// `continueBelow` is set, to the last row; no wrap-around.
SearchOutcome searchItems(const ItemTable& items, const SearchRequest& request, int selectedRow,
                          bool continueBelow);

} // namespace tavrik
