// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the desktop session reaches the main window: its "save yourself" stores the options,
// and only its real end closes the program, as the system's close.

#include <QObject>

class QGuiApplication;

namespace tavrik {

class Form1;

class SessionEnd : public QObject {
public:
    // Listens to `app`'s session requests and quit for as long as it lives.
    SessionEnd(QGuiApplication& app, Form1& window);

    // The session manager's "save yourself": a checkpoint, or a logout that may yet be
    // cancelled, so the program goes on running; the options are stored as the end would
    // store them, in case the end comes without another word.
    void saveYourself();

protected:
    // A quit that the program did not ask for itself (the session manager's end of the
    // session) is the system's close: no question, options stored.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form1& window_;
};

} // namespace tavrik
