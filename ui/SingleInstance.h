// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps a second copy of the program from starting while one runs for the same user.

#include <QByteArray>
#include <QString>

#include <memory>
#include <sys/types.h>

class QSocketNotifier;

namespace tavrik {

class Prompter;

// How a start learns who holds the name: from the kernel's socket table, asking the holder
// only where the table cannot tell; or (to test that path) by asking the holder alone.
enum class HolderLookup { SocketTable, KnockOnly };

enum class InstanceLock {
    Held,          // this process holds the lock
    HeldElsewhere, // another instance of this user holds it
    Failed,        // the lock could not be made or checked; failureReason() says why
};

class SingleInstance {
public:
    // A name in the abstract socket namespace made from the user id alone, so that every start
    // of one user meets the same lock whatever its environment, and nothing on disk can be
    // full, read-only, stale or planted. Such names belong to one network namespace.
    static QByteArray defaultName();
    // Where the stand-in lock lives when another user holds the name: a folder under the home
    // that the user database gives (not $HOME), so that no environment moves it.
    static QByteArray defaultStandInFolder();

    // An empty folder means the default one, looked up only when it is needed.
    explicit SingleInstance(QByteArray name = defaultName(), QByteArray standInFolder = {},
                            HolderLookup lookup = HolderLookup::SocketTable);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The lock lasts while this object and its process live; a process that dies frees it.
    // It may be taken before the application object exists; a later call, once it does,
    // answers Held and starts taking the knocks of later starts.
    InstanceLock tryAcquire();
    // tryAcquire, and unless held, the critical box that says why the start ends.
    bool acquireOrRefuse(Prompter& prompter);
    bool held() const { return socket_ >= 0 || standIn_ >= 0; }
    // Whether the name was taken by another user, so that the stand-in lock is what holds.
    bool heldByStandIn() const { return socket_ < 0 && standIn_ >= 0; }
    QByteArray name() const { return name_; }
    QString failureReason() const { return failureReason_; }

private:
    enum class Bind { Bound, InUse, Failed };
    struct Holder {
        enum Kind { Mine, Foreign, Gone, Unknown } kind;
        uid_t uid = 0;
        int error = 0;
    };

    InstanceLock fail(QString reason);
    Bind bindName();
    Holder holderOfName() const;
    Holder knock() const;
    QByteArray standInPath();
    InstanceLock takeStandIn(uid_t squatter);
    bool standInTakenElsewhere();
    void closeSocket();
    void watchKnocks();
    void acceptAndDrop();

    QByteArray name_;
    QByteArray standInFolder_;
    HolderLookup lookup_;
    int socket_ = -1;
    int standIn_ = -1;
    int bindError_ = 0;
    QString failureReason_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace tavrik
