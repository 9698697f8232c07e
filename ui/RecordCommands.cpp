#include "ui/RecordCommands.h"

#include "model/Options.h"
#include "ui/Form1.h"
#include "ui/Prompter.h"
#include "ui/Services.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

template <class T> T* control(Form1& window, const QString& name) {
    return window.findChild<T*>(name);
}

void setFieldText(Form1& window, const QString& name, const QString& text) {
    if (auto* field = control<QLineEdit>(window, name))
        field->setText(text);
}

void setLabelText(Form1& window, const QString& name, const QString& text) {
    if (auto* label = control<QLabel>(window, name))
        label->setText(text);
}

// The record labels as a cleared record shows them.
void showClearedRecord(Form1& window) {
    setLabelText(window, u"syukaisu"_s, u"0"_s);
    setLabelText(window, u"seikaisu"_s, u"0"_s);
    setLabelText(window, u"seitou"_s, u"0%"_s);
    setLabelText(window, u"heikint"_s, u"0秒"_s);
}

// The item view trims spaces only: a tab kept in a stored text stays visible.
QString trimSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

void focusList(Form1& window) {
    if (QListView* list = window.list())
        list->setFocus(Qt::OtherFocusReason);
}

// Every command here needs items; on an empty group it points the user at the add button.
bool refuseWhenEmpty(Form1& window) {
    if (!window.items().isEmpty())
        return false;
    window.setStatusText(u"項目がありません。"_s);
    if (auto* add = window.findChild<QWidget*>(u"tuika"_s))
        add->setFocus(Qt::OtherFocusReason);
    return true;
}

bool confirmed(Form1& window, const QString& question) {
    if (window.options().values().kndr)
        return true;
    return window.services().prompter.confirm(question);
}

} // namespace

void swapQuestionsAndAnswers(Form1& window) {
    if (refuseWhenEmpty(window))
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
    focusList(window);
}

void resetAllRecords(Form1& window) {
    if (refuseWhenEmpty(window))
        return;
    window.setStatusText(QString());
    if (!confirmed(window, u"全ての問題の記録をクリアします。実行しますか？"_s))
        return;
    window.items().updateAll([](Item& item) { item.clearRecord(); });
    showClearedRecord(window);
    window.setStatusText(u"全ての記録をクリアしました。"_s);
    focusList(window);
}

void setAllImportancesToZero(Form1& window) {
    if (refuseWhenEmpty(window))
        return;
    window.setStatusText(QString());
    if (!confirmed(window, u"全ての問題の重要度を0にします。実行しますか？"_s))
        return;
    window.items().updateAll([](Item& item) { item.importance = u"0"_s; });
    setFieldText(window, u"jyuuyou"_s, u"0"_s);
    window.setStatusText(u"全ての重要度を0にしました。"_s);
    focusList(window);
}

void clearSelectedRecord(Form1& window) {
    if (refuseWhenEmpty(window))
        return;
    const int row = window.selectedRow();
    if (row < 0) {
        window.setStatusText(u"記録をクリアする項目が選択されていません。"_s);
        focusList(window);
        return;
    }
    // The status text stays while the question is open.
    if (!confirmed(window, u"この問題の記録をクリアします。実行しますか？"_s)) {
        window.setStatusText(QString());
        return;
    }
    showClearedRecord(window);
    Item item = window.items().at(row);
    item.clearRecord();
    window.items().setItem(row, std::move(item));
    window.setStatusText(u"記録をクリアしました。"_s);
    focusList(window);
}

} // namespace tavrik
