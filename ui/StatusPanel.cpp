#include "ui/StatusPanel.h"

#include <QLabel>
#include <QStatusBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrik {

QLabel* addStatusPanel(QStatusBar& bar, const QString& objectName) {
    auto* panel = new QLabel(&bar);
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
