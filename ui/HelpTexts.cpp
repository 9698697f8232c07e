// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HelpTexts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tavrik {

// Supplies the Japanese wording for the help commands as plain strings, without touching any
// window or state; only groupNameStatus depends on its input, treating an empty path as a new
// group.
QString groupNameStatus(const QString& currentPath) {
    return currentPath.isEmpty() ? u"現在、新規グループを編集中です。"_s : currentPath;
}

// The empty QString in the list becomes a blank line once joined.
QString editingHelpText() {
    return QStringList{
        u"「追加」ボタンをクリックして、問題を追加していきます。"_s,
        u"後に変更をする場合は、その項目を選択して右側の入力欄を変更した後、「適用」ボタンをクリックします。"_s,
        QString(),
        u"[Delete]：項目を１問ずつ削除"_s,
        u"[Ctrl]+[↑]or[↓]：項目の移動"_s,
    }
        .join(u"\r\n"_s);
}

QString answeringHelpText() {
    return QStringList{
        u"「解答」ボタンを右クリックすると、「自信ありで解答」と「解答」を切り替えます。"_s,
        u"「自信ありで解答」の状態で正解すると、通常よりも多く正答率を上げることが出来ます。"_s,
        u"逆に、「自信ありで解答」の状態で不正解だと、設定によって、通常よりも多く正答率が下がります。"_s,
        QString(),
        u"「次へ」や「前へ」をクリックすると、その問題は出題しなかったことになります。"_s,
    }
        .join(u"\r\n"_s);
}

} // namespace tavrik
