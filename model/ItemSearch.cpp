/*
 * Finds the next item whose question or answer matches a request and words the result for the
 * status line. searchItems picks the start row, walks down through cellOf and adds foundPhrase to
 * the row number on a match. Nothing is remembered between calls, so the caller passes the last
 * match back as selectedRow to go on.
 */
#include "model/ItemSearch.h"

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

QString foundPhrase(const SearchRequest& request) {
    if (request.column == SearchColumn::Question)
        return request.exact ? u"の問題と一致しました。"_s : u"の問題の中に見つかりました。"_s;
    return request.exact ? u"の解答と一致しました。"_s : u"の解答の中に見つかりました。"_s;
}

const QString& cellOf(const Item& item, SearchColumn column) {
    return column == SearchColumn::Question ? item.question : item.answer;
}

} // namespace

bool searchMatches(const QString& cell, const SearchRequest& request) {
    if (request.exact)
        return cell == request.text;
    return cell.toLower().contains(request.text.toLower());
}

SearchOutcome searchItems(const ItemTable& items, const SearchRequest& request, int selectedRow,
                          bool continueBelow) {
    // Refused before the scan because an empty text is contained in every cell.
    if (request.text.isEmpty())
        return {SearchOutcome::EmptyText, -1, u"検索文字列を指定して下さい。"_s};
    // Selected row 4 starts at 4, or at 5 when continuing. A start past the last row leaves the
    // loop unrun and ends in NotFound.
    const int start = std::max(selectedRow, 0) + (continueBelow ? 1 : 0);
    // The needle is lowered once, not per row; toLower does not copy a cell without capitals.
    const QString needle = request.exact ? request.text : request.text.toLower();
    const std::vector<Item>& rows = items.items();
    for (int r = start; r < items.count(); ++r) {
        const QString& cell = cellOf(rows[size_t(r)], request.column);
        // The same rule as searchMatches with the needle already lowered; the two must change
        // together. The reported number counts from one, so row 0 reads as No.1.
        if (request.exact ? cell == needle : cell.toLower().contains(needle))
            return {SearchOutcome::Found, r,
                    u"問題No."_s + QString::number(r + 1) + foundPhrase(request)};
    }
    return {SearchOutcome::NotFound, -1, u"検索文字列は見つかりませんでした。"_s};
}

} // namespace tavrik
