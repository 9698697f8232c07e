// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drill window's question and answer boxes: they show the start of a long text only (see
// ShownText.h), and keep the whole text for what is compared with it.

#include <QString>

class QWidget;

namespace tavrik {

// Shows `text` in `box` (a QLineEdit, from its start, or a QPlainTextEdit), bounded by
// shownText, and keeps the whole text with the box.
void showInBox(QWidget& box, const QString& text);

// The whole text last given to showInBox for `box`; empty when none was.
QString wholeBoxText(const QWidget& box);

} // namespace tavrik
