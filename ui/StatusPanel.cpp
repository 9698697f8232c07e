// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatusPanel.h"

#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// A text wider than the panel (a long path) is drawn with an ellipsis in its middle, so both its
// start and its file name stay in view, and the whole of it comes as the tool tip. The label's
// text, which a screen reader reads, stays whole.
class StatusPanel : public QLabel {
public:
    explicit StatusPanel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

    QString shownText() const {
        return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawFrame(&painter);
        style()->drawItemText(&painter, contentsRect(),
                              QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                              isEnabled(), shownText(), foregroundRole());
    }

    bool event(QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !toolTip().isEmpty())
            return QLabel::event(event);
        // Asked for at the moment of showing: the text and the width change independently.
        if (shownText() != text())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
};

} // namespace

QLabel* addStatusPanel(QStatusBar& bar, const QString& objectName) {
    auto* panel = new StatusPanel(&bar);
    panel->setObjectName(objectName);
    bar.addWidget(panel, 1);
    // Measured with a Japanese text, whose fallback font may be taller than the bar's own.
    panel->setText(u"保存しました。"_s);
    const int height = std::max(bar.sizeHint().height(), bar.minimumHeight());
    panel->clear();
    bar.setFixedHeight(height);
    return panel;
}

} // namespace tavrik
