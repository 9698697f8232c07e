// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Prompter.h"

#include "ui/AccessKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

QMessageBox::Icon boxIcon(PromptIcon icon) {
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Critical:
        return QMessageBox::Critical;
    case PromptIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton boxButton(PromptAnswer answer) {
    switch (answer) {
    case PromptAnswer::Ok:
        return QMessageBox::Ok;
    case PromptAnswer::Yes:
        return QMessageBox::Yes;
    case PromptAnswer::No:
        return QMessageBox::No;
    case PromptAnswer::Cancel:
        return QMessageBox::Cancel;
    }
    return QMessageBox::NoButton;
}

// What Escape and the close button mean for each button set.
PromptAnswer escapeAnswer(PromptButtons buttons) {
    switch (buttons) {
    case PromptButtons::Ok:
        return PromptAnswer::Ok;
    case PromptButtons::YesNo:
        return PromptAnswer::No;
    case PromptButtons::YesNoCancel:
        return PromptAnswer::Cancel;
    }
    return PromptAnswer::Cancel;
}

std::vector<PromptAnswer> answersOf(PromptButtons buttons) {
    switch (buttons) {
    case PromptButtons::Ok:
        return {PromptAnswer::Ok};
    case PromptButtons::YesNo:
        return {PromptAnswer::Yes, PromptAnswer::No};
    case PromptButtons::YesNoCancel:
        return {PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Cancel};
    }
    return {PromptAnswer::Ok};
}

// A message box also takes a button's letter without Alt, and Qt presses that button 100 ms
// late as well: the key presses it at once here.
class BareLetterPresses : public QObject {
public:
    explicit BareLetterPresses(QMessageBox& box) : QObject(&box), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &box_ || event->type() != QEvent::KeyPress)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            return false;
        for (QAbstractButton* button : box_.buttons()) {
            const QKeySequence shortcut = button->shortcut();
            if (!shortcut.isEmpty() && shortcut[0].key() == key.key() && button->isEnabled()) {
                pressFromKeyboard(*button, AccessKeyFocus::Stays);
                return true;
            }
        }
        return false;
    }

private:
    QMessageBox& box_;
};

} // namespace

PromptAnswer MessageBoxPrompter::ask(const Prompt& prompt) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(u"Tavrik"_s);
    // Texts break lines with CR LF; a label wants a bare line feed.
    box.setText(QString(prompt.text).replace(u"\r\n"_s, u"\n"_s));
    box.setTextFormat(Qt::PlainText); // file names and items are shown as typed
    box.setIcon(boxIcon(prompt.icon));

    const std::vector<PromptAnswer> answers = answersOf(prompt.buttons);
    std::vector<std::pair<QPushButton*, PromptAnswer>> buttons;
    QPushButton* defaultButton = nullptr;
    QPushButton* escapeButton = nullptr;
    for (PromptAnswer a : answers) {
        QPushButton* button = box.addButton(boxButton(a));
        buttons.emplace_back(button, a);
        if (a == prompt.defaultButton)
            defaultButton = button;
        if (a == escapeAnswer(prompt.buttons))
            escapeButton = button;
    }
    // A default that the set does not hold falls back to the first button.
    box.setDefaultButton(defaultButton ? defaultButton : buttons.front().first);
    box.setEscapeButton(escapeButton);
    pressOnAccessKeys(box);
    box.installEventFilter(new BareLetterPresses(box));

    box.exec();
    // No button clicked (the application is quitting, or the box was closed some other way):
    // the answer that changes nothing.
    const QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, answer] : buttons) {
        if (button == clicked)
            return answer;
    }
    return escapeAnswer(prompt.buttons);
}

} // namespace tavrik
