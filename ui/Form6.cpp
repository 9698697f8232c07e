// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Form6.h"

#include "model/ColorScheme.h"
#include "model/GroupDocument.h"
#include "model/ItemRules.h"
#include "model/ItemTable.h"
#include "model/Options.h"
#include "ui/AccessKeys.h"
#include "ui/Prompter.h"
#include "ui/Services.h"
#include "ui/WindowPlacement.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// Layout distances are kept in 1/1440 inch as the window's rules give them; 15 make one pixel.
constexpr int TwipsPerPixel = 15;
int pixels(int twips) {
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

constexpr int DesignInnerWidth = 488; // 494 outer less the fixed border
constexpr int ListLeft = 30, ListWidth = 277, ListHeight = 184;
constexpr int HintLeft = 318;
constexpr int ButtonWidth = 79, ButtonHeight = 28, Command1Left = 318, Command2Left = 399;
constexpr int RightMargin = 12;

QColor toQColor(ColorValue v) {
    return QColor(redOf(v), greenOf(v), blueOf(v));
}

} // namespace

Form6::Form6(const MainContext& c) : QDialog(&c.view.widget()), main_(c) {
    setObjectName(u"Form6"_s);
    setWindowTitle(u"Tavrik -削除-"_s);
    // Fixed border with a close box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    QStringList lines;
    if (c.view.widget().isHidden())
        lines << u"出題が終了しました。削除候補に挙がっている問題があります。"_s;
    lines << u"削除する問題を選択して下さい。"_s
          << u"※メインウィンドウで削除する問題を選択して、Deleteキーを押すことでも削除できます。"_s;

    // Lines joined with CR LF, as the instruction reads; the label breaks lines on them.
    label1_ = new QLabel(lines.join(u"\r\n"_s), this);
    label1_->setObjectName(u"Label1"_s);
    label1_->setTextFormat(Qt::PlainText);

    list_ = new QListView(this);
    list_->setObjectName(u"List1"_s);
    list_->setAccessibleName(u"削除する問題の一覧"_s);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every entry is one line: lets the view skip measuring each of up to 32,767 entries.
    list_->setUniformItemSizes(true);
    list_->setModel(&candidates_);

    label2_ = new QLabel(u"Ctrl＋クリック： 個別選択"_s, this);
    label2_->setObjectName(u"Label2"_s);
    label3_ = new QLabel(u"Shift＋クリック： 範囲選択"_s, this);
    label3_->setObjectName(u"Label3"_s);

    command1_ = new QPushButton(u"削除(&D)"_s, this);
    command1_->setObjectName(u"Command1"_s);
    command2_ = new QPushButton(u"終了(&E)"_s, this);
    command2_->setObjectName(u"Command2"_s);
    // Enter in the list must not delete anything.
    command1_->setAutoDefault(false);
    command2_->setAutoDefault(false);

    connect(command1_, &QPushButton::clicked, this, &Form6::deleteSelected);
    connect(command2_, &QPushButton::clicked, this, &QWidget::close);
    pressOnAccessKeys(*this);

    arrangeControls();
    list_->setFocus();
}

void Form6::arrangeControls() {
    label1_->adjustSize();
    label2_->adjustSize();
    label3_->adjustSize();

    const int label1Top = 15;
    label1_->move(21, label1Top);
    const int labelBottom = (label1Top + label1_->height()) * TwipsPerPixel;
    const int listTop = labelBottom + 200;
    const int listBottom = listTop + ListHeight * TwipsPerPixel;
    const int buttonTop = listBottom - ButtonHeight * TwipsPerPixel;
    const int shiftHintTop = buttonTop - 100 - label3_->height() * TwipsPerPixel;
    const int ctrlHintTop = shiftHintTop - 50 - label2_->height() * TwipsPerPixel;
    const int innerHeight = listBottom + 300;

    list_->setGeometry(ListLeft, pixels(listTop), ListWidth, ListHeight);
    label2_->move(HintLeft, pixels(ctrlHintTop));
    label3_->move(HintLeft, pixels(shiftHintTop));
    command1_->setGeometry(Command1Left, pixels(buttonTop), ButtonWidth, ButtonHeight);
    command2_->setGeometry(Command2Left, pixels(buttonTop), ButtonWidth, ButtonHeight);

    // The instruction's long line is wider than the design in most fonts: widen rather than clip.
    int right = command2_->geometry().right();
    for (const QLabel* label : {label1_, label2_, label3_})
        right = std::max(right, label->geometry().right());
    setFixedSize(std::max(DesignInnerWidth, right + 1 + RightMargin), pixels(innerHeight));
}

