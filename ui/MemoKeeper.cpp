// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MemoKeeper.h"

#include "ui/Form11.h"
#include "ui/Form2Units.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QInputEvent>

namespace tavrik {

using namespace drillwindow;

MemoKeeper::MemoKeeper(QWidget& drill) : drill_(drill) {}

MemoKeeper::~MemoKeeper() {
    delete memo_;
}

void MemoKeeper::open() {
    memo_ = new Form11(&drill_);
    // Placed before it is shown, so it does not jump, and again once it has its size.
    place();
    memo_->show();
    place();
    drill_.activateWindow();
    // Presses and keys on the drill put the memo aside and back (eventFilter).
    qApp->installEventFilter(this);
}

// By both frames, each known only once its window is shown: again when either arrives.
void MemoKeeper::place() {
    placeByOuterSize(*memo_, [this](QSize memo) {
        const QRect drill = drill_.frameGeometry();
        return QPoint(drill.left() + drill.width() - memo.width() + px(200),
                      drill.top() + drill.height() - memo.height() + px(200));
    });
}

void MemoKeeper::followDrill() {
    if (!memo_)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (memo_)
                place();
        },
        Qt::QueuedConnection);
}

bool MemoKeeper::takeKeyboardBack(const QWidget* hadKeyboard) {
    if (!hadKeyboard || hadKeyboard != memo_.data() || !memo_->isVisible())
        return false;
    memo_->activateWindow();
    return true;
}

void MemoKeeper::close() {
    if (qApp)
        qApp->removeEventFilter(this);
    delete memo_;
}

bool MemoKeeper::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) && memo_ &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == &drill_)
        asideOrBack(event);
    return false;
}

// The memo stays in front of the drill, over 削除候補 and 終了: a mouse press on the drill puts
// it aside, and the next press or a key on the drill brings it back where it was.
void MemoKeeper::asideOrBack(const QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        memo_->show();
        return;
    }
    // One press reaches the filter once for each widget it travels up through.
    const quint64 time = static_cast<const QInputEvent*>(event)->timestamp();
    if (time == lastToggle_)
        return;
    lastToggle_ = time;
    memo_->setVisible(!memo_->isVisible());
}

} // namespace tavrik
