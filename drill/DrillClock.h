// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drill's clock: tenths of a second counted by ticks of a 100 ms timer, and its two limits.

#include <QString>
#include <QStringView>

namespace tavrik {

enum class PassedLimit { None, WholeDrill, Question };

struct DrillClock {
    // Tenths of a second the current question has been open; -1 once its limit has passed.
    qint64 questionTenths = 0;
    // Tenths of a second of question time in this drill; -1 once the whole-drill limit has
    // passed, after which the drill's time is no longer counted.
    qint64 drillTenths = 0;

    // A new question is shown.
    void startQuestion() { questionTenths = 0; }
    void reset() { questionTenths = drillTenths = 0; }
};

// One tick. `time1` is the per-question limit in seconds, `time2` the whole-drill limit in
// minutes, both option texts with 0 for none. Returns the limit that passed with this tick:
// the whole-drill one wins when both pass together, and the other follows at the next tick.
PassedLimit tickClock(DrillClock& clock, QStringView time1, QStringView time2);

// " (Time Over)" or " (Slowdown)", added to the number label; empty for None.
QString limitMark(PassedLimit limit);

} // namespace tavrik
