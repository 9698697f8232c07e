#pragma once
// Turns SIGTERM (how the system and task managers end a program) into a Qt signal
// delivered in the event loop.

#include <QObject>

class QSocketNotifier;

namespace tavrik {

class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    // Installs the handler; one watcher at a time. The previous handler comes back
    // when the watcher is destroyed.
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
