#pragma once
// Placing one window over another.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tavrik {

// Top-left for a window of outer size `window` centred over `other` (outer frame),
// kept off negative positions and then inside a screen of size `screen` (the
// bottom/right rule wins when the window is larger than the screen).
QPoint centreOverWindow(QSize window, QRect other, QSize screen);

// Moves `window` over `other` with the rule above, on other's screen.
void centreOverWindow(QWidget& window, const QWidget& other);

} // namespace tavrik
