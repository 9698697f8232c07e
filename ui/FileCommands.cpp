// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileCommands.h"

#include "model/GroupDocument.h"
#include "model/Options.h"
#include "storage/AtomicFile.h"
#include "storage/GroupFile.h"
#include "storage/PlainList.h"
#include "ui/FileChooser.h"
#include "ui/GroupReadReport.h"
#include "ui/MainView.h"
#include "ui/Prompter.h"
#include "ui/Services.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// Why a file could not be written, as the boxes say it.
QString writeFailureReason(AtomicWriteError fault, const QString& systemReason) {
    // Two faults get the program's own wording. Every other value shows the system's text exactly
    // as it was passed in.
    switch (fault) {
    case AtomicWriteError::NotRegularFile:
        return u"通常のファイルではありません。"_s;
    case AtomicWriteError::ForeignLink:
        return u"他のユーザーが共有フォルダーに置いたシンボリックリンクです。"_s;
    default:
        return systemReason;
    }
}

const QString CrLf = u"\r\n"_s;

const QString GroupFilter = u"テキストファイル(*.txt)|*.txt"_s;
const QString ListFilter = u"CSV・タブ区切りファイル(*.csv;*.tsv;*.txt)|*.csv;*.tsv;*.txt"_s;

// The one dialog object of the window: every group's file dialog shows the same filter, and
// every dialog starts from the name chosen last in any of them.
std::optional<QString> chooseFile(const MainContext& c, const QString& title, bool forSaving,
                                  const QString& filter = GroupFilter) {
    // The start name is read before the dialog opens and replaced only after a choice, so a
    // cancelled dialog leaves the remembered name alone. The name is kept even if the command that
    // asked for it fails later.
    FileRequest request{title, filter, c.document.lastChosenName()};
    FileChooser& files = c.services.files;
    std::optional<QString> chosen = forSaving ? files.saveFile(request) : files.openFile(request);
    if (chosen)
        c.document.setLastChosenName(*chosen);
    return chosen;
}

// The save dialog, again and again until the user picks a free name, agrees to overwrite an
// existing one, or cancels (nullopt).
std::optional<QString> chooseSaveName(const MainContext& c,
                                      const QString& title = u"グループを保存"_s,
                                      const QString& filter = GroupFilter) {
    // Answering No goes round again, and since chooseFile has already remembered the refused name,
    // the next dialog starts from it. Each round checks anew whether the file exists.
    for (;;) {
        std::optional<QString> chosen = chooseFile(c, title, true, filter);
        // The cancel test must come first: a cancelled dialog leaves no name to look up. A free
        // name is returned without a question.
        if (!chosen || !groupFileExists(*chosen))
            return chosen;
        const PromptAnswer answer = c.services.prompter.ask(
            {u"既に存在する名前です。"_s + CrLf + *chosen + CrLf + u"上書きしますか？"_s,
             PromptIcon::Question, PromptButtons::YesNoCancel, PromptAnswer::No});
        if (answer == PromptAnswer::Yes)
            return chosen;
        // No alone reopens the dialog; any answer other than Yes and No ends the command as a
        // cancelled dialog does.
        if (answer != PromptAnswer::No)
            return std::nullopt;
    }
}

QString itemNumberText(int number) {
    return u"問題No."_s + QString::number(number);
}

// A control character (a carriage return pasted into a field) would not show in the box.
QString visibleCharacter(const QString& character) {
    // Example: a carriage return (code 13) is written in base 16, padded to four digits as "000d",
    // and the whole text is then raised to "U+000D". The size test also keeps front() off an empty
    // string, and lets a character made of two UTF-16 units through unchanged.
    if (character.size() == 1 && character.front().category() == QChar::Other_Control)
        return u"U+%1"_s.arg(character.front().unicode(), 4, 16, QChar(u'0')).toUpper();
    return character;
}

// Writes the group; on failure tells the user why and returns false. The writer changes
// nothing on disk unless the whole new file is in place; when the system could not confirm that
// it reached the disk, the user is told so and the save stands.
bool writeGroup(const MainContext& c, const QString& path) {
    // Callers read the result as "the group is in the file": they go on to report the save and
    // settle the work only on true. Failures are shown here, so callers need no box of their own.
    const GroupWriteOutcome outcome = writeGroupFile(c.document.items(), path);
    Prompter& prompter = c.services.prompter;
    switch (outcome.status) {
    case GroupWriteStatus::Written:
        return true;
    case GroupWriteStatus::Unencodable:
        prompter.warn(u"Shift_JISで保存できない文字が含まれています。"_s + CrLf +
                      itemNumberText(outcome.itemNumber) + u"："_s +
                      visibleCharacter(outcome.character));
        return false;
    case GroupWriteStatus::EmptyField:
        prompter.warn((outcome.column == Column::Answer ? u"解答"_s : u"問題"_s) +
                      u"が空の項目があるため保存できません。"_s + CrLf +
                      itemNumberText(outcome.itemNumber));
        return false;
    case GroupWriteStatus::IoError:
        prompter.critical(u"保存できませんでした。"_s + CrLf + path + CrLf +
                          writeFailureReason(outcome.fault, outcome.reason));
        return false;
    case GroupWriteStatus::Unconfirmed:
        // The file holds the group: the save counts as done, and the user hears the doubt.
        prompter.warn(u"グループを保存しましたが、ディスクに書き込まれたことをシステムが"
                      u"確認できませんでした。"_s +
                      CrLf + path + CrLf + outcome.reason);
        return true;
    }
    // Reached only by a status that none of the cases handles; it counts as not saved.
    return false;
}

