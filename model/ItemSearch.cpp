// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ItemSearch.h"

namespace tavrik {

namespace {

// Searches one column downwards from the selected row and stops at the end of the table without
// wrapping round. The search text is lower-cased once, in the matcher, unless the request is
// exact.
const QString& cellOf(const Item& item, SearchColumn column) {
    return column == SearchColumn::Question ? item.question : item.answer;
}

} // namespace

SearchMatcher::SearchMatcher(const SearchRequest& request)
    : needle_(request.exact ? request.text : request.text.toLower()), exact_(request.exact) {}

SearchOutcome searchItems(const ItemTable& items, const SearchRequest& request, int selectedRow,
                          bool continueBelow) {
    if (request.text.isEmpty())
        return {SearchOutcome::EmptyText, -1};
    // No selection counts as row 0. With row 4 selected a fresh search tests row 4 itself, a
    // continued one begins at 5.
    const int start = std::max(selectedRow, 0) + (continueBelow ? 1 : 0);
    const SearchMatcher matcher(request);
    const std::vector<Item>& rows = items.items();
    for (int r = start; r < items.count(); ++r)
        if (matcher.matches(cellOf(rows[size_t(r)], request.column)))
            return {SearchOutcome::Found, r};
    return {SearchOutcome::NotFound, -1};
}

} // namespace tavrik
