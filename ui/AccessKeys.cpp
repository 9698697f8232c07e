// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AccessKeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QShortcutEvent>

namespace tavrik {

namespace {

// Makes a button's access key click it at once, where Qt's own handling animates the press and
// clicks after a short delay. An event filter on the button catches the shortcut event and hands
// over to pressFromKeyboard, which applies the focus rule before clicking.
class PressOnAccessKey : public QObject {
public:
    // The button is also the parent, so it deletes the filter and button_ never outlives its
    // target.
    PressOnAccessKey(QAbstractButton& button, AccessKeyFocus focus)
        : QObject(&button), button_(button), focus_(focus) {}

    void setFocus(AccessKeyFocus focus) { focus_ = focus; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &button_ || event->type() != QEvent::Shortcut)
            return false;
        const auto& shortcut = static_cast<const QShortcutEvent&>(*event);
        // Declined events go on to the button itself; for an ambiguous key Qt then only moves
        // focus, without a click.
        if (shortcut.isAmbiguous() || shortcut.key() != button_.shortcut() || !button_.isEnabled())
            return false;
        pressFromKeyboard(button_, focus_);
        // Consuming the event keeps Qt from adding its own animated click.
        return true;
    }

private:
    QAbstractButton& button_;
    AccessKeyFocus focus_;
};

} // namespace

void pressFromKeyboard(QAbstractButton& button, AccessKeyFocus focus) {
    // Focus moves before the click, so the field being left gets its focus-out before the click's
    // slots run.
    if (focus == AccessKeyFocus::OnButton)
        button.setFocus(Qt::ShortcutFocusReason);
    button.click();
}

void pressOnAccessKey(QAbstractButton& button, AccessKeyFocus focus) {
    if (auto* set = button.findChild<PressOnAccessKey*>(QString(), Qt::FindDirectChildrenOnly)) {
        set->setFocus(focus);
        return;
    }
    button.installEventFilter(new PressOnAccessKey(button, focus));
}

// Covers only buttons that exist at the call. The search is recursive and also reaches dialogs
// parented to this window, whose buttons the window() test leaves out.
void pressOnAccessKeys(QWidget& window) {
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->window() != &window ||
            button->findChild<PressOnAccessKey*>(QString(), Qt::FindDirectChildrenOnly))
            continue;
        pressOnAccessKey(*button);
    }
}

} // namespace tavrik
