// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drill window's unit, 1/1440 inch, and the captions its two files share.

#include <QString>
#include <cmath>

namespace tavrik::drillwindow {

// The window's rules give sizes and distances in 1/1440 inch; 15 of them make one pixel.
constexpr int TwipsPerPixel = 15;
inline int px(double twips) {
    return int(std::lround(twips / TwipsPerPixel));
}
inline int twips(int pixels) {
    return pixels * TwipsPerPixel;
}

inline const QString revealCaption = QStringLiteral("解答(&X)");
inline const QString confidentRevealCaption = QStringLiteral("自信ありで解答(&X)");
inline const QString correctCaption = QStringLiteral("正解(&Z)");
inline const QString confidentCorrectCaption = QStringLiteral("もちろん正解(&Z)");

} // namespace tavrik::drillwindow
