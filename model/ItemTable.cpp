// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ItemTable.h"

#include "model/ShownText.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrik {

// Maps a column to its member so that callers can pick one at run time. A new Column needs a case
// here, as falling out of the switch is undefined behaviour.
QString& Item::field(Column c) {
    switch (c) {
    case Column::Question:
        return question;
    case Column::Answer:
        return answer;
    case Column::Note:
        return note;
    case Column::Importance:
        return importance;
    case Column::TimesAsked:
        return timesAsked;
    case Column::TimesCorrect:
        return timesCorrect;
    case Column::CorrectRate:
        return correctRate;
    case Column::AverageTime:
        return averageTime;
    }
    Q_UNREACHABLE();
}

const QString& Item::field(Column c) const {
    // Shares the switch above. Casting const away is harmless because that overload only selects a
    // member, and the result is const again.
    return const_cast<Item*>(this)->field(c);
}

// The braces fill Item in member order, so reordering its members would silently put texts in the
// wrong columns.
Item Item::withEmptyRecord(QString question, QString answer, QString note, QString importance) {
    Item item{std::move(question),
              std::move(answer),
              std::move(note),
              std::move(importance),
              {},
              {},
              {},
              {}};
    item.clearRecord();
    return item;
}

void Item::clearRecord() {
    timesAsked = timesCorrect = correctRate = averageTime = u"0"_s;
}

ItemTable::ItemTable(QObject* parent) : QAbstractListModel(parent) {}

void ItemTable::setText(int row, Column c, const QString& value) {
    if (row < 0 || row >= count())
        return;
    rows_[size_t(row)].field(c) = value;
    emit dataChanged(index(row), index(row));
}

void ItemTable::setItem(int row, Item item) {
    if (row < 0 || row >= count())
        return;
    rows_[size_t(row)] = std::move(item);
    emit dataChanged(index(row), index(row));
}

bool ItemTable::append(Item item) {
    return insert(count(), std::move(item));
}

// A row equal to count() is allowed and means the end, which is how append works.
bool ItemTable::insert(int row, Item item) {
    if (isFull() || row < 0 || row > count())
        return false;
    beginInsertRows({}, row, row);
    rows_.insert(rows_.begin() + row, std::move(item));
    endInsertRows();
    return true;
}

