// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Form9.h"

#include "model/GroupDocument.h"
#include "model/Options.h"
#include "ui/AccessKeys.h"
#include "ui/FieldRules.h"
#include "ui/StatusPanel.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// Runs the search dialog, one instance of which stays a child of the main window and is reused.
// runSearchWindow finds or creates it, prepares the text field and blocks in exec(). Meanwhile
// search() turns the controls into a request, passes it to searchItems with the main list's
// selected row, reports the outcome in the dialog's own status bar and moves the main selection on
// a hit. continueBelow_ links the searches of one opening: a hit sets it and done() clears it.
constexpr int DesignWidth = 385; // 391 outer less the fixed border
constexpr int DesignMargin = 12;
constexpr int StatusBarHeight = 19;

} // namespace

// main_ copies a struct of references, so the caller's MainContext may go away, but the document,
// options, services and view behind it must outlive the dialog.
Form9::Form9(const MainContext& main) : ToolDialog(main.view.widget()), main_(main) {
    setObjectName(u"Form9"_s);
    setWindowTitle(u"Tavrik -検索-"_s);

    label1_ =
        new QLabel(u"以下で指定した文字列を、選択されている位置より下から検索します。"_s, this);
    label1_->setObjectName(u"Label1"_s);
    label1_->setTextFormat(Qt::PlainText);

    choices_ = new QWidget(this);
    choices_->setObjectName(u"searchColumn"_s);
    choices_->setAccessibleName(u"検索対象"_s);
    option1_ = new QRadioButton(u"問題"_s, choices_);
    option1_->setObjectName(u"Option1"_s);
    // Radio buttons under one parent exclude each other, so with this initial choice one of the
    // two stays checked and request() need only look at option2_.
    option1_->setChecked(true);
    option2_ = new QRadioButton(u"解答"_s, choices_);
    option2_->setObjectName(u"Option2"_s);
    check1_ = new QCheckBox(u"完全一致のみ対象"_s, this);
    check1_->setObjectName(u"Check1"_s);

    text1_ = new QLineEdit(this);
    text1_->setObjectName(u"Text1"_s);
    text1_->setAccessibleName(u"検索文字列"_s);
    // The instruction says where the search starts, which a screen reader hears in the field.
    text1_->setAccessibleDescription(label1_->text());
    text1_->installEventFilter(this);

    command1_ = new QPushButton(u"検索(&S)"_s, this);
    command1_->setObjectName(u"Command1"_s);
    command2_ = new QPushButton(u"終了(&E)"_s, this);
    command2_->setObjectName(u"Command2"_s);
    // QDialog would otherwise make these auto-default buttons, which Enter can click from
    // elsewhere in the dialog; eventFilter gives Enter in the text its own meaning.
    for (QPushButton* b : {command1_, command2_})
        b->setAutoDefault(false);

    statusBar1_ = new QStatusBar(this);
    statusBar1_->setObjectName(u"StatusBar1"_s);
    statusBar1_->setSizeGripEnabled(false);
    statusPanel_ = addStatusPanel(*statusBar1_, u"StatusBar1Panel"_s);
    // A long message must not widen the fixed window.
    statusPanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    setTabOrder(text1_, command1_);
    setTabOrder(command1_, command2_);
    setTabOrder(command2_, option1_);
    setTabOrder(option1_, option2_);
    setTabOrder(option2_, check1_);

    connect(command1_, &QPushButton::clicked, this, &Form9::search);
    connect(command2_, &QPushButton::clicked, this, &QDialog::close);
    pressOnAccessKeys(*this);

    arrangeControls();
    text1_->setFocus();
}

// Works from top to bottom: a control takes its design position unless the one before it reaches
// too far. QRect's bottom() and right() name the last pixel inside, hence the + 1 before each gap.
// If the label's bottom() is 51, choiceTop becomes 51 + 1 + 4 = 56; at 31 the sum is 36 and the
// design's 45 stands.
void Form9::arrangeControls() {
    place(*label1_, 21, 12);
    const int choiceTop = std::max(45, label1_->geometry().bottom() + 1 + 4);
    place(*option1_, 24, choiceTop, 0, 16);
    place(*option2_, std::max(81, option1_->geometry().right() + 1 + 6), choiceTop, 0, 16);
    fitGroupAround(*choices_);
    place(*check1_, std::max(240, choices_->geometry().right() + 1 + 12), choiceTop + 3, 0, 13);
    const int textTop =
        std::max(66, std::max(choices_->geometry().bottom(), check1_->geometry().bottom()) + 1 + 4);
    place(*text1_, 21, textTop, 340, 18);
    const int buttonTop = std::max(102, text1_->geometry().bottom() + 1 + 18);
    place(*command1_, 162, buttonTop, 103, 28);
    // At x 270 and 103 wide, this button has a right() of 372, so the text box's width comes to
    // 372 + 1 - 12 - 21 = 340, its design width.
    place(*command2_, std::max(270, command1_->geometry().right() + 1 + 5), buttonTop, 103, 28);
    // The text box reaches as far right as the buttons, as in the design.
    text1_->resize(std::max(text1_->width(), command2_->geometry().right() + 1 - 12 - 21),
                   text1_->height());

    const int barHeight = std::max(StatusBarHeight, statusBar1_->sizeHint().height());
    fitAround(DesignWidth, 0, DesignMargin);
    // A button bottom() of 129 gives 129 + 1 + 10 = 140, the design's height. The bar goes below
    // that, for 159 in all when it needs no more than 19.
    const int bodyHeight = std::max(140, command2_->geometry().bottom() + 1 + 10);
    setFixedSize(width(), bodyHeight + barHeight);
    statusBar1_->setGeometry(0, bodyHeight, width(), barHeight);
}

