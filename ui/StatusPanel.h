// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one text panel of a window's status bar.

#include <QString>

class QLabel;
class QStatusBar;

namespace tavrik {

// Adds the text panel, named `objectName`, to `bar` and fixes the bar's height to what it needs
// with a text: a bar that grew when a message came and shrank when it went would move the
// window's bottom edge or squeeze its content. A text too wide for the panel is drawn with an
// ellipsis in its middle and shown whole as the tool tip; the label's text stays whole. Texts
// are plain: a path may hold what would read as markup.
QLabel* addStatusPanel(QStatusBar& bar, const QString& objectName);

} // namespace tavrik
