// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much of a long text a list row, a field or a box shows: laying out a text costs time and
// memory in its length, and a question of millions of characters would stall the program at
// every painting. Only the showing is bounded; the item keeps its whole text.

#include <QString>
#include <QStringView>

namespace tavrik {

// Far more than any row, field or box can show at once.
inline constexpr qsizetype ShownTextChars = 1000;

// Stands for the part of a text that is not shown.
inline constexpr char16_t RestMarker = u'…';

// The length of the start of `text` that is shown: the whole text when it has at most
// ShownTextChars characters, else ShownTextChars (one less when that would split a surrogate
// pair).
qsizetype shownLength(QStringView text);

// `text` itself when it is short enough; else its shown start followed by RestMarker.
QString shownText(const QString& text);

} // namespace tavrik