bool ItemTable::appendAll(std::vector<Item> items) {
    // Left early because an empty range would announce a last row before the first.
    if (items.empty())
        return true;
    // count() never passes MaxItems, so the difference is not negative and the cast cannot wrap.
    // With 32760 rows, 7 more fit and 8 are refused whole.
    if (items.size() > size_t(MaxItems - count()))
        return false;
    beginInsertRows({}, count(), count() + int(items.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(items.begin()),
                 std::make_move_iterator(items.end()));
    endInsertRows();
    return true;
}

bool ItemTable::replaceAll(std::vector<Item> items) {
    // Never cut a group short without a word: too many items change nothing.
    if (items.size() > size_t(MaxItems))
        return false;
    beginResetModel();
    rows_.swap(items);
    endResetModel();
    releaseLater(std::move(items));
    return true;
}

namespace {
const QEvent::Type ReleaseEvent = QEvent::Type(QEvent::registerEventType());
} // namespace

void ItemTable::releaseLater(std::vector<Item> rows) {
    // Freeing the strings of a full group takes a millisecond or more, and nothing needs them
    // any more: the user sees the new group first. Small groups, or no event loop, free them
    // now.
    if (rows.size() < 1024 || !QCoreApplication::instance())
        return;
    // Rows still waiting (no event loop ran since they were let go of) are freed here.
    released_ = std::move(rows);
    if (releaseTurns_ == 0)
        QCoreApplication::postEvent(this, new QEvent(ReleaseEvent), Qt::LowEventPriority - 1);
    releaseTurns_ = 2;
}

bool ItemTable::event(QEvent* e) {
    if (e->type() != ReleaseEvent)
        return QAbstractListModel::event(e);
    // Two turns of the event loop: in the first, the views lay out the new rows (on a zero
    // timer of their own) and queue their repaint, which the second turn's lowest priority
    // lets go first.
    if (--releaseTurns_ > 0) {
        QCoreApplication::postEvent(this, new QEvent(ReleaseEvent), Qt::LowEventPriority - 1);
        return true;
    }
    // Their storage too: `released_ = {}` would keep the capacity of a full group.
    std::vector<Item>().swap(released_);
    return true;
}

void ItemTable::remove(int row) {
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void ItemTable::removeRows(std::vector<int> rows) {
    // Sorting and dropping repeats and outside rows comes first: the runs, the reserve size and
    // the compaction below all depend on a clean ascending list.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [this](int r) { return r < 0 || r >= count(); });
    if (rows.empty())
        return;
    // Contiguous runs, removed from the end so the earlier row numbers stay valid.
    std::vector<std::pair<int, int>> runs;
    // Rows 2, 3, 4, 7 become the runs (2, 4) and (7, 7), both ends included.
    for (int r : rows) {
        if (!runs.empty() && runs.back().second + 1 == r)
            runs.back().second = r;
        else
            runs.emplace_back(r, r);
    }
    // Many scattered runs would cost a shift of the vector each: compact once instead.
    if (runs.size() > 32) {
        // A reset drops persistent indexes, so a view's selection does not survive this path as it
        // does the run-by-run one.
        beginResetModel();
        std::vector<Item> kept;
        kept.reserve(rows_.size() - rows.size());
        size_t next = 0;
        for (size_t i = 0; i < rows_.size(); ++i) {
            // Both lists ascend, so one cursor is enough: next moves on only when i reaches the
            // row it names.
            if (next < rows.size() && size_t(rows[next]) == i) {
                ++next;
                continue;
            }
            kept.push_back(std::move(rows_[i]));
        }
        rows_ = std::move(kept);
        endResetModel();
        return;
    }
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        beginRemoveRows({}, it->first, it->second);
        // The run's last row is included but erase stops before its end, hence the + 1.
        rows_.erase(rows_.begin() + it->first, rows_.begin() + it->second + 1);
        endRemoveRows();
    }
}

void ItemTable::clear() {
    if (rows_.empty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void ItemTable::swapWithNext(int row) {
    if (row < 0 || row + 1 >= count())
        return;
    // Moving row + 1 above row keeps persistent indexes (and so a view's selection) on the items.
    beginMoveRows({}, row + 1, row + 1, {}, row);
    // For two neighbours a swap gives exactly the order of the announced move.
    std::swap(rows_[size_t(row)], rows_[size_t(row) + 1]);
    endMoveRows();
}

bool ItemTable::reorder(const std::vector<int>& newOrder) {
    if (newOrder.size() != rows_.size())
        return false;
    std::vector<int> newRowOf(rows_.size(), -1);
    for (size_t i = 0; i < newOrder.size(); ++i) {
        const int old = newOrder[i];
        if (old < 0 || old >= count() || newRowOf[size_t(old)] >= 0)
            return false;
        newRowOf[size_t(old)] = int(i);
    }
    if (rows_.empty())
        return true;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Moved in place along the permutation's cycles: a second table of the full group would be
    // fresh memory, and faulting it in costs as much as the moves. The rows are read in a random
    // order, so each is fetched a few steps of its cycle ahead of its move.
    constexpr int ahead = 8;
    std::vector<bool> placed(rows_.size(), false);
    for (size_t start = 0; start < rows_.size(); ++start) {
        if (placed[start])
            continue;
        size_t fetch = start;
        for (int step = 0; step < ahead; ++step)
            fetch = size_t(newOrder[fetch]);
        Item carried = std::move(rows_[start]);
        size_t to = start;
        for (;;) {
            placed[to] = true;
            const auto from = size_t(newOrder[to]);
            if (from == start)
                break;
            const char* next = reinterpret_cast<const char*>(&rows_[fetch]);
            for (size_t line = 0; line < sizeof(Item); line += 64)
                __builtin_prefetch(next + line);
            fetch = size_t(newOrder[fetch]);
            rows_[to] = std::move(rows_[from]);
            to = from;
        }
        rows_[to] = std::move(carried);
    }
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(newRowOf[size_t(i.row())]));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

int ItemTable::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent has none to report.
    return parent.isValid() ? 0 : count();
}

QVariant ItemTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    // A row shows the start of a long question only: the list lays out and paints its rows,
    // and a screen reader receives their text.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return shownText(at(index.row()).question);
    return {};
}

} // namespace tavrik
