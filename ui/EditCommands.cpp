#include "ui/EditCommands.h"

#include "model/GroupDocument.h"
#include "model/ItemTable.h"
#include "model/TextCompare.h"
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

// The first row other than `except` holding the same question and answer, letter case
// ignored; -1 when there is none.
int duplicateRow(const ItemTable& table, int except, QStringView question, QStringView answer) {
    const std::vector<Item>& rows = table.items();
    for (int row = 0; row < int(rows.size()); ++row) {
        if (row == except)
            continue;
        const Item& item = rows[size_t(row)];
        if (equalIgnoringCase(item.question, question) && equalIgnoringCase(item.answer, answer))
            return row;
    }
    return -1;
}

} // namespace

void applyEdit(const MainContext& c) {
    if (refuseEmptyGroup(c))
        return;
    ItemTable& table = c.document.items();
    MainView& view = c.view;
    const int row = view.selectedRow();
    if (row < 0)
        return reportAndFocus(view, u"適用する項目が選択されていません。"_s, MainControl::List);

    const QString question = view.fieldText(MainField::Question);
    const QString answer = view.fieldText(MainField::Answer);
    // A field of tabs and spaces alone would be stored empty, and a file holding an empty
    // question or answer cannot be read back: such a field counts as not filled in.
    if (sanitizeField(question).isEmpty())
        return reportAndFocus(view, u"問題が入力されていません。"_s, MainControl::Question);
    if (sanitizeField(answer).isEmpty())
        return reportAndFocus(view, u"解答が入力されていません。"_s, MainControl::Answer);

    if (duplicateRow(table, row, trimSpaces(question), trimSpaces(answer)) >= 0) {
        c.services.prompter.warn(u"既に同一の項目が存在しています。変更を適用できませんでした。"_s);
        return;
    }

    if (trimSpaces(view.fieldText(MainField::Importance)).isEmpty())
        view.setFieldText(MainField::Importance, u"0"_s);

    // The fields keep the text as typed; only the table takes the cleaned form.
    Item item = table.at(row);
    item.question = sanitizeField(question);
    item.answer = sanitizeField(answer);
    item.note = sanitizeField(view.fieldText(MainField::Note));
    item.importance =
        numberText(leadingNumber(sanitizeField(view.fieldText(MainField::Importance))));
    table.setItem(row, std::move(item));

    reportAndFocus(view, u"変更を適用しました。"_s, MainControl::List);
}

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
    view.selectFieldText(MainField::Question);
}

} // namespace tavrik
