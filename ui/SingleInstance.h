#pragma once
// Keeps a second copy of the program from starting while one runs.

#include <QLockFile>
#include <QString>

namespace tavrik {

class Prompter;

class SingleInstance {
public:
    // The lock file in the user's runtime directory (the temporary directory when
    // there is none).
    static QString defaultLockPath();

    explicit SingleInstance(const QString& lockPath = defaultLockPath());

    // True when this process now holds the lock. A lock left behind by a process
    // that no longer runs is taken over; one held by a running process is not,
    // however old it is.
    bool tryAcquire();
    // tryAcquire, and when another instance runs, the critical box that says so.
    bool acquireOrRefuse(Prompter& prompter);
    bool held() const { return lock_.isLocked(); }
    QString lockPath() const { return path_; }

private:
    QString path_;
    QLockFile lock_;
};

} // namespace tavrik
