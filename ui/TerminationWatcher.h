// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns SIGTERM (how the system and task managers end a program) into a Qt signal
// delivered in the event loop.

#include <QObject>

class QSocketNotifier;

namespace tavrik {

// Holds SIGTERM back (pending, not lost) until a TerminationWatcher is installed; call it
// first in main, before any thread starts, so a SIGTERM that comes during start-up is the
// system's close like any later one instead of killing the program halfway.
void holdTerminationSignal();

class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    // Installs the handler, then lets a SIGTERM held back by holdTerminationSignal() through;
    // one watcher at a time. The previous handler comes back when the watcher is destroyed.
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

    // False when the handler could not be installed (the default action stays).
    bool isActive() const { return notifier_ != nullptr; }

signals:
    void terminationRequested();

private:
    void drain();

    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};

} // namespace tavrik
