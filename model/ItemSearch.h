#pragma once
// The search window's rule: the next item, from a start row down, whose question or answer
// equals or contains a text, and the line that reports it.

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
    int row = -1;       // the match, for Found
    QString statusText; // the window's status line for every kind
};

// Whether one cell matches the request. Containment lowers both texts first.
bool searchMatches(const QString& cell, const SearchRequest& request);

// Walks the rows from `selectedRow` (row 0 when it is -1), or from the row below it when
// `continueBelow` is set, to the last row; no wrap-around.
SearchOutcome searchItems(const ItemTable& items, const SearchRequest& request, int selectedRow,
                          bool continueBelow);

} // namespace tavrik
