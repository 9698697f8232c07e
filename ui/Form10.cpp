// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Form10.h"

#include "model/GroupDocument.h"
#include "model/GroupSort.h"
#include "model/Options.h"
#include "ui/AccessKeys.h"
#include "ui/Services.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// Design figures in pixels at 96 dpi.
constexpr int DesignWidth = 382; // 388 outer less the fixed border
constexpr int DesignMargin = 15;

} // namespace

// The signals are connected only after the list and the option buttons have their starting values,
// so methodChanged does not run during construction; the option buttons simply start enabled,
// which suits the first entry. arrangeControls comes last because it measures every control made
// here.
Form10::Form10(const MainContext& main) : ToolDialog(main.view.widget()), main_(main) {
    setObjectName(u"Form10"_s);
    setWindowTitle(u"Tavrik -ソート-"_s);

    label1_ = new QLabel(u"ソート（並べ替え）の方法を指定して下さい。\r\n"
                         u"※ソートを実行すると、並び順は元に戻せません。"_s,
                         this);
    label1_->setObjectName(u"Label1"_s);
    label1_->setTextFormat(Qt::PlainText);

    combo1_ = new QComboBox(this);
    combo1_->setObjectName(u"Combo1"_s);
    // The entries must stand in the order of SortMethod's values: runSort casts the index straight
    // to that enum, and methodChanged compares it with Reverse.
    combo1_->addItems({u"重要度"_s, u"出題回数"_s, u"正答率"_s, u"逆順"_s, u"ランダム"_s});
    combo1_->setCurrentIndex(0);
    combo1_->setAccessibleName(u"ソート方法"_s);
    // A list's own name is its current entry: a screen reader names it by its caption, which
    // is the instruction above it.
    label1_->setBuddy(combo1_);

    // Both option buttons share this parent, which makes them exclude each other, so runSort needs
    // to look at option1_ alone.
    choices_ = new QWidget(this);
    choices_->setObjectName(u"sortDirection"_s);
    choices_->setAccessibleName(u"ソートの順序"_s);
    option1_ = new QRadioButton(u"昇順"_s, choices_);
    option1_->setObjectName(u"Option1"_s);
    option1_->setChecked(true);
    option2_ = new QRadioButton(u"降順"_s, choices_);
    option2_->setObjectName(u"Option2"_s);

    command1_ = new QPushButton(u"ソート開始(&S)"_s, this);
    command1_->setObjectName(u"Command1"_s);
    command2_ = new QPushButton(u"終了(&E)"_s, this);
    command2_->setObjectName(u"Command2"_s);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter pressed in the
    // list could then start a sort that cannot be undone.
    for (QPushButton* b : {command1_, command2_})
        b->setAutoDefault(false);

    applySchemeColors(*combo1_, main.options);

    connect(combo1_, &QComboBox::currentIndexChanged, this, &Form10::methodChanged);
    connect(command1_, &QPushButton::clicked, this, &Form10::runSort);
    connect(command2_, &QPushButton::clicked, this, &QDialog::close);
    pressOnAccessKeys(*this);

    arrangeControls();
    combo1_->setFocus();
}

// Each control takes its design position or the end of its neighbour plus a gap, whichever is
// further, so a larger font pushes controls along instead of overlapping them. QRect's bottom()
// and right() are the last pixel inside, hence the + 1: a label from 18 with height 24 has bottom
// 41, giving 54, so 57 stands; with height 40 it gives 70.
void Form10::arrangeControls() {
    place(*label1_, 21, 18);
    const int comboTop = std::max(57, label1_->geometry().bottom() + 1 + 12);
    place(*combo1_, 21, comboTop, 112, 20);
    // The option buttons sit on the list's line, each right of the one before.
    const int middle = combo1_->geometry().center().y();
    // The y of 0 is provisional: the button is centred on the list's line once its real height is
    // known. A list from 57 with height 20 has its middle at 66, so a button 15 high goes to 59.
    place(*option1_, std::max(147, combo1_->geometry().right() + 1 + 14), 0, 0, 15);
    option1_->move(option1_->x(), middle - option1_->height() / 2);
    place(*option2_, std::max(198, option1_->geometry().right() + 1 + 6), 0, 0, 15);
    option2_->move(option2_->x(), middle - option2_->height() / 2);
    fitGroupAround(*choices_);

    const int buttonTop = std::max(96, combo1_->geometry().bottom() + 1 + 19);
    place(*command1_, 159, buttonTop, 103, 28);
    place(*command2_, std::max(267, command1_->geometry().right() + 1 + 5), buttonTop, 103, 28);
    fitAround(DesignWidth, 0, DesignMargin);
}

