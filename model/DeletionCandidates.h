// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The deletion window's entries: an item's 1-based number, "：" and its question, ascending by
// number.

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace tavrik {

class ItemTable;

class DeletionCandidates : public QAbstractListModel {
    Q_OBJECT
public:
    struct Entry {
        int number = 0;   // 1-based item number; the entry names row number - 1
        QString question; // as it was when the entry was made
    };

    explicit DeletionCandidates(QObject* parent = nullptr);

    // "3：apple" for item 3 with the question "apple".
    static QString entryText(int number, const QString& question);

    int count() const { return int(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    const Entry& at(int position) const { return entries_[size_t(position)]; }
    QString text(int position) const;

    bool containsNumber(int number) const;
    // Adds the entry of table row `row` before the first entry with a greater number;
    // false (nothing changes) when that number is already listed.
    bool add(int row, const QString& question);
    // Replaces the list by one entry per item of `table`, in table order.
    void fillFrom(const ItemTable& table);
    // Replaces the list by the entries of the given table rows (any order; repeats and rows
    // outside the table are dropped).
    void fillFrom(const ItemTable& table, std::vector<int> rows);
    void clear();

    // Removes the entries whose mark is set (marks by position) and renumbers the rest as a
    // walk from the last entry to the first does: each remaining entry's number drops by one
    // for every removed entry before it. Returns the table rows the removed entries named,
    // ascending; removing those rows from the table keeps every remaining number pointing at
    // its item.
    std::vector<int> removeMarked(const std::vector<bool>& marked);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<Entry> entries_;
};

} // namespace tavrik
