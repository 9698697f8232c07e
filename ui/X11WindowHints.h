#pragma once
// What the window manager is asked through the X11 window properties Qt has no call for.

class QWidget;

namespace tavrik {

// Keeps the top-level `window` off the taskbar and the pager without making it a tool window
// (which a window manager keeps above the window it belongs to). Call before it is first
// shown; nothing happens off X11.
void keepOffTaskbar(QWidget& window);

} // namespace tavrik
