#include "ui/RecordCommands.h"

#include "model/ValueRules.h"
#include "ui/FieldRules.h"
#include "ui/Form1.h"
#include "ui/MainWindowControls.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

void setFieldText(Form1& window, const QString& name, const QString& text) {
    if (auto* field = mainControl<QLineEdit>(window, name))
        setTextFromStart(*field, text);
}

// The record labels as a cleared record shows them.
void showClearedRecord(Form1& window) {
    window.showRecordTexts(u"0"_s, u"0"_s, u"0%"_s, u"0秒"_s);
}

} // namespace

void swapQuestionsAndAnswers(Form1& window) {
    if (refuseEmptyGroup(window))
        return;
    window.setStatusText(u"入れ替え中..."_s);
    window.items().updateAll([](Item& item) { std::swap(item.question, item.answer); });
    if (window.selectedRow() < 0)
        window.selectRow(0);
    // Only question and answer are refilled: a note or importance typed and not
    // yet applied stays in its field.
    const Item& item = window.items().at(window.selectedRow());
    setFieldText(window, u"mondai"_s, trimSpaces(item.question));
    setFieldText(window, u"kaitou"_s, trimSpaces(item.answer));
    window.setStatusText(u"入れ替えました。"_s);
    focusMainControl(window, u"List1"_s);
}

void resetAllRecords(Form1& window) {
    if (refuseEmptyGroup(window))
        return;
    window.setStatusText(QString());
    if (!confirmUnlessSkipped(window, u"全ての問題の記録をクリアします。実行しますか？"_s))
        return;
    window.items().updateAll([](Item& item) { item.clearRecord(); });
    showClearedRecord(window);
    window.setStatusText(u"全ての記録をクリアしました。"_s);
    focusMainControl(window, u"List1"_s);
}

void setAllImportancesToZero(Form1& window) {
    if (refuseEmptyGroup(window))
        return;
    window.setStatusText(QString());
    if (!confirmUnlessSkipped(window, u"全ての問題の重要度を0にします。実行しますか？"_s))
        return;
    window.items().updateAll([](Item& item) { item.importance = u"0"_s; });
    setFieldText(window, u"jyuuyou"_s, u"0"_s);
    window.setStatusText(u"全ての重要度を0にしました。"_s);
    focusMainControl(window, u"List1"_s);
}

void clearSelectedRecord(Form1& window) {
    if (refuseEmptyGroup(window))
        return;
    const int row = window.selectedRow();
    if (row < 0) {
        window.setStatusText(u"記録をクリアする項目が選択されていません。"_s);
        focusMainControl(window, u"List1"_s);
        return;
    }
    // The status text stays while the question is open.
    if (!confirmUnlessSkipped(window, u"この問題の記録をクリアします。実行しますか？"_s)) {
        window.setStatusText(QString());
        return;
    }
    showClearedRecord(window);
    Item item = window.items().at(row);
    item.clearRecord();
    window.items().setItem(row, std::move(item));
    window.setStatusText(u"記録をクリアしました。"_s);
    focusMainControl(window, u"List1"_s);
}

} // namespace tavrik
