// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Timers that never tick by themselves: a test runs each tick by calling the window's slot.

#include "ui/TickTimer.h"

#include <vector>

namespace tavrik::test {

class ManualTimer : public TickTimer {
public:
    void start() override { active = true; }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    bool active = false;
};

class ManualTimerFactory : public TickTimerFactory {
public:
    std::unique_ptr<TickTimer> create(QObject&, int intervalMs, std::function<void()>) override {
        intervals.push_back(intervalMs);
        return std::make_unique<ManualTimer>();
    }
    std::vector<int> intervals;
};

} // namespace tavrik::test
