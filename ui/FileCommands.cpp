#include "ui/FileCommands.h"

#include "model/Options.h"
#include "storage/GroupFile.h"
#include "ui/FileChooser.h"
#include "ui/Form1.h"
#include "ui/MainWindowControls.h"
#include "ui/Prompter.h"
#include "ui/Services.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrik {

void reportGroupRead(Form1& window, const QString& path, const GroupReadOutcome& outcome,
                     bool appending);

namespace {

const QString CrLf = u"\r\n"_s;

// Asks unless the user turned confirmations off; true to go on.
bool confirmUnlessSkipped(Form1& window, const QString& text) {
    return window.options().values().kndr || window.services().prompter.confirm(text);
}

// The one dialog object of the window: every file dialog shows the same filter and starts
// from the name chosen last in any of them.
std::optional<QString> chooseFile(Form1& window, const QString& title, bool forSaving) {
    FileRequest request{title, u"テキストファイル(*.txt)|*.txt"_s, window.lastChosenName()};
    FileChooser& files = window.services().files;
    std::optional<QString> chosen = forSaving ? files.saveFile(request) : files.openFile(request);
    if (chosen)
        window.setLastChosenName(*chosen);
    return chosen;
}

// The save dialog, again and again until the user picks a free name, agrees to overwrite an
// existing one, or cancels (nullopt).
std::optional<QString> chooseSaveName(Form1& window) {
    for (;;) {
        std::optional<QString> chosen = chooseFile(window, u"グループを保存"_s, true);
        if (!chosen || !groupFileExists(*chosen))
            return chosen;
        const PromptAnswer answer = window.services().prompter.ask(
            {u"既に存在する名前です。"_s + CrLf + *chosen + CrLf + u"上書きしますか？"_s,
             PromptIcon::Question, PromptButtons::YesNoCancel, PromptAnswer::No});
        if (answer == PromptAnswer::Yes)
            return chosen;
        if (answer != PromptAnswer::No)
            return std::nullopt;
    }
}

// Writes the group; on failure tells the user why and returns false. The writer never
// touches the old file unless the new one is complete.
bool writeGroup(Form1& window, const QString& path) {
    const GroupWriteOutcome outcome = writeGroupFile(window.items(), path);
    switch (outcome.status) {
    case GroupWriteStatus::Written:
        return true;
    case GroupWriteStatus::Unencodable:
        window.services().prompter.warn(u"Shift_JISで保存できない文字が含まれています。"_s + CrLf +
                                        u"問題No."_s + QString::number(outcome.itemNumber) +
                                        u"："_s + outcome.character);
        return false;
    case GroupWriteStatus::IoError:
        window.services().prompter.critical(u"保存できませんでした。"_s + CrLf + path + CrLf +
                                            outcome.reason);
        return false;
    }
    return false;
}

bool refuseEmptyGroup(Form1& window) {
    if (!window.items().isEmpty())
        return false;
    window.setStatusText(u"項目がありません。"_s);
    focusMainControl(window, u"tuika"_s);
    return true;
}

// The reader's refusals that leave everything as it was, checked before the reader may
// touch the table.
std::optional<GroupReadOutcome> refusedBeforeReading(const QString& path) {
    GroupReadOutcome refusal;
    if (!hasGroupFileName(path))
        refusal.status = GroupReadStatus::NotTxt;
    else if (!groupFileExists(path))
        refusal.status = GroupReadStatus::Missing;
    else
        return std::nullopt;
    return refusal;
}

void readGroup(Form1& window, const QString& path, bool appending) {
    std::optional<GroupReadOutcome> outcome = refusedBeforeReading(path);
    if (!outcome) {
        window.setStatusText(appending ? u"ファイルを読み込んでいます..."_s
                                       : u"ファイルを開いています..."_s);
        outcome =
            appending ? appendGroupFile(window.items(), path) : openGroupFile(window.items(), path);
    }
    const GroupReadStatus status = outcome->status;
    if (!appending && (status == GroupReadStatus::Read || status == GroupReadStatus::Empty))
        window.setCurrentPath(path);
    if (status == GroupReadStatus::Read)
        window.selectRow(0);
    else if (window.items().isEmpty())
        window.clearItemView(); // the fields must not go on showing an item that is gone
    reportGroupRead(window, path, *outcome, appending);
}

} // namespace

void newGroup(Form1& window) {
    window.setStatusText({});
    if (!window.items().isEmpty() &&
        !confirmUnlessSkipped(
            window, u"グループを新規作成します。現在のグループの編集内容を破棄しますか？"_s))
        return;
    window.items().clear();
    window.clearItemView();
    window.setStatusText(u"編集内容を初期化しました。"_s);
    window.setCurrentPath({});
}

void openGroup(Form1& window) {
    window.setStatusText({});
    if (!window.items().isEmpty() &&
        !confirmUnlessSkipped(
            window, u"既存のグループを開きます。現在のグループの編集内容を破棄しますか？"_s))
        return;
    const std::optional<QString> path = chooseFile(window, u"グループを開く"_s, false);
    if (!path)
        return;
    readGroup(window, *path, false);
    // Only the reader's boxes remain: the status bar is left empty after opening.
    window.setStatusText({});
}

void appendGroup(Form1& window) {
    window.setStatusText({});
    if (!window.items().isEmpty() &&
        !confirmUnlessSkipped(
            window, u"現在のグループの末尾に既存のグループを追加します。実行しますか？"_s))
        return;
    const std::optional<QString> path = chooseFile(window, u"グループを追加する"_s, false);
    if (!path)
        return;
    readGroup(window, *path, true);
}

void saveGroupAs(Form1& window) {
    if (refuseEmptyGroup(window))
        return;
    window.setStatusText({});
    const std::optional<QString> path = chooseSaveName(window);
    if (!path || !writeGroup(window, *path))
        return;
    window.setCurrentPath(*path);
    window.setStatusText(u"保存しました。"_s);
}

void overwriteSave(Form1& window) {
    window.setStatusText({});
    if (refuseEmptyGroup(window))
        return;
    Prompter& prompter = window.services().prompter;
    const QString current = window.currentPath();
    if (!current.isEmpty() && groupFileExists(current)) {
        if (!confirmUnlessSkipped(window, u"編集中のグループを上書き保存します。実行しますか？"_s))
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
        const std::optional<QString> path = chooseSaveName(window);
        if (!path)
            return;
        window.setCurrentPath(*path);
    }
    window.setStatusText(u"保存中..."_s);
    if (writeGroup(window, window.currentPath()))
        window.setStatusText(u"保存しました。"_s);
}

} // namespace tavrik
