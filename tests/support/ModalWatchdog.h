// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps a test that runs a modal window from hanging: a window still open after a few seconds
// fails the running test, named in the message, and is closed so that its exec() returns.

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>

namespace tavrik::test {

class ModalWatchdog : public QObject {
public:
    // Watches from now until it is destroyed; create it before the code that opens the window.
    explicit ModalWatchdog(std::chrono::milliseconds limit = std::chrono::seconds(5));

    // The windows it had to close ("title (class): text"), innermost first; empty while all
    // went well.
    const QStringList& closed() const { return closed_; }

private:
    void bite();

    std::chrono::milliseconds limit_;
    QTimer timer_;
    QStringList closed_;
};

} // namespace tavrik::test
