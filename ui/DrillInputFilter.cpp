// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DrillInputFilter.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcutEvent>
#include <algorithm>

namespace tavrik {

namespace {

bool isRightButton(const QEvent* event, QEvent::Type type) {
    return event->type() == type &&
           static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton;
}

bool contains(const std::vector<QWidget*>& widgets, const QObject* object) {
    return std::find(widgets.begin(), widgets.end(), object) != widgets.end();
}

} // namespace

DrillInputFilter::DrillInputFilter(Acts acts) : acts_(std::move(acts)) {}

void DrillInputFilter::watchButtons(std::vector<QPushButton*> buttons, QPushButton* reveal,
                                    QPushButton* end) {
    buttons_ = std::move(buttons);
    reveal_ = reveal;
    end_ = end;
    for (QPushButton* b : buttons_)
        b->installEventFilter(this);
}

void DrillInputFilter::watchClicks(QWidget* widget, bool typed) {
    (typed ? showTyped_ : showAnswer_).push_back(widget);
    widget->installEventFilter(this);
}

bool DrillInputFilter::eventFilter(QObject* watched, QEvent* event) {
    if (auto* button = qobject_cast<QPushButton*>(watched))
        return buttonEvent(button, event);
    if (event->type() != QEvent::MouseButtonRelease ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    if (contains(showTyped_, watched))
        acts_.showTypedAnswer(true);
    else if (contains(showAnswer_, watched))
        acts_.showTypedAnswer(false);
    return false;
}

bool DrillInputFilter::buttonEvent(const QPushButton* button, QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        // The two button sets share their access keys and only one is ever shown: the key
        // goes to the shown one, pressed at once rather than after a delay. The act moves the
        // focus itself, in one step.
        const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
        for (QPushButton* b : buttons_) {
            if (!b->isHidden() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == key) {
                b->click();
                break;
            }
        }
        return true;
    }
    // The focus waits on 終了 while the questions change over; Enter or Space pressed on there
    // to reach the next question must not end the drill.
    if (button == end_ && acts_.switching() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            return true;
    }
    if (button != reveal_)
        return false;
    if (isRightButton(event, QEvent::MouseButtonRelease))
        rightPressed_ = false;
    // Each press of the right button switches, also the second of a quick pair, which may come
    // as a double click alone or after its press.
    const bool press = isRightButton(event, QEvent::MouseButtonPress);
    if (press || (isRightButton(event, QEvent::MouseButtonDblClick) && !rightPressed_)) {
        rightPressed_ = true;
        acts_.switchConfident();
        return true;
    }
    // The menu key does from the keyboard what the right button does.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        acts_.switchConfident();
        return true;
    }
    return false;
}

} // namespace tavrik
