// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RecordCommands.h"

#include "model/GroupDocument.h"
#include "model/ValueRules.h"
#include "ui/MainView.h"

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// The record labels as a cleared record shows them.
void showClearedRecord(MainView& view) {
    view.showRecordTexts(u"0"_s, u"0"_s, u"0%"_s, u"0秒"_s);
}

} // namespace

// Asks for no confirmation, unlike the other commands here: a second run swaps everything back.
// Only the two texts trade places; each item keeps its record and importance.
void swapQuestionsAndAnswers(const MainContext& c) {
    if (refuseEmptyGroup(c))
        return;
    MainView& view = c.view;
    ItemTable& items = c.document.items();
    view.setStatusText(u"入れ替え中..."_s);
    items.updateAll([](Item& item) { std::swap(item.question, item.answer); });
    // Without a selection the row is negative and could not index the table below, so the first
    // item is taken; the group is not empty here.
    if (view.selectedRow() < 0)
        view.selectRow(0);
    // Only question and answer are refilled: a note or importance typed and not
    // yet applied stays in its field.
    const Item& item = items.at(view.selectedRow());
    // Trimmed for the field only: the item itself keeps its spaces.
    view.setFieldText(MainField::Question, trimSpaces(item.question));
    view.setFieldText(MainField::Answer, trimSpaces(item.answer));
    view.setStatusText(u"入れ替えました。"_s);
    view.focusControl(MainControl::List);
}

void resetAllRecords(const MainContext& c) {
    if (refuseEmptyGroup(c))
        return;
    MainView& view = c.view;
    // Cleared before the question, so a refusal leaves the status empty.
    view.setStatusText(QString());
    if (!confirmUnlessSkipped(c, u"全ての問題の記録をクリアします。実行しますか？"_s))
        return;
    c.document.items().updateAll([](Item& item) { item.clearRecord(); });
    // Every record is now cleared, so these labels fit whichever row is selected, or none.
    showClearedRecord(view);
    view.setStatusText(u"全ての記録をクリアしました。"_s);
    view.focusControl(MainControl::List);
}

void setAllImportancesToZero(const MainContext& c) {
    if (refuseEmptyGroup(c))
        return;
    MainView& view = c.view;
    view.setStatusText(QString());
    if (!confirmUnlessSkipped(c, u"全ての問題の重要度を0にします。実行しますか？"_s))
        return;
    c.document.items().updateAll([](Item& item) { item.importance = u"0"_s; });
    // Replaces an importance typed but not yet applied, which the swap leaves alone.
    view.setFieldText(MainField::Importance, u"0"_s);
    view.setStatusText(u"全ての重要度を0にしました。"_s);
    view.focusControl(MainControl::List);
}

void clearSelectedRecord(const MainContext& c) {
    if (refuseEmptyGroup(c))
        return;
    MainView& view = c.view;
    const int row = view.selectedRow();
    // A negative row means no selection; it must not reach the table.
    if (row < 0) {
        view.setStatusText(u"記録をクリアする項目が選択されていません。"_s);
        view.focusControl(MainControl::List);
        return;
    }
    // The status text stays while the question is open.
    if (!confirmUnlessSkipped(c, u"この問題の記録をクリアします。実行しますか？"_s)) {
        view.setStatusText(QString());
        return;
    }
    showClearedRecord(view);
    ItemTable& items = c.document.items();
    // Changed as a copy and handed back through setItem, at the row read before the question was
    // asked.
    Item item = items.at(row);
    item.clearRecord();
    items.setItem(row, std::move(item));
    view.setStatusText(u"記録をクリアしました。"_s);
    view.focusControl(MainControl::List);
}

} // namespace tavrik
