// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GroupReadReport.h"

#include "model/GroupDocument.h"
#include "ui/MainView.h"
#include "ui/Prompter.h"
#include "ui/Services.h"

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// Why the file could not be read, and where, in a few words.
QString readErrorText(const GroupReadOutcome& outcome) {
    // Stays empty for GroupReadError::None, in which case the general sentence is returned alone,
    // without a line number.
    QString reason;
    switch (outcome.readError) {
    case GroupReadError::None:
        break;
    case GroupReadError::CannotOpen:
        reason = u"ファイルを開けません。"_s;
        if (!outcome.detail.isEmpty())
            reason += u"："_s + outcome.detail;
        break;
    case GroupReadError::InvalidBytes:
        reason = u"Shift_JISとして読めない文字があります。"_s;
        break;
    case GroupReadError::NumbersLine:
        reason = u"数値の行が正しくありません。"_s;
        break;
    case GroupReadError::CountOverflow:
        reason = u"数値が範囲を超えています。"_s;
        break;
    case GroupReadError::TableFull:
        reason = u"これ以上追加できません。"_s;
        break;
    case GroupReadError::TooLarge:
        reason = u"ファイルが大きすぎます。"_s;
        break;
    }
    QString text = u"ファイルを読み込めませんでした。"_s;
    if (reason.isEmpty())
        return text;
    text += u"\r\n"_s;
    if (outcome.line > 0)
        text += QString::number(outcome.line) + u"行目："_s;
    return text + reason;
}

} // namespace

void reportGroupRead(const MainContext& c, const QString& path, const GroupReadOutcome& outcome,
                     bool appending) {
    Prompter& prompter = c.services.prompter;
    // The reader replaced or kept the rows; a view of rows that are gone must not stay, not
    // even behind the box that tells why.
    const bool readToTable =
        outcome.status != GroupReadStatus::NotTxt && outcome.status != GroupReadStatus::Missing;
    if (readToTable && c.document.items().isEmpty())
        c.view.clearItemView();
    switch (outcome.status) {
    // This status and Missing leave the item view, the status text and the current path untouched.
    case GroupReadStatus::NotTxt:
        prompter.inform(u"ファイルはテキスト形式に限ります。"_s);
        return;
    case GroupReadStatus::Missing:
        prompter.critical(u"指定されたファイルが存在しません。"_s);
        return;
    // The current path is not set here, even for an open. The status text is cleared only once the
    // box has been answered.
    case GroupReadStatus::FormatError:
        prompter.ask({u"ファイルに書式エラーがあります。"_s, PromptIcon::None, PromptButtons::Ok,
                      PromptAnswer::Ok});
        c.view.setStatusText(QString());
        break;
    case GroupReadStatus::ReadError:
        // Set before the box, so the main window already shows it while the user reads the reason;
        // a failed append blanks the status instead.
        c.view.setStatusText(appending ? QString() : u"エラー"_s);
        prompter.warn(readErrorText(outcome));
        break;
    // An open still takes over the path, so the document now belongs to that empty file, whereas
    // an append leaves the path alone. No row is selected.
    case GroupReadStatus::Empty:
        c.view.setStatusText(u"指定されたグループは空でした。"_s);
        if (!appending)
            c.document.setCurrentPath(path);
        break;
    case GroupReadStatus::Read:
        if (!appending)
            c.document.setCurrentPath(path);
        // Row 0 is the top of the whole table, so after an append the selection goes there and not
        // to the first added item.
        c.view.selectRow(0);
        c.view.setStatusText(appending ? u"既存のグループを追加しました。"_s
                                       : u"既存のグループを開きました。"_s);
        return;
    }
}

} // namespace tavrik
