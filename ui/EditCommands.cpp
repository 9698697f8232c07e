#include "ui/EditCommands.h"

#include "model/ItemTable.h"
#include "model/ValueRules.h"
#include "ui/Form1.h"
#include "ui/MainWindowControls.h"
#include "ui/Prompter.h"
#include "ui/Services.h"

#include <QLineEdit>

#include <string>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// Leading and trailing ASCII spaces only, as every way into the table trims them.
QString trimSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

struct ItemFields {
    QLineEdit* question;
    QLineEdit* answer;
    QLineEdit* note;
    QLineEdit* importance;

    bool found() const { return question && answer && note && importance; }
};

ItemFields itemFields(Form1& window) {
    return {mainControl<QLineEdit>(window, u"mondai"_s),
            mainControl<QLineEdit>(window, u"kaitou"_s), mainControl<QLineEdit>(window, u"bikou"_s),
            mainControl<QLineEdit>(window, u"jyuuyou"_s)};
}

void reportAndFocus(Form1& window, const QString& status, const QString& focusTarget) {
    window.setStatusText(status);
    focusMainControl(window, focusTarget);
}

// The code point at `i`, moving `i` past it; a lone surrogate stands for itself.
char32_t nextCodePoint(QStringView text, qsizetype& i) {
    const QChar c = text[i++];
    if (c.isHighSurrogate() && i < text.size() && text[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i++]);
    return c.unicode();
}

// Lower case by code point, the form the duplicate check compares.
std::u32string lowered(QStringView text) {
    std::u32string out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size();)
        out.push_back(QChar::toLower(nextCodePoint(text, i)));
    return out;
}

// Compares without building a lowered copy of every row: most rows differ early.
bool equalsLowered(QStringView text, const std::u32string& lower) {
    size_t n = 0;
    for (qsizetype i = 0; i < text.size(); ++n)
        if (n == lower.size() || QChar::toLower(nextCodePoint(text, i)) != lower[n])
            return false;
    return n == lower.size();
}

// The first row other than `except` holding the same question and answer, letter case
// ignored; -1 when there is none.
int duplicateRow(const ItemTable& table, int except, QStringView question, QStringView answer) {
    const std::u32string q = lowered(question);
    const std::u32string a = lowered(answer);
    const std::vector<Item>& rows = table.items();
    for (int row = 0; row < int(rows.size()); ++row) {
        if (row == except)
            continue;
        const Item& item = rows[size_t(row)];
        if (equalsLowered(item.question, q) && equalsLowered(item.answer, a))
            return row;
    }
    return -1;
}

} // namespace

void applyEdit(Form1& window) {
    ItemTable& table = window.items();
    if (table.isEmpty())
        return reportAndFocus(window, u"項目がありません。"_s, u"tuika"_s);
    const int row = window.selectedRow();
    if (row < 0)
        return reportAndFocus(window, u"適用する項目が選択されていません。"_s, u"List1"_s);
    const ItemFields fields = itemFields(window);
    if (!fields.found())
        return;

    const QString question = fields.question->text();
    const QString answer = fields.answer->text();
    // A field of tabs and spaces alone would be stored empty, and a file holding an empty
    // question or answer cannot be read back: such a field counts as not filled in.
    if (sanitizeField(question).isEmpty())
        return reportAndFocus(window, u"問題が入力されていません。"_s, u"mondai"_s);
    if (sanitizeField(answer).isEmpty())
        return reportAndFocus(window, u"解答が入力されていません。"_s, u"kaitou"_s);

    if (duplicateRow(table, row, trimSpaces(question), trimSpaces(answer)) >= 0) {
        window.services().prompter.warn(
            u"既に同一の項目が存在しています。変更を適用できませんでした。"_s);
        return;
    }

    if (trimSpaces(fields.importance->text()).isEmpty())
        fields.importance->setText(u"0"_s);

    // The fields keep the text as typed; only the table takes the cleaned form.
    Item item = table.at(row);
    item.question = sanitizeField(question);
    item.answer = sanitizeField(answer);
    item.note = sanitizeField(fields.note->text());
    item.importance = numberText(leadingNumber(sanitizeField(fields.importance->text())));
    table.setItem(row, std::move(item));

    reportAndFocus(window, u"変更を適用しました。"_s, u"List1"_s);
}

void revertEdit(Form1& window) {
    const ItemTable& table = window.items();
    if (table.isEmpty())
        return reportAndFocus(window, u"項目がありません。"_s, u"tuika"_s);
    const int row = window.selectedRow();
    if (row < 0)
        return reportAndFocus(window, u"元に戻す位置が選択されていません。"_s, u"List1"_s);
    const ItemFields fields = itemFields(window);
    if (!fields.found())
        return;

    const Item& item = table.at(row);
    fields.question->setText(item.question);
    fields.answer->setText(item.answer);
    fields.note->setText(item.note);
    fields.importance->setText(item.importance);

    window.setStatusText(u"元に戻しました。"_s);
    fields.question->setFocus(Qt::OtherFocusReason);
    // It may have held the focus already, so no focus event selects its text.
    fields.question->selectAll();
}

} // namespace tavrik
