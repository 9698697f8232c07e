/*
 * Watches a button's own events and focuses it when its access key arrives, before Qt presses it.
 */
#include "ui/AccessKeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QShortcutEvent>

namespace tavrik {

namespace {

class FocusOnAccessKey : public QObject {
public:
    explicit FocusOnAccessKey(QAbstractButton& button) : QObject(&button), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An ambiguous key only moves the focus, which Qt does itself.
        if (watched == &button_ && event->type() == QEvent::Shortcut &&
            !static_cast<QShortcutEvent*>(event)->isAmbiguous() && button_.isEnabled())
            button_.setFocus(Qt::ShortcutFocusReason);
        // The event is never consumed, so the button still gets its shortcut and clicks.
        return false;
    }

private:
    QAbstractButton& button_;
};

} // namespace

void focusOnAccessKey(QAbstractButton& button) {
    // The filter is the button's child and dies with it.
    button.installEventFilter(new FocusOnAccessKey(button));
}

} // namespace tavrik