// The three methods that sort by a key come before Reverse, so one comparison is enough: 正答率 at
// index 2 leaves the direction open, 逆順 at index 3 disables it. The checked direction is kept
// meanwhile.
void Form10::methodChanged(int index) {
    const bool keyed = index < int(SortMethod::Reverse);
    option1_->setEnabled(keyed);
    option2_->setEnabled(keyed);
}

void Form10::runSort() {
    // A list without a current entry reports -1, which the clamp turns into the first method.
    const auto method = SortMethod(std::clamp(combo1_->currentIndex(), 0, int(SortMethod::Random)));
    const auto direction =
        option1_->isChecked() ? SortDirection::Ascending : SortDirection::Descending;
    // A refusal leaves the dialog open with its choices as they were.
    if (!confirmUnlessSkipped(main_,
                              sortPhrase(method, direction) + u"にソートします。実行しますか？"_s))
        return;

    QWidget& window = main_.view.widget();
    window.setEnabled(false);
    hide();
    main_.view.setStatusText(u"ソート中..."_s);
    // No event is handled until the sort ends: draw the disabled window and its status now,
    // or the user would never see them.
    window.repaint();
    sortItems(main_.document.items(), method, direction, main_.services.random);
    // Enabled before the focus moves to the list, because a disabled widget cannot take the focus.
    window.setEnabled(true);
    main_.view.setStatusText(u"ソートが完了しました。"_s);
    // Row 0 exists here, since runSortWindow opens the dialog only for two items or more.
    main_.view.selectRow(0);
    main_.view.focusControl(MainControl::List);
    // Needed although the dialog is already hidden: it sets the result that exec() returns, and
    // with any other result runSortWindow would wipe the completion message.
    accept();
}

QString sortPhrase(SortMethod method, SortDirection direction) {
    const bool up = direction == SortDirection::Ascending;
    switch (method) {
    case SortMethod::Importance:
        return up ? u"重要度が低い順番"_s : u"重要度が高い順番"_s;
    case SortMethod::TimesAsked:
        return up ? u"出題回数が少ない順番"_s : u"出題回数が多い順番"_s;
    case SortMethod::CorrectRate:
        return up ? u"正答率が低い順番"_s : u"正答率が高い順番"_s;
    case SortMethod::Reverse:
        return u"現在の逆の順番"_s;
    case SortMethod::Random:
        return u"ランダム"_s;
    }
    // Reached only with a value outside the cases. The switch has no default, so a compiler that
    // checks enum switches can report a method added without a phrase.
    return {};
}

void runSortWindow(const MainContext& main) {
    if (refuseEmptyGroup(main))
        return;
    if (main.document.items().count() == 1) {
        main.view.setStatusText(u"項目が１つしかありません。"_s);
        main.view.focusControl(MainControl::Add);
        return;
    }
    Form10 dialog(main);
    main.view.setStatusText(u"ソート方法指定中"_s);
    // After a sort the status already holds runSort's completion text; otherwise the prompt set
    // above has to be cleared.
    if (dialog.exec() != QDialog::Accepted)
        main.view.setStatusText(QString());
}

} // namespace tavrik
