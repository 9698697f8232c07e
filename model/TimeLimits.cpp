// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TimeLimits.h"

#include "model/ValueRules.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrik {

QString limitFieldText(QStringView text) {
    const double value = std::floor(leadingNumber(text));
    // A number too large for a double arrives as infinity, which floor keeps; "0.9" is already 0
    // here.
    if (!std::isfinite(value) || value <= 0)
        return u"0"_s;
    return numberText(value);
}

bool perQuestionLimitTooLong(QStringView perQuestionSeconds, QStringView wholeDrillMinutes) {
    const double whole = leadingNumber(wholeDrillMinutes);
    // Compared in seconds: with "2" minutes, "120" still fits and "121" is too long.
    return whole != 0 && leadingNumber(perQuestionSeconds) > whole * 60;
}

} // namespace tavrik
