#include "ui/SingleInstance.h"

#include "ui/Prompter.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

struct SocketAddress {
    sockaddr_un address{};
    socklen_t length = 0;
};

SocketAddress abstractAddress(const QByteArray& name) {
    SocketAddress a;
    a.address.sun_family = AF_UNIX;
    // A leading zero byte puts the name in the abstract namespace: no file, and the kernel
    // frees the name when its holder ends, however it ends.
    const size_t size = std::min(size_t(name.size()), sizeof a.address.sun_path - 1);
    std::memcpy(a.address.sun_path + 1, name.constData(), size);
    a.length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size);
    return a;
}

const sockaddr* asSockaddr(const SocketAddress& a) {
    return reinterpret_cast<const sockaddr*>(&a.address);
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QByteArray SingleInstance::defaultName() {
    return "tavrik-instance-" + QByteArray::number(qulonglong(::geteuid()));
}

SingleInstance::SingleInstance(QByteArray name) : name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

InstanceLock SingleInstance::fail(QString reason) {
    failureReason_ = std::move(reason);
    return InstanceLock::Failed;
}

InstanceLock SingleInstance::tryAcquire() {
    if (fd_ >= 0) {
        watchKnocks();
        return InstanceLock::Held;
    }
    failureReason_.clear();
    const SocketAddress address = abstractAddress(name_);
    // A holder between its bind and its listen, or one that is just ending, refuses a
    // connection for a moment: try again rather than guess.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return fail(systemReason(errno));
        if (::bind(fd, asSockaddr(address), address.length) == 0) {
            if (::listen(fd, 64) != 0) {
                const int error = errno;
                ::close(fd);
                return fail(systemReason(error));
            }
            fd_ = fd;
            watchKnocks();
            return InstanceLock::Held;
        }
        if (errno != EADDRINUSE) {
            const int error = errno;
            ::close(fd);
            return fail(systemReason(error));
        }
        // The name is taken; it is another instance only when its holder runs as this user.
        if (::connect(fd, asSockaddr(address), address.length) == 0) {
            ucred peer{};
            socklen_t size = sizeof peer;
            const bool known = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
            const int error = errno;
            ::close(fd);
            if (!known)
                return fail(systemReason(error));
            if (peer.uid == ::geteuid())
                return InstanceLock::HeldElsewhere;
            return fail(u"%1 は別のユーザー（uid %2）が使っています。"_s.arg(
                QString::fromLatin1(name_), QString::number(peer.uid)));
        }
        const int error = errno;
        ::close(fd);
        // Anything else (a full queue of a holder that never answers among them) leaves the
        // holder unknown.
        if (error != ECONNREFUSED && error != EINTR)
            return fail(systemReason(error));
        const timespec pause{0, 1'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return fail(systemReason(ECONNREFUSED));
}

void SingleInstance::watchKnocks() {
    // Later starts knock to learn who holds the name; take their knocks off the queue. Taken
    // before the application object exists, the lock is watched from the next call on.
    if (notifier_ || !QCoreApplication::instance())
        return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { acceptAndDrop(); });
}

void SingleInstance::acceptAndDrop() {
    for (;;) {
        const int knock = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (knock < 0)
            return;
        ::close(knock);
    }
}

bool SingleInstance::acquireOrRefuse(Prompter& prompter) {
    switch (tryAcquire()) {
    case InstanceLock::Held:
        return true;
    case InstanceLock::HeldElsewhere:
        prompter.critical(u"起動に失敗しました。Tavrikは既に起動しています。"_s);
        return false;
    case InstanceLock::Failed:
        prompter.critical(u"起動に失敗しました。Tavrikが既に起動しているかを確かめられません。"_s +
                          u"\r\n"_s + failureReason_);
        return false;
    }
    return false;
}

} // namespace tavrik
