// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts the drill window builds from an item: number label and note line.

#include <QString>

namespace tavrik {

// "問題No.3 /20" for row 2 of 20 items; " (Time Over)" follows once the drill's limit passed.
QString questionNumberText(int row, int itemCount, bool timeOver);

// The note line while the question is open: only a note marked "+" (a hint) shows, without
// its mark; then "(重要度：N)" unless the importance is "0".
QString noteLineBeforeReveal(const QString& note, const QString& importance);
// The note line once the answer is shown: a "+" note without its mark, a "-" note hidden,
// any other note in full; then the importance as above.
QString noteLineAfterReveal(const QString& note, const QString& importance);

} // namespace tavrik
