// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memo window beside a drill: opens it over the drill's lower right corner by both
// frames, and keeps it in front of the drill without hiding the drill's own controls from a
// mouse user, who puts it aside with a press on the drill and brings it back with the next.

#include "ui/Form11.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tavrik {

class MemoKeeper : public QObject {
    Q_OBJECT
public:
    explicit MemoKeeper(QWidget& drill);
    ~MemoKeeper() override;

    // Opens the memo in front of the drill, which keeps the keyboard.
    void open();
    // The drill window was placed: the memo follows once the drill has moved there.
    void followDrill();
    // After a box of the drill's, gives the keyboard back to the memo when it had it.
    bool takeKeyboardBack(const QWidget* hadKeyboard);
    void close();
    Form11* window() const { return memo_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void asideOrBack(const QEvent* event);

    QWidget& drill_;
    QPointer<Form11> memo_;
    // The mouse press that last put the memo aside or back.
    quint64 lastToggle_ = ~quint64(0);
};

} // namespace tavrik
