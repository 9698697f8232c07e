// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a window asks of the window manager beyond Qt's window flags.

class QWidget;

namespace tavrik {

// Asks for a title bar with no close, minimise or maximise button, by the Motif hints that
// Qt sets only in part: moving (and resizing when `sizeable`) are the only functions, border
// and title the only decorations. Call before it is first shown; nothing happens off X11.
void askForTitleWithoutButtons(QWidget& window, bool sizeable);

} // namespace tavrik
