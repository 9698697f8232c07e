#pragma once
// Keeps a second copy of the program from starting while one runs for the same user.

#include <QByteArray>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace tavrik {

class Prompter;

enum class InstanceLock {
    Held,          // this process holds the lock
    HeldElsewhere, // another instance of this user holds it
    Failed,        // the lock could not be made or checked; failureReason() says why
};

class SingleInstance {
public:
    // A name in the abstract socket namespace made from the user id alone, so that every start
    // of one user meets the same lock whatever its environment, and nothing on disk can be
    // full, read-only, stale or planted.
    static QByteArray defaultName();

    explicit SingleInstance(QByteArray name = defaultName());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The lock lasts while this object and its process live; a process that dies frees it.
    // It may be taken before the application object exists; a later call, once it does,
    // answers Held and starts taking the knocks of later starts.
    InstanceLock tryAcquire();
    // tryAcquire, and unless held, the critical box that says why the start ends.
    bool acquireOrRefuse(Prompter& prompter);
    bool held() const { return fd_ >= 0; }
    QByteArray name() const { return name_; }
    QString failureReason() const { return failureReason_; }

private:
    InstanceLock fail(QString reason);
    void watchKnocks();
    void acceptAndDrop();

    QByteArray name_;
    int fd_ = -1;
    QString failureReason_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace tavrik
