#pragma once
// What a window asks of the window manager beyond Qt's window flags.

class QWidget;

namespace tavrik {

// Keeps the top-level `window` off the taskbar and the pager without making it a tool window
// (which a window manager keeps above the window it belongs to). Call before it is first
// shown; nothing happens off X11.
void keepOffTaskbar(QWidget& window);

// Asks for a title bar with no close, minimise or maximise button, by the Motif hints that
// Qt sets only in part: moving (and resizing when `sizeable`) are the only functions, border
// and title the only decorations. Call before it is first shown; nothing happens off X11.
void askForTitleWithoutButtons(QWidget& window, bool sizeable);

} // namespace tavrik
