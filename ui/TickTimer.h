// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Timers behind a seam: the drill's animations and clock tick through these, so tests can run
// every tick by hand instead of waiting on real time.

#include <functional>
#include <memory>

class QObject;

namespace tavrik {

class TickTimer {
public:
    virtual ~TickTimer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class TickTimerFactory {
public:
    virtual ~TickTimerFactory() = default;
    // A stopped timer that calls `tick` every `intervalMs` while it runs; `owner` outlives it.
    virtual std::unique_ptr<TickTimer> create(QObject& owner, int intervalMs,
                                              std::function<void()> tick) = 0;
};

// QTimer on the event loop.
class QtTickTimerFactory : public TickTimerFactory {
public:
    std::unique_ptr<TickTimer> create(QObject& owner, int intervalMs,
                                      std::function<void()> tick) override;
    // The one the program uses.
    static QtTickTimerFactory& instance();
};

} // namespace tavrik
