// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The group in memory: one row per item, the question shown as the list's display text.

#include <QAbstractListModel>
#include <QString>
#include <span>
#include <vector>

namespace tavrik {

enum class Column {
    Question,
    Answer,
    Note,
    Importance,
    TimesAsked,
    TimesCorrect,
    CorrectRate,
    AverageTime,
};

// All eight columns of one item travel together in this row type.
struct Item {
    QString question;
    QString answer;
    QString note;
    QString importance;
    QString timesAsked;
    QString timesCorrect;
    QString correctRate;
    QString averageTime;

    QString& field(Column c);
    const QString& field(Column c) const;

    // A new item's record: "0" everywhere.
    static Item withEmptyRecord(QString question, QString answer, QString note, QString importance);
    void clearRecord();

    bool operator==(const Item&) const = default;
};

class ItemTable : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int MaxItems = 32767;

    explicit ItemTable(QObject* parent = nullptr);

    int count() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    bool isFull() const { return count() >= MaxItems; }
    const Item& at(int row) const { return rows_[size_t(row)]; }
    const std::vector<Item>& items() const { return rows_; }
    QString text(int row, Column c) const { return at(row).field(c); }

    void setText(int row, Column c, const QString& value);
    void setItem(int row, Item item);

    // Adding fails (returns false, nothing changes) when the table is full.
    bool append(Item item);
    bool insert(int row, Item item);
    // Adds many at the end in one step; fails whole when they do not fit.
    bool appendAll(std::vector<Item> items);
    // Replaces every row (a file was opened); more than MaxItems changes nothing and fails.
    // The rows let go of are freed by the event loop, after the views have shown the new ones.
    bool replaceAll(std::vector<Item> items);

    // Rows outside the table are ignored.
    void remove(int row);
    // Removes the given rows (any order; repeats and rows outside the table are ignored).
    void removeRows(std::vector<int> rows);
    void clear();

    // Exchanges row and row + 1 in every column.
    void swapWithNext(int row);

    // Puts the rows in a new order in one step: row i becomes the old row newOrder[i].
    // newOrder must name every row once; anything else changes nothing and returns false.
    // Persistent indexes (a view's selection) follow their items.
    bool reorder(const std::vector<int>& newOrder);

    // Changes every row in place, then reports one change over the whole table.
    template <class F> void updateAll(F&& change) {
        if (rows_.empty())
            return;
        for (Item& item : rows_)
            change(item);
        emit dataChanged(index(0), index(count() - 1));
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    bool event(QEvent* e) override;

private:
    void releaseLater(std::vector<Item> rows);

    std::vector<Item> rows_;
    std::vector<Item> released_; // rows replaced, waiting for the event loop to free them
    int releaseTurns_ = 0;       // turns of the event loop left before they are freed
};

} // namespace tavrik
