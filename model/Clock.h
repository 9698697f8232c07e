// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wall clock; the core takes it as an interface and never reads the time itself.

#include <QDateTime>

namespace tavrik {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace tavrik
