// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two time limit options as their fields hold them: per question in seconds, whole drill in
// minutes, "0" for none.

#include <QString>
#include <QStringView>

namespace tavrik {

// The text a limit field is normalised to when the settings window closes: the whole part of the
// number the text begins with, digits only ("007" gives "7"). Text that came in by paste or drop
// can hold anything; a fraction keeps its whole part and a sign, a missing number or one too large
// to hold gives "0", so the option never holds anything but digits.
QString limitFieldText(QStringView text);

// True when a per-question limit is longer than a whole-drill limit that is set (not 0).
bool perQuestionLimitTooLong(QStringView perQuestionSeconds, QStringView wholeDrillMinutes);

} // namespace tavrik
