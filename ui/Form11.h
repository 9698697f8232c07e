// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memo window: scratch space beside a drill, never read or stored.

#include <QWidget>

class QPlainTextEdit;

namespace tavrik {

class Form11 : public QWidget {
    Q_OBJECT
public:
    // A tool window of the drill window `drill`: no taskbar entry, no close box.
    explicit Form11(QWidget* drill);

    QPlainTextEdit* text() const { return text1_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Only the drill's end closes the memo.
    void closeEvent(QCloseEvent* event) override;

private:
    QPlainTextEdit* text1_ = nullptr;
};

} // namespace tavrik
