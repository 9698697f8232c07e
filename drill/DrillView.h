// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a drill session needs of its window, and the one routine that hands an act's outcome
// to it.

#include "drill/DrillSession.h"

namespace tavrik {

class DrillView {
public:
    virtual ~DrillView() = default;
    // Shows the screen and moves the focus to `focus` (None: it stays) in one step, never by
    // way of the controls that turn off or disappear.
    virtual void showScreen(const DrillScreen& screen, DrillControl focus) = 0;
    // Tells a screen reader about the new question, the answer, a judgement or a passed
    // limit, in the window's own words.
    virtual void announce(const DrillOutcome& outcome, const DrillScreen& screen) = 0;
    // Opens the box modally; returns once it is closed.
    virtual void openBox(DrillBox box) = 0;
    virtual void startMotion(DrillMotion motion) = 0;
    // The drill is over; a judgement announced after this is said in the window that follows.
    virtual void closeDrill() = 0;
};

// Shows the outcome in the order the user meets it: the screen with its focus, the
// announcement, the box (after a passed limit, the penalty once it is closed), the animation;
// or, when the drill ended, the end and then the last judgement's announcement.
void present(DrillSession& session, const DrillOutcome& outcome, DrillView& view);

} // namespace tavrik
