#pragma once
// The one text panel of a window's status bar.

#include <QString>

class QLabel;
class QStatusBar;

namespace tavrik {

// Adds the text panel, named `objectName`, to `bar` and fixes the bar's height to what it needs
// with a text: a bar that grew when a message came and shrank when it went would move the
// window's bottom edge or squeeze its content.
QLabel* addStatusPanel(QStatusBar& bar, const QString& objectName);

} // namespace tavrik
