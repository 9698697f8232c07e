// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private X server with a window manager (Xvfb + openbox) for the tests that need real window
// frames. Start it in main() before the QApplication, which then runs on it.

#include <QString>
#include <sys/types.h>

namespace tavrik::test {

class WindowManagerSession {
public:
    // Starts both and waits until the window manager runs; on any failure ready() is false and
    // whyNot() says why. The processes end with the object, and with the test if it dies.
    WindowManagerSession();
    ~WindowManagerSession();
    WindowManagerSession(const WindowManagerSession&) = delete;
    WindowManagerSession& operator=(const WindowManagerSession&) = delete;

    bool ready() const { return whyNot_.isEmpty(); }
    QString whyNot() const { return whyNot_; }
    // Points DISPLAY and the Qt platform at this server; call it before the QApplication.
    void useForQt() const;

private:
    void start();

    pid_t server_ = -1;
    pid_t manager_ = -1;
    QString display_;
    QString directory_;
    QString whyNot_;
};

} // namespace tavrik::test
