// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Form5.h"

#include "model/GroupDocument.h"
#include "model/ItemRules.h"
#include "model/ItemTable.h"
#include "model/ShownText.h"
#include "model/ValueRules.h"
#include "ui/AccessKeys.h"
#include "ui/FieldRules.h"
#include "ui/Prompter.h"
#include "ui/Services.h"
#include "ui/StatusPanel.h"
#include "ui/WindowPlacement.h"
#include "ui_Form5.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {} // namespace

// Runs the window that enters items into the main window's group, either at the end or at the
// selected row. Keys typed in the four text fields pass through the event filter, which clears the
// status text and lets Enter walk from field to field towards Command1. Its click runs the store
// step, which refuses blank fields and full duplicates, asks about partial ones, then replaces a
// row or inserts a new one. The fields are emptied only after an item has been stored, so every
// refusal leaves the typed text in place for correction.
Form5::Form5(const MainContext& c, AddInsertMode mode)
    : QDialog(&c.view.widget()), main_(c), mode_(mode), ui_(std::make_unique<Ui::Form5>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    const bool adding = mode == AddInsertMode::Add;
    setWindowTitle(adding ? u"Tavrik -追加-"_s : u"Tavrik -挿入-"_s);
    ui_->Command1->setText(adding ? u"追加(&V)"_s : u"挿入(&V)"_s);

    // Must come before anything that reads or sets the status text, since both go through this
    // pointer, which is null until now.
    statusPanel_ = addStatusPanel(*ui_->StatusBar1, u"StatusBar1Panel"_s);

    for (QLineEdit* field : {ui_->mondai, ui_->kaitou, ui_->bikou, ui_->jyuuyou}) {
        QPalette palette = field->palette();
        // Paints the field background in the button colour taken from the field's own palette, so
        // it follows the active theme.
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        field->setPalette(palette);
        // Sends the field's events through eventFilter first; the Enter routing and the clearing
        // of the status depend on it.
        field->installEventFilter(this);
    }

    connect(ui_->Command1, &QPushButton::clicked, this, &Form5::store);
    // A refused item leaves the focus on the button, also when it was pressed by Alt+V.
    pressOnAccessKeys(*this);
    pressOnAccessKey(*ui_->Command1, AccessKeyFocus::OnButton);
    connect(ui_->Command2, &QPushButton::clicked, this, &QDialog::close);
    // Captionless boxes: named after what they switch, as their status messages say it.
    ui_->Check1->setAccessibleName(u"ENTERキーによる備考欄の入力"_s);
    ui_->Check2->setAccessibleName(u"ENTERキーによる重要度欄の入力"_s);
    // The clicked signal fires for user action only, so a setChecked call from code would neither
    // change the status nor move the focus.
    connect(ui_->Check1, &QCheckBox::clicked, this,
            [this](bool checked) { switchClicked(ui_->Check1, checked); });
    connect(ui_->Check2, &QCheckBox::clicked, this,
            [this](bool checked) { switchClicked(ui_->Check2, checked); });

    ui_->mondai->setFocus();
}

// Defined here, where ui_Form5.h is included, because the header only forward-declares Ui::Form5
// and unique_ptr needs the complete type to delete it.
Form5::~Form5() = default;

QString Form5::statusText() const {
    return statusPanel_->text();
}

void Form5::setStatusText(const QString& text) {
    statusPanel_->setText(text);
}

QString Form5::modeWord() const {
    return mode_ == AddInsertMode::Add ? u"追加"_s : u"挿入"_s;
}

void Form5::focusField(QLineEdit* field) {
    field->setFocus(Qt::OtherFocusReason);
    // Also when it already had the focus and so gets no focus-in event.
    field->selectAll();
}

// Returns the texts exactly as they stand in the fields; cleaning is chosen later, where the item
// is built.
TypedItem Form5::typedItem() const {
    return {ui_->mondai->text(), ui_->kaitou->text(), ui_->bikou->text(), ui_->jyuuyou->text()};
}

