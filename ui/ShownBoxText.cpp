// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ShownBoxText.h"

#include "model/ShownText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

namespace tavrik {

namespace {
// A property, so that any box can keep its text without a class of its own; the QString is
// shared, not copied.
constexpr char wholeTextProperty[] = "tavrikWholeText";
} // namespace

void showInBox(QWidget& box, const QString& text) {
    box.setProperty(wholeTextProperty, text);
    const QString shown = shownText(text);
    if (auto* line = qobject_cast<QLineEdit*>(&box)) {
        line->setText(shown);
        // A text wider than the box shows from its start.
        line->setCursorPosition(0);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(&box)) {
        multi->setPlainText(shown);
    }
}

QString wholeBoxText(const QWidget& box) {
    return box.property(wholeTextProperty).toString();
}

} // namespace tavrik