void Form6::selectAllEntries() {
    QItemSelectionModel* selection = list_->selectionModel();
    if (candidates_.isEmpty()) {
        selection->clearSelection();
        return;
    }
    selection->select(
        QItemSelection(candidates_.index(0), candidates_.index(candidates_.count() - 1)),
        QItemSelectionModel::ClearAndSelect);
    selection->setCurrentIndex(candidates_.index(0), QItemSelectionModel::NoUpdate);
}

void Form6::selectEntry(int position) {
    QItemSelectionModel* selection = list_->selectionModel();
    if (position < 0 || position >= candidates_.count()) {
        selection->clearSelection();
        return;
    }
    const QModelIndex index = candidates_.index(position);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    list_->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void Form6::applySchemeColors() {
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Base, toQColor(main_.options.schemeBackColor()));
    palette.setColor(QPalette::Text, toQColor(main_.options.schemeForeColor()));
    list_->setPalette(palette);
}

void Form6::placeOver(QWidget& other) {
    placeOver_ = &other;
}

void Form6::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (overFrame_) {
        placeByOuterSize(*this, [frame = *overFrame_, screen = overScreen_](QSize outer) {
            return centreOverWindow(outer, frame, screen);
        });
    } else if (placeOver_) {
        centreOverWindow(*this, *placeOver_);
    }
}

void Form6::showAfterDrill(QWidget& over) {
    overFrame_ = over.frameGeometry();
    overScreen_ = over.screen() ? over.screen()->size() : QSize(1024, 768);
    selectAllEntries();
    applySchemeColors();
    setWindowModality(Qt::NonModal);
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    show();
    raise();
    activateWindow();
}

void Form6::deleteSelected() {
    Prompter& prompter = main_.services.prompter;
    if (candidates_.isEmpty()) {
        prompter.warn(u"削除候補がありません。"_s);
        return;
    }
    // The question comes before the selection is looked at.
    if (!confirmUnlessSkipped(main_, u"問題を削除します。実行しますか？"_s))
        return;

    std::vector<bool> marked(size_t(candidates_.count()), false);
    bool anySelected = false;
    for (const QItemSelectionRange& range : list_->selectionModel()->selection()) {
        for (int p = range.top(); p <= range.bottom(); ++p)
            marked[size_t(p)] = true;
        anySelected = anySelected || range.isValid();
    }
    if (!anySelected) {
        prompter.warn(u"削除候補が１つも選択されていません。"_s);
        return;
    }

    ItemTable& items = main_.document.items();
    const int selectedBefore = main_.view.selectedRow();
    std::vector<int> rows = candidates_.removeMarked(marked);
    // Every entry names a row of the table; keep the table safe should one not.
    std::erase_if(rows, [&](int r) { return r < 0 || r >= items.count(); });

    // Worked out before the removal because a table rebuilt in one step forgets the view's
    // selection.
    const int selectedAfter = selectionAfterRemoval(selectedBefore, rows);
    items.removeRows(std::move(rows));
    // The main window behind stays true at every moment: its number follows the moved rows at
    // once, and a deleted item gives way to the first, which closing would select anyway.
    if (items.isEmpty())
        main_.view.clearItemView();
    else
        main_.view.selectRow(selectedAfter >= 0 ? selectedAfter : 0);

    prompter.inform(u"問題をグループから削除しました。"_s);
    if (candidates_.isEmpty()) {
        prompter.inform(u"削除候補が空になりました。メイン画面に戻ります。"_s);
        close();
    }
}

void Form6::done(int result) {
    if (!closed_) {
        closed_ = true;
        runClosingSteps();
    }
    QDialog::done(result);
}

void Form6::runClosingSteps() {
    if (!main_.document.items().isEmpty()) {
        if (main_.view.selectedRow() < 0)
            main_.view.selectRow(0); // refreshes the item view
        else
            main_.view.refreshItemView();
        main_.view.setStatusText(QString());
    } else {
        main_.view.clearItemView();
    }
    // After a drill the main window was hidden; show it before this window goes, so the
    // program never runs without a visible window.
    main_.view.widget().show();
}

void runDeletionWindow(const MainContext& c) {
    if (refuseEmptyGroup(c))
        return;
    Form6 dialog(c);
    dialog.candidates().fillFrom(c.document.items());
    dialog.placeOver(c.view.widget());
    dialog.selectEntry(c.view.selectedRow());
    dialog.applySchemeColors();
    dialog.exec();
    c.view.setStatusText(QString());
}

Form6* showDeletionWindowAfterDrill(const MainContext& c, QWidget& over,
                                    std::vector<int> candidateRows) {
    const ItemTable& items = c.document.items();
    std::erase_if(candidateRows, [&](int r) { return r < 0 || r >= items.count(); });
    if (candidateRows.empty())
        return nullptr;
    auto* dialog = new Form6(c);
    dialog->candidates().fillFrom(items, std::move(candidateRows));
    dialog->showAfterDrill(over);
    return dialog;
}

} // namespace tavrik