// Checks run from cheapest to most intrusive: blank fields, then duplicates, then the user's
// decision. Each early return skips the clearing at the end.
void Form5::store() {
    const TypedItem typed = typedItem();
    switch (firstBlankField(typed)) {
    case BlankField::Question:
        setStatusText(u"問題が入力されていません。"_s);
        focusField(ui_->mondai);
        return;
    case BlankField::Answer:
        setStatusText(u"解答が入力されていません。"_s);
        focusField(ui_->kaitou);
        return;
    case BlankField::None:
        break;
    }

    const SameItem same = findSameItem(main_.document.items().items(), typed.question, typed.answer,
                                       SameScan::QuestionOrAnswer);
    // Question and answer both match an existing item, so there is nothing to decide: the user is
    // warned and the table stays untouched.
    if (same.kind == SameItem::Both) {
        main_.services.prompter.warn(u"既に同一の項目が存在しています。"_s + modeWord() +
                                     u"できませんでした。"_s);
        return;
    }
    if (same.kind != SameItem::None) {
        const Item& existing = main_.document.items().at(same.row);
        // Rows count from 0 but are shown from 1, so a match in row 4 reads "No.5".
        const QStringList lines{
            u"既に同じ"_s + (same.kind == SameItem::Question ? u"問題"_s : u"解答"_s) +
                u"の項目が存在します。"_s,
            QString(),
            u"No."_s + QString::number(same.row + 1),
            u"\u3000問題："_s + shownText(existing.question),
            u"\u3000解答："_s + shownText(existing.answer),
            QString(),
            u"この項目と置き換えますか？"_s,
        };
        const PromptAnswer reply =
            main_.services.prompter.ask({lines.join(u"\r\n"_s), PromptIcon::Question,
                                         PromptButtons::YesNoCancel, PromptAnswer::No});
        // Yes overwrites the matching row, No stores a separate item despite the match, and any
        // other reply stores nothing and returns to the question field.
        if (reply == PromptAnswer::Yes) {
            replaceRow(same.row);
        } else if (reply == PromptAnswer::No) {
            if (!storeAsNew())
                return;
        } else {
            focusField(ui_->mondai);
            return;
        }
    } else if (!storeAsNew()) {
        return;
    }

    // Must follow the storing, because storeAsNew and replaceRow read the fields again. Clearing
    // them from code raises no key event, so the status message just set survives.
    for (QLineEdit* field : {ui_->mondai, ui_->kaitou, ui_->bikou, ui_->jyuuyou})
        field->clear();
    focusField(ui_->mondai);
}

// Fullness is tested before the selection, so a full table is reported as such even when no row is
// selected.
bool Form5::storeAsNew() {
    ItemTable& items = main_.document.items();
    if (items.isFull()) {
        setStatusText(u"これ以上追加できません。"_s);
        return false;
    }
    // Add uses the row after the last: with 5 items that is row 5. Insert takes the main window's
    // selected row instead, so with row 2 selected the new item goes in at 2.
    int row = items.count();
    if (mode_ == AddInsertMode::Insert) {
        row = main_.view.selectedRow();
        if (row < 0) {
            setStatusText(u"挿入する位置が選択されていません。"_s);
            return false;
        }
    }
    // The table can still refuse the item here; the result is checked so that a failure is never
    // announced as stored.
    if (!items.insert(row, newItemFromTyped(typedItem(), TypedCleaning::TrimSpacesOnly))) {
        setStatusText(u"これ以上追加できません。"_s);
        return false;
    }
    setStatusText(mode_ == AddInsertMode::Add ? u"追加しました。"_s : u"挿入しました。"_s);
    // Selecting the new row also sets the position that the next insertion will read.
    main_.view.selectRow(row);
    return true;
}

// Builds the new content from the existing item plus the typed texts, and writes it back to the
// same row, so no other row moves.
void Form5::replaceRow(int row) {
    ItemTable& items = main_.document.items();
    items.setItem(row, withTypedTexts(items.at(row), typedItem(), TypedCleaning::TrimSpacesOnly));
    // A stale "added" from the item before would be misleading here.
    setStatusText(QString());
    // Cleared first so the item view is refilled even when the row was already selected.
    main_.view.selectRow(-1);
    main_.view.selectRow(row);
}