SearchRequest Form9::request() const {
    return {text1_->text(), option2_->isChecked() ? SearchColumn::Answer : SearchColumn::Question,
            check1_->isChecked()};
}

QString Form9::statusText() const {
    return statusPanel_->text();
}

void Form9::setStatusText(const QString& text) {
    statusPanel_->setText(text);
}

void Form9::applySchemeColors() {
    tavrik::applySchemeColors(*text1_, main_.options);
}

void Form9::search() {
    const SearchRequest asked = request();
    const SearchOutcome outcome =
        searchItems(main_.document.items(), asked, main_.view.selectedRow(), continueBelow_);
    setStatusText(searchStatusText(asked, outcome));
    // After a miss or an empty text the main selection and continueBelow_ stay as they were, so an
    // earlier hit in this opening still counts.
    if (outcome.kind == SearchOutcome::Found) {
        continueBelow_ = true;
        main_.view.selectRow(outcome.row);
    }
    // The access key of 検索 leaves the focus in the text, so no focus-in would select it.
    focusSearchText();
}

bool Form9::eventFilter(QObject* watched, QEvent* event) {
    if (watched != text1_)
        return false;
    if (event->type() == QEvent::FocusIn) {
        selectAllOnFocusIn(*text1_, static_cast<QFocusEvent&>(*event));
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<QKeyEvent&>(*event);
        // The keypad's Enter carries KeypadModifier, which is masked out here; Enter with Shift,
        // Ctrl or Alt goes on to the field.
        if (!isEnter(key) || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A first Enter moves to 検索, a second one presses it; with no text it does nothing.
        if (!text1_->text().isEmpty())
            command1_->setFocus(Qt::OtherFocusReason);
        // Consumed even when the text is empty, so neither the line edit nor the dialog sees this
        // Enter.
        return true;
    }
    return false;
}

// Resets what must not carry over to the next opening, then lets QDialog hide the window, which
// makes exec() in runSearchWindow return. The typed text and the chosen options remain.
void Form9::done(int result) {
    continueBelow_ = false;
    text1_->setFocus(Qt::OtherFocusReason);
    QDialog::done(result);
}

void Form9::focusSearchText() {
    text1_->setFocus(Qt::OtherFocusReason);
    // The focus arrives with the window's activation, which a focus-in does not take for a
    // move into the field: select here, so typing replaces the last search.
    text1_->selectAll();
}

QString searchStatusText(const SearchRequest& request, const SearchOutcome& outcome) {
    switch (outcome.kind) {
    case SearchOutcome::EmptyText:
        return u"検索文字列を指定して下さい。"_s;
    case SearchOutcome::NotFound:
        return u"検索文字列は見つかりませんでした。"_s;
    case SearchOutcome::Found:
        break;
    }
    const bool question = request.column == SearchColumn::Question;
    const QString phrase =
        question
            ? (request.exact ? u"の問題と一致しました。"_s : u"の問題の中に見つかりました。"_s)
            : (request.exact ? u"の解答と一致しました。"_s : u"の解答の中に見つかりました。"_s);
    // Rows count from 0 but the shown numbers from 1: row 4 reads 問題No.5.
    return u"問題No."_s + QString::number(outcome.row + 1) + phrase;
}

void runSearchWindow(const MainContext& main) {
    if (refuseEmptyGroup(main))
        return;
    // Owned by the main window for the rest of the run.
    auto* dialog = main.view.widget().findChild<Form9*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new Form9(main);
    // Repeated at each opening because the dialog outlives changes to the options.
    dialog->applySchemeColors();
    dialog->focusSearchText();
    main.view.setStatusText(u"検索作業中"_s);
    dialog->exec();
    main.view.setStatusText(QString());
}

} // namespace tavrik
