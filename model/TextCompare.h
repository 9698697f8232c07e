// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How two item texts count as the same when a group is checked for duplicates.

#include <QStringView>

namespace tavrik {

// Equal once every code point is turned to lower case (a lone surrogate stands for itself).
// Compares in place, without a lowered copy: the duplicate checks run it over every row.
bool equalIgnoringCase(QStringView a, QStringView b);

} // namespace tavrik
