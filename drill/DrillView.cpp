// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/DrillView.h"

namespace tavrik {

// Turns one outcome into calls on the window in a fixed order. The modal box holds up the rest
// until it is closed, so a motion starts only after it.
void present(DrillSession& session, const DrillOutcome& outcome, DrillView& view) {
    if (outcome.ended) {
        view.closeDrill();
        if (outcome.judged)
            view.announce(outcome, session.screen());
        return;
    }
    const DrillScreen screen = session.screen();
    view.showScreen(screen, outcome.focus);
    if (outcome.announcement != DrillAnnouncement::None)
        view.announce(outcome, screen);
    if (outcome.box != DrillBox::None) {
        view.openBox(outcome.box);
        if (outcome.limit != PassedLimit::None) {
            session.limitBoxClosed();
            // The penalty may have changed the record, so the screen is fetched anew.
            view.showScreen(session.screen(), DrillControl::None);
        }
    }
    if (outcome.motion != DrillMotion::None)
        view.startMotion(outcome.motion);
}

} // namespace tavrik
