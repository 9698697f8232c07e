// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a window asks of the window manager beyond Qt's window flags.

class QWidget;

namespace tavrik {

// Asks for a title bar with no close, minimise or maximise button, by the Motif hints that
// Qt sets only in part: moving (and resizing when `sizeable`) are the only functions, border
// and title the only decorations. Call before it is first shown; nothing happens off X11.
void askForTitleWithoutButtons(QWidget& window, bool sizeable);

// Types a small window that stays beside another (the memo beside the drill) as a toolbar: window
// managers that keep minimise and maximise whatever the Motif hints say (openbox) give such a
// window neither. A tool window already, it keeps what Qt gives it otherwise. Call before it is
// first shown; nothing happens off X11.
void askForToolbarType(QWidget& window);

} // namespace tavrik
