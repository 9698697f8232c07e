// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Telling a screen reader what changed where the focus does not move.

class QString;
class QWidget;

namespace tavrik {

// Says `text` through a label of `window` whose name is the text: out of sight but not
// hidden, so that the change of its name is sent.
void announceIn(QWidget& window, const QString& text);

// Gives `widget` the description a screen reader reads on reaching it, telling it when it
// changes.
void describeAloud(QWidget& widget, const QString& description);

} // namespace tavrik