GroupReadOutcome readGroup(const MainContext& c, const QString& path, bool appending) {
    // The reader's own refusals come before it begins, and so before its progress text.
    if (hasGroupFileName(path) && groupFileExists(path))
        c.view.setStatusText(appending ? u"ファイルを読み込んでいます..."_s
                                       : u"ファイルを開いています..."_s);
    // Both readers work directly on the document's table, with no copy in between, so the caller
    // must have the user's consent before it calls this.
    const GroupReadOutcome outcome = appending ? appendGroupFile(c.document.items(), path)
                                               : openGroupFile(c.document.items(), path);
    reportGroupRead(c, path, outcome, appending);
    // Save leftovers are cleared only after an open that succeeded; a failed read or an append
    // does not touch them.
    if (!appending && outcome.status == GroupReadStatus::Read)
        removeSaveLeftoversBeside(path);
    return outcome;
}

} // namespace

// An empty group has nothing to lose, so it is replaced without a question. Declining leaves the
// items, the path and the view's fields as they were.
void newGroup(const MainContext& c) {
    c.view.setStatusText({});
    if (!c.document.items().isEmpty() &&
        !confirmUnlessSkipped(
            c, u"グループを新規作成します。現在のグループの編集内容を破棄しますか？"_s))
        return;
    c.document.items().clear();
    // The fields do not empty themselves with the table: the window ignores a change that leaves
    // no row selected, so without this call they would go on showing an item that is gone.
    c.view.clearItemView();
    c.view.setStatusText(u"編集内容を初期化しました。"_s);
    // With an empty path, the next overwriteSave treats the group as new and asks for a name.
    c.document.setCurrentPath({});
    c.document.markWorkSettled();
}

void openGroup(const MainContext& c) {
    c.view.setStatusText({});
    if (!c.document.items().isEmpty() &&
        !confirmUnlessSkipped(
            c, u"既存のグループを開きます。現在のグループの編集内容を破棄しますか？"_s))
        return;
    // Consent is asked before the file is chosen, yet nothing is discarded until the read:
    // cancelling this dialog still keeps the group.
    const std::optional<QString> path = chooseFile(c, u"グループを開く"_s, false);
    if (!path)
        return;
    const GroupReadStatus read = readGroup(c, *path, false).status;
    // The group the user agreed to let go is gone, unless the reader refused before reading.
    if (read != GroupReadStatus::NotTxt && read != GroupReadStatus::Missing)
        c.document.markWorkSettled();
    // Only the reader's boxes remain: the status bar is left empty after opening.
    c.view.setStatusText({});
}

// Unlike openGroup, this does not settle the work after reading, and it leaves the status bar as
// the read left it.
void appendGroup(const MainContext& c) {
    c.view.setStatusText({});
    if (!c.document.items().isEmpty() &&
        !confirmUnlessSkipped(
            c, u"現在のグループの末尾に既存のグループを追加します。実行しますか？"_s))
        return;
    const std::optional<QString> path = chooseFile(c, u"グループを追加する"_s, false);
    if (!path)
        return;
    readGroup(c, *path, true);
}