// An empty question or answer leaves next null, and the focus stays put. Otherwise the check boxes
// decide which optional fields are visited: from kaitou with Check1 off and Check2 on, Enter skips
// bikou and goes to jyuuyou; with both off it goes straight to Command1.
void Form5::routeEnterFrom(QLineEdit* field) {
    QWidget* next = nullptr;
    if (field == ui_->mondai) {
        if (!field->text().isEmpty())
            next = ui_->kaitou;
    } else if (field == ui_->kaitou) {
        if (!field->text().isEmpty())
            next = ui_->Check1->isChecked()   ? static_cast<QWidget*>(ui_->bikou)
                   : ui_->Check2->isChecked() ? static_cast<QWidget*>(ui_->jyuuyou)
                                              : static_cast<QWidget*>(ui_->Command1);
    } else if (field == ui_->bikou) {
        next = ui_->Check2->isChecked() ? static_cast<QWidget*>(ui_->jyuuyou)
                                        : static_cast<QWidget*>(ui_->Command1);
    } else {
        next = ui_->Command1;
    }
    // Text fields go through focusField to have their content selected; the button only takes the
    // focus.
    if (auto* nextField = qobject_cast<QLineEdit*>(next))
        focusField(nextField);
    else if (next)
        next->setFocus(Qt::OtherFocusReason);
}

void Form5::switchClicked(QCheckBox* box, bool checked) {
    const QString field = box == ui_->Check1 ? u"備考欄"_s : u"重要度欄"_s;
    setStatusText(u"ENTERキーによる"_s + field + u"の入力を"_s + (checked ? u"ON"_s : u"OFF"_s) +
                  u"にしました。"_s);
    focusField(ui_->mondai);
}

// Returning true consumes Enter after routing it; false lets the field handle the key itself. Keys
// that type nothing leave the status message standing.
bool Form5::textFieldKey(QLineEdit* field, QKeyEvent& key) {
    if (!typesCharacter(key))
        return false;
    setStatusText(QString());
    if (isEnter(key)) {
        routeEnterFrom(field);
        return true;
    }
    return false;
}

// The jyuuyou field has its own key and input-method handling, whose result decides whether the
// event goes further. The other three share textFieldKey.
bool Form5::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && field->window() == this) {
        const auto status = [this](const QString& text) { setStatusText(text); };
        switch (event->type()) {
        case QEvent::FocusIn:
            selectAllOnFocusIn(*field, static_cast<QFocusEvent&>(*event));
            break;
        case QEvent::KeyPress: {
            auto& key = static_cast<QKeyEvent&>(*event);
            if (field == ui_->jyuuyou)
                return importanceKeyPress(key, *ui_->Command1, status);
            return textFieldKey(field, key);
        }
        case QEvent::InputMethod: {
            auto& input = static_cast<QInputMethodEvent&>(*event);
            if (field == ui_->jyuuyou)
                return importanceInput(input, *ui_->jyuuyou, *ui_->Command1, status);
            // Text from an input method can arrive without a key press, so the status is cleared
            // here too, but only once text is committed, not while it is being composed.
            if (!input.commitString().isEmpty())
                setStatusText(QString());
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Form5::keyPressEvent(QKeyEvent* event) {
    // Escape closes like 終了 and the close box; Enter does something only where a field or
    // a focused button handles it.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Stops here because QDialog's own handler would press the default button on Enter.
    if (isEnter(*event))
        return;
    QDialog::keyPressEvent(event);
}

void runAddInsertDialog(const MainContext& c, AddInsertMode mode) {
    MainView& view = c.view;
    // Insert needs a row to insert at, so both refusals come before the dialog is built. Add has
    // no such condition and also works on an empty group.
    if (mode == AddInsertMode::Insert) {
        if (refuseEmptyGroup(c))
            return;
        if (view.selectedRow() < 0) {
            view.setStatusText(u"挿入する位置が選択されていません。"_s);
            view.focusControl(MainControl::List);
            return;
        }
    }
    Form5 dialog(c, mode);
    view.setStatusText(mode == AddInsertMode::Add ? u"追加作業中"_s : u"挿入作業中"_s);
    dialog.adjustSize();
    // With its native window made, the frame is known where the platform tells it early.
    dialog.winId();
    // Comes after adjustSize, since centring needs the final size.
    centreOverWindow(dialog, view.widget());
    // Blocks until the dialog closes, so the working message stays in the main window's status bar
    // until the next line empties it.
    dialog.exec();
    view.setStatusText(QString());
}

} // namespace tavrik
