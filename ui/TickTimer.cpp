// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TickTimer.h"

#include <QPointer>
#include <QTimer>

namespace tavrik {

namespace {

// Runs ticks on a QTimer that starts out stopped and, as a child of the owner, fires from the
// event loop of the owner's thread.
class QtTickTimer : public TickTimer {
public:
    QtTickTimer(QObject& owner, int intervalMs, std::function<void()> tick)
        : timer_(new QTimer(&owner)) {
        timer_->setInterval(intervalMs);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(tick));
    }
    // Deleting the QTimer also ends its connection and the stored tick. If the owner went first,
    // the pointer is already null and the delete does nothing.
    ~QtTickTimer() override { delete timer_; }
    void start() override { timer_->start(); }
    void stop() override { timer_->stop(); }
    bool isActive() const override { return timer_->isActive(); }

private:
    // Owned by `owner` as well; whichever goes first takes it.
    QPointer<QTimer> timer_;
};

} // namespace

std::unique_ptr<TickTimer> QtTickTimerFactory::create(QObject& owner, int intervalMs,
                                                      std::function<void()> tick) {
    return std::make_unique<QtTickTimer>(owner, intervalMs, std::move(tick));
}

QtTickTimerFactory& QtTickTimerFactory::instance() {
    static QtTickTimerFactory factory;
    return factory;
}

} // namespace tavrik
