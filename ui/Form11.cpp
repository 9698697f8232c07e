// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Form11.h"

#include "ui/WindowHints.h"

#include <QCloseEvent>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {
// 5430 x 2190 outer in 1/1440 inch, less a sizeable border and the caption.
constexpr int DesignWidth = 354, DesignHeight = 118;
} // namespace

Form11::Form11(QWidget* drill) : QWidget(drill) {
    setObjectName(u"Form11"_s);
    setWindowTitle(u"Tavrik -メモ-"_s);
    // CustomizeWindowHint drops the default title bar buttons, so only the hints named here apply.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    askForTitleWithoutButtons(*this, true);
    askForToolbarType(*this);
    // Qt leaves the memo out when it decides whether the last window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    text1_ = new QPlainTextEdit(this);
    text1_->setObjectName(u"Text1"_s);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setAccessibleName(u"メモ"_s);
    text1_->move(0, 0);
    resize(DesignWidth, DesignHeight);
}

void Form11::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // While minimized, the text box keeps its last geometry.
    if (!isMinimized())
        text1_->setGeometry(0, 0, width(), height());
}

void Form11::closeEvent(QCloseEvent* event) {
    // With the event ignored, close() leaves the window open, so code that ends the memo has to
    // hide or delete it.
    event->ignore();
}

} // namespace tavrik
