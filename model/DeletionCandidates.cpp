// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DeletionCandidates.h"

#include "model/ItemTable.h"
#include "model/ShownText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrik {

// Keeps the entries sorted by item number without repeats and announces changes to attached views
// through the begin and end calls of QAbstractListModel. Lookup and insertion use binary search,
// so code that fills or renumbers the list must keep it ascending. An entry holds its own copy of
// the question, so later edits in the table do not reach it. After removeMarked the numbers
// already assume a table without the returned rows, so they match the table only once those rows
// are removed there.
DeletionCandidates::DeletionCandidates(QObject* parent) : QAbstractListModel(parent) {}

QString DeletionCandidates::entryText(int number, const QString& question) {
    return QString::number(number) + u"："_s + question;
}

QString DeletionCandidates::text(int position) const {
    const Entry& e = at(position);
    return entryText(e.number, e.question);
}

bool DeletionCandidates::containsNumber(int number) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), number,
                               [](const Entry& e, int n) { return e.number < n; });
    return it != entries_.end() && it->number == number;
}

bool DeletionCandidates::add(int row, const QString& question) {
    const int number = row + 1;
    auto it = std::lower_bound(entries_.begin(), entries_.end(), number,
                               [](const Entry& e, int n) { return e.number < n; });
    if (it != entries_.end() && it->number == number)
        return false;
    // The place is found before beginInsertRows, which has to name the new row while the list is
    // still unchanged. With numbers 2 and 5 listed, row 3 gives number 4 and goes to position 1.
    const int position = int(it - entries_.begin());
    beginInsertRows({}, position, position);
    entries_.insert(it, Entry{number, question});
    endInsertRows();
    return true;
}

void DeletionCandidates::fillFrom(const ItemTable& table) {
    beginResetModel();
    entries_.clear();
    entries_.reserve(size_t(table.count()));
    for (int row = 0; row < table.count(); ++row)
        entries_.push_back(Entry{row + 1, table.at(row).question});
    endResetModel();
}

void DeletionCandidates::fillFrom(const ItemTable& table, std::vector<int> rows) {
    // Rows outside the table go first because table.at is called for the others below. The sort
    // has to come before unique, which drops only neighbouring repeats: 4, 1, 4 becomes 1, 4.
    std::erase_if(rows, [&](int r) { return r < 0 || r >= table.count(); });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    beginResetModel();
    entries_.clear();
    entries_.reserve(rows.size());
    for (int row : rows)
        entries_.push_back(Entry{row + 1, table.at(row).question});
    endResetModel();
}

void DeletionCandidates::clear() {
    if (entries_.empty())
        return;
    beginResetModel();
    entries_.clear();
    endResetModel();
}

std::vector<int> DeletionCandidates::removeMarked(const std::vector<bool>& marked) {
    std::vector<int> rows;
    // Removed positions as runs [first, last].
    std::vector<std::pair<int, int>> runs;
    // One pass collects the rows and renumbers the entries that stay. With numbers 2, 5, 7, 9 and
    // positions 0 and 2 marked, the rows are 1 and 6, and 5 and 9 become 4 and 7. Positions beyond
    // the end of `marked` count as unmarked.
    int removedBefore = 0;
    for (int p = 0; p < count(); ++p) {
        if (size_t(p) < marked.size() && marked[size_t(p)]) {
            rows.push_back(entries_[size_t(p)].number - 1);
            if (!runs.empty() && runs.back().second + 1 == p)
                runs.back().second = p;
            else
                runs.emplace_back(p, p);
            ++removedBefore;
        } else {
            entries_[size_t(p)].number -= removedBefore;
        }
    }
    if (rows.empty())
        return rows;

    // A view handles a few removals in place (keeping its scroll position); many scattered
    // ones would cost a pass over the list each, so those rebuild the list once.
    if (runs.size() > 32) {
        beginResetModel();
        std::vector<Entry> kept;
        kept.reserve(entries_.size() - rows.size());
        for (int p = 0; p < count(); ++p) {
            if (size_t(p) >= marked.size() || !marked[size_t(p)])
                kept.push_back(std::move(entries_[size_t(p)]));
        }
        entries_ = std::move(kept);
        endResetModel();
    } else {
        // Runs are erased from last to first so that the positions of the runs still to come stay
        // valid: erasing [0, 0] first would shift a run [2, 2] to position 1.
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            beginRemoveRows({}, it->first, it->second);
            entries_.erase(entries_.begin() + it->first, entries_.begin() + it->second + 1);
            endRemoveRows();
        }
        // Entries before the first run keep their numbers. The first survivor behind it now stands
        // at that position, and from there to the end the shown text has changed; if the run
        // reached the end, there is nothing to announce.
        const int firstRenumbered = runs.front().first;
        if (firstRenumbered < count())
            emit dataChanged(index(firstRenumbered), index(count() - 1), {Qt::DisplayRole});
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int DeletionCandidates::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant DeletionCandidates::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    // As in the main list, a row shows the start of a long question only.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const Entry& e = at(index.row());
        return entryText(e.number, shownText(e.question));
    }
    return {};
}

} // namespace tavrik
