// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a drill needs of the main window and the program: its context, and the timers the
// drill runs on.

#include "ui/MainView.h"

namespace tavrik {

class TickTimerFactory;

struct DrillHost {
    MainContext main;
    TickTimerFactory& timers;
};

} // namespace tavrik