// All or nothing: the list is read into a separate outcome, and the table is touched only by the
// single appendAll after every check has passed.
void importList(const MainContext& c) {
    c.view.setStatusText({});
    if (!c.document.items().isEmpty() &&
        !confirmUnlessSkipped(
            c, u"現在のグループの末尾にファイルの項目を追加します。実行しますか？"_s))
        return;
    const std::optional<QString> path = chooseFile(c, u"インポート"_s, false, ListFilter);
    if (!path)
        return;
    ItemTable& items = c.document.items();
    // The reader is told how many items still fit, not the table's full size: with 10 items
    // present the limit is MaxItems - 10.
    ListImportOutcome outcome = readListFile(*path, ItemTable::MaxItems - items.count());
    const QString where =
        outcome.line > 0 ? QString::number(outcome.line) + u"行目："_s : QString();
    // Doubles as the failure flag: it stays empty only for a successful read, so each failing case
    // must either fill it or return. A status that did neither would be taken for success below.
    QString reason;
    switch (outcome.status) {
    case ListImportStatus::Read:
        break;
    case ListImportStatus::Unencodable:
        // This case shows its own box because it names the character and puts the lines in another
        // order than the shared box below.
        c.services.prompter.warn(u"Shift_JISで保存できない文字が含まれています。"_s + CrLf + where +
                                 visibleCharacter(outcome.character) + CrLf +
                                 u"インポートできませんでした。"_s);
        return;
    case ListImportStatus::CannotOpen:
        reason = u"ファイルを開けません。"_s;
        if (!outcome.detail.isEmpty())
            reason += u"："_s + outcome.detail;
        break;
    case ListImportStatus::TooLarge:
        reason = u"ファイルが大きすぎます。"_s;
        break;
    case ListImportStatus::InvalidText:
        reason = u"文字として読めないバイトがあります。"_s;
        break;
    case ListImportStatus::OpenQuote:
        reason = u"引用符が閉じられていません。"_s;
        break;
    case ListImportStatus::EmptyQuestion:
        reason = u"問題が入力されていません。"_s;
        break;
    case ListImportStatus::EmptyAnswer:
        reason = u"解答が入力されていません。"_s;
        break;
    case ListImportStatus::TableFull:
        reason = u"これ以上追加できません。"_s;
        break;
    }
    if (!reason.isEmpty()) {
        c.services.prompter.warn(u"インポートできませんでした。"_s + CrLf + where + reason);
        return;
    }
    // A list without items is no error, so it gets a status text and no box. Leaving here also
    // keeps selectRow from being given a row past the end, which would clear the selection.
    if (outcome.items.empty()) {
        c.view.setStatusText(u"インポートする項目がありませんでした。"_s);
        return;
    }
    // Both figures are taken before the append: the old count is the row of the first new item,
    // and the list is moved away by appendAll. With 10 items and 3 imported, row 10 is selected
    // and the status says 3.
    const int first = items.count();
    const size_t added = outcome.items.size();
    if (!items.appendAll(std::move(outcome.items))) {
        c.services.prompter.warn(u"インポートできませんでした。"_s + CrLf +
                                 u"これ以上追加できません。"_s);
        return;
    }
    c.view.selectRow(first);
    c.view.setStatusText(QString::number(added) + u"件の項目をインポートしました。"_s);
}

// An export does not count as a save: neither the current path nor the state of the work changes.
// The chosen name is still remembered for the next dialog.
void exportList(const MainContext& c) {
    if (refuseEmptyGroup(c))
        return;
    c.view.setStatusText({});
    const std::optional<QString> path = chooseSaveName(c, u"エクスポート"_s, ListFilter);
    if (!path)
        return;
    const ListWriteOutcome outcome = writeListFile(c.document.items().items(), *path);
    if (!outcome.written) {
        c.services.prompter.critical(u"エクスポートできませんでした。"_s + CrLf + *path + CrLf +
                                     writeFailureReason(outcome.fault, outcome.reason));
        return;
    }
    c.view.setStatusText(u"エクスポートしました。"_s);
}

void saveGroupAs(const MainContext& c) {
    if (refuseEmptyGroup(c))
        return;
    c.view.setStatusText({});
    const std::optional<QString> path = chooseSaveName(c);
    if (!path || !writeGroup(c, *path))
        return;
    // The path is taken over only after the write succeeded, so a cancel or a failed write leaves
    // the group tied to its earlier file.
    c.document.setCurrentPath(*path);
    c.view.setStatusText(u"保存しました。"_s);
    c.document.markWorkSettled();
}

void overwriteSave(const MainContext& c) {
    c.view.setStatusText({});
    if (refuseEmptyGroup(c))
        return;
    Prompter& prompter = c.services.prompter;
    const QString current = c.document.currentPath();
    // Three cases: a path whose file exists is overwritten after one question; no path, or a path
    // whose file has gone, leads through the save dialog.
    if (!current.isEmpty() && groupFileExists(current)) {
        // This question can be skipped by confirmUnlessSkipped; the two in the other branch go
        // straight to the prompter.
        if (!confirmUnlessSkipped(c, u"編集中のグループを上書き保存します。実行しますか？"_s))
            return;
    } else {
        const bool goOn =
            current.isEmpty()
                ? prompter.confirm(u"現在、新規グループを編集中です。新しく保存しますか？"_s)
                : prompter.ask({u"編集中のファイルが存在しません。"_s + CrLf + current + CrLf +
                                    u"新しく保存しますか？"_s,
                                PromptIcon::Critical, PromptButtons::YesNo, PromptAnswer::Yes}) ==
                      PromptAnswer::Yes;
        if (!goOn)
            return;
        // If the newly picked name exists, chooseSaveName asks about overwriting it, so no file is
        // replaced on the strength of the question above alone.
        const std::optional<QString> path = chooseSaveName(c);
        if (!path)
            return;
        c.document.setCurrentPath(*path);
    }
    c.view.setStatusText(u"保存中..."_s);
    if (!writeGroup(c, c.document.currentPath()))
        return;
    c.view.setStatusText(u"保存しました。"_s);
    // Also reached when the write was done but unconfirmed, since writeGroup returns true for
    // that.
    c.document.markWorkSettled();
}

} // namespace tavrik
