// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/DrillClock.h"

#include "model/ValueRules.h"

using namespace Qt::StringLiterals;

namespace tavrik {

// The counters are 64-bit: a limit of 55 minutes or more, or of 3,277 seconds or more, is
// reached like any other.
PassedLimit tickClock(DrillClock& clock, QStringView time1, QStringView time2) {
    if (clock.questionTenths != -1)
        ++clock.questionTenths;
    if (clock.drillTenths != -1)
        ++clock.drillTenths;

    const float drillLimit = float(leadingNumber(time2));
    if (drillLimit != 0 && clock.drillTenths != -1 &&
        float(clock.drillTenths) / 10.0f > drillLimit * 60.0f) {
        // Only reset() starts this counter again; startQuestion() leaves it at -1.
        clock.drillTenths = -1;
        return PassedLimit::WholeDrill;
    }
    const float questionLimit = float(leadingNumber(time1));
    // The comparison is strict: with a limit of 5, tick 50 gives 5.0 and continues, tick 51 gives
    // 5.1 and passes.
    if (questionLimit != 0 && clock.questionTenths != -1 &&
        float(clock.questionTenths) / 10.0f > questionLimit) {
        clock.questionTenths = -1;
        return PassedLimit::Question;
    }
    return PassedLimit::None;
}

QString limitMark(PassedLimit limit) {
    switch (limit) {
    case PassedLimit::WholeDrill:
        return u" (Time Over)"_s;
    case PassedLimit::Question:
        return u" (Slowdown)"_s;
    case PassedLimit::None:
        break;
    }
    return {};
}

} // namespace tavrik
