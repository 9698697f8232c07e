// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Placing one window over another, and placing windows by their outer (frame) size.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace tavrik {

// Top-left for a window of outer size `window` centred over `other` (outer frame),
// kept off negative positions and then inside a screen of size `screen` (the
// bottom/right rule wins when the window is larger than the screen).
QPoint centreOverWindow(QSize window, QRect other, QSize screen);

// Moves `window` over `other` with the rule above, on other's screen, by placeByOuterSize.
void centreOverWindow(QWidget& window, const QWidget& other);

// Moves the top-level `window` to `place`(its outer size) now, and again once a window
// manager has put its frame around it: until the window is first shown its frame is unknown,
// and a position worked out from the bare size would be off by half the frame. Stops when the
// window is framed or hidden; a later call replaces an earlier one.
void placeByOuterSize(QWidget& window, std::function<QPoint(QSize outer)> place);

} // namespace tavrik
