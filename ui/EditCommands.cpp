// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/EditCommands.h"

#include "model/GroupDocument.h"
#include "model/ItemRules.h"
#include "model/ItemTable.h"
#include "model/ValueRules.h"
#include "ui/MainView.h"
#include "ui/Prompter.h"
#include "ui/Services.h"

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

void reportAndFocus(MainView& view, const QString& status, MainControl focusTarget) {
    view.setStatusText(status);
    view.focusControl(focusTarget);
}

} // namespace

// The checks run from group to selection to fields to duplicates, and the table is written only
// after all have passed, so a refused edit leaves the group as it was.
void applyEdit(const MainContext& c) {
    if (refuseEmptyGroup(c))
        return;
    ItemTable& table = c.document.items();
    MainView& view = c.view;
    const int row = view.selectedRow();
    if (row < 0)
        return reportAndFocus(view, u"適用する項目が選択されていません。"_s, MainControl::List);

    TypedItem typed{view.fieldText(MainField::Question), view.fieldText(MainField::Answer),
                    view.fieldText(MainField::Note), view.fieldText(MainField::Importance)};
    // The focus goes to the field that has to be filled in.
    switch (firstBlankField(typed)) {
    case BlankField::Question:
        return reportAndFocus(view, u"問題が入力されていません。"_s, MainControl::Question);
    case BlankField::Answer:
        return reportAndFocus(view, u"解答が入力されていません。"_s, MainControl::Answer);
    case BlankField::None:
        break;
    }

    // Only question and answer are compared: a different note or importance does not make an item
    // distinct. This refusal is a warning from the prompter and leaves status text and focus
    // alone.
    if (findSameItem(table.items(), typed.question, typed.answer, SameScan::BothOnly, row).kind !=
        SameItem::None) {
        c.services.prompter.warn(u"既に同一の項目が存在しています。変更を適用できませんでした。"_s);
        return;
    }

    // A blank importance counts as 0, written to the field too so that it shows what the table
    // gets. It comes after the checks, so a refused edit keeps the field blank.
    if (trimSpaces(typed.importance).isEmpty()) {
        typed.importance = u"0"_s;
        view.setFieldText(MainField::Importance, typed.importance);
    }

    // The fields keep the text as typed; only the table takes the cleaned form.
    table.setItem(row, withTypedTexts(table.at(row), typed, TypedCleaning::DropTabs));

    reportAndFocus(view, u"変更を適用しました。"_s, MainControl::List);
}

// Only reads the table: the fields are filled again from the selected row and whatever was typed
// since is dropped. After an apply this can differ from the typed text, as the table holds the
// cleaned form.
void revertEdit(const MainContext& c) {
    if (refuseEmptyGroup(c))
        return;
    const ItemTable& table = c.document.items();
    MainView& view = c.view;
    const int row = view.selectedRow();
    if (row < 0)
        return reportAndFocus(view, u"元に戻す位置が選択されていません。"_s, MainControl::List);

    const Item& item = table.at(row);
    view.setFieldText(MainField::Question, item.question);
    view.setFieldText(MainField::Answer, item.answer);
    view.setFieldText(MainField::Note, item.note);
    view.setFieldText(MainField::Importance, item.importance);

    view.setStatusText(u"元に戻しました。"_s);
    view.focusControl(MainControl::Question);
    // With the whole question selected, typing replaces it at once.
    view.selectFieldText(MainField::Question);
}

} // namespace tavrik
