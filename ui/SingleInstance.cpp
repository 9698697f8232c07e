// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SingleInstance.h"

#include "ui/Prompter.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <netinet/tcp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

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

void waitAMoment() {
    const timespec pause{0, 1'000'000};
    ::nanosleep(&pause, nullptr);
}

enum class Lookup { Found, NotFound, Unavailable };

// The owner of the stream socket bound to the abstract name, from the kernel's table of this
// network namespace's sockets: known even when the holder is stopped and answers no knock.
Lookup ownerInSocketTable(const QByteArray& name, uid_t& owner) {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return Lookup::Unavailable;
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_UNIX;
    // Listening, or bound and not yet listening.
    ask.request.udiag_states = (1u << TCP_LISTEN) | (1u << TCP_CLOSE);
    ask.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_PEER | UDIAG_SHOW_UID;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, &ask, sizeof ask, 0, reinterpret_cast<const sockaddr*>(&kernel),
                 sizeof kernel) != ssize_t(sizeof ask)) {
        ::close(fd);
        return Lookup::Unavailable;
    }
    const QByteArray wanted = QByteArray(1, '\0') + name;
    Lookup result = Lookup::NotFound;
    std::vector<char> buffer(32768);
    for (bool done = false; !done;) {
        const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            result = Lookup::Unavailable;
            break;
        }
        int left = int(got);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(h, left);
             h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_type == NLMSG_DONE) {
                done = true;
                break;
            }
            if (h->nlmsg_type == NLMSG_ERROR) {
                result = Lookup::Unavailable;
                done = true;
                break;
            }
            const auto* entry = static_cast<const unix_diag_msg*>(NLMSG_DATA(h));
            if (h->nlmsg_len < NLMSG_LENGTH(sizeof *entry) || entry->udiag_type != SOCK_STREAM)
                continue;
            int attributesLeft = int(h->nlmsg_len - NLMSG_LENGTH(sizeof *entry));
            bool named = false;
            bool connected = false;
            bool knownOwner = false;
            uint32_t uid = 0;
            for (auto* a = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(NLMSG_DATA(h)) +
                                                     NLMSG_ALIGN(sizeof *entry));
                 RTA_OK(a, attributesLeft); a = RTA_NEXT(a, attributesLeft)) {
                switch (a->rta_type) {
                case UNIX_DIAG_NAME:
                    named = RTA_PAYLOAD(a) == size_t(wanted.size()) &&
                            std::memcmp(RTA_DATA(a), wanted.constData(), RTA_PAYLOAD(a)) == 0;
                    break;
                case UNIX_DIAG_PEER:
                    connected = true;
                    break;
                case UNIX_DIAG_UID:
                    if (RTA_PAYLOAD(a) >= sizeof uid) {
                        std::memcpy(&uid, RTA_DATA(a), sizeof uid);
                        knownOwner = true;
                    }
                    break;
                default:
                    break;
                }
            }
            // Connections share their listener's name (and are root's until accepted): only
            // the socket bound to the name tells who holds it.
            if (named && !connected && knownOwner && result == Lookup::NotFound) {
                owner = uid_t(uid);
                result = Lookup::Found;
            }
        }
    }
    ::close(fd);
    return result;
}

int retryingFlock(int fd) {
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result;
}

// A lock file only this user can make or open: a regular file of theirs.
bool ownRegularFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Creates what is missing of `folder` (0700) and opens it, when it is this user's and nobody
// else may put files in it; otherwise -1 with the reason.
int openPrivateFolder(const QByteArray& folder, QString& reason) {
    for (qsizetype slash = folder.indexOf('/', 1); slash > 0;
         slash = folder.indexOf('/', slash + 1))
        ::mkdir(folder.first(slash).constData(), 0700);
    ::mkdir(folder.constData(), 0700);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = systemReason(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = systemReason(errno);
        ::close(fd);
        return -1;
    }
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = u"ほかのユーザーも書き込めるフォルダーです"_s;
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QByteArray SingleInstance::defaultName() {
    return "tavrik-instance-" + QByteArray::number(qulonglong(::geteuid()));
}

QByteArray SingleInstance::defaultStandInFolder() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    int error;
    while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) ==
               ERANGE &&
           buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found || !entry.pw_dir || entry.pw_dir[0] != '/')
        return {};
    QByteArray home(entry.pw_dir);
    while (home.size() > 1 && home.endsWith('/'))
        home.chop(1);
    return (home == "/" ? QByteArray() : home) + "/.local/state/tavrik";
}

SingleInstance::SingleInstance(QByteArray name, QByteArray standInFolder, HolderLookup lookup)
    : name_(std::move(name)), standInFolder_(std::move(standInFolder)), lookup_(lookup) {}

SingleInstance::~SingleInstance() {
    notifier_.reset();
    if (socket_ >= 0)
        ::close(socket_);
    if (standIn_ >= 0)
        ::close(standIn_);
}

InstanceLock SingleInstance::fail(QString reason) {
    failureReason_ = std::move(reason);
    return InstanceLock::Failed;
}

void SingleInstance::closeSocket() {
    notifier_.reset();
    ::close(socket_);
    socket_ = -1;
}

SingleInstance::Bind SingleInstance::bindName() {
    const SocketAddress address = abstractAddress(name_);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        bindError_ = errno;
        return Bind::Failed;
    }
    if (::bind(fd, asSockaddr(address), address.length) == 0) {
        if (::listen(fd, 64) != 0) {
            bindError_ = errno;
            ::close(fd);
            return Bind::Failed;
        }
        socket_ = fd;
        return Bind::Bound;
    }
    bindError_ = errno;
    ::close(fd);
    return bindError_ == EADDRINUSE ? Bind::InUse : Bind::Failed;
}

SingleInstance::Holder SingleInstance::holderOfName() const {
    uid_t owner = 0;
    if (lookup_ == HolderLookup::SocketTable && ownerInSocketTable(name_, owner) == Lookup::Found)
        return {owner == ::geteuid() ? Holder::Mine : Holder::Foreign, owner};
    // No table to read (or it no longer lists the holder): ask the holder itself.
    return knock();
}

SingleInstance::Holder SingleInstance::knock() const {
    const SocketAddress address = abstractAddress(name_);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return {Holder::Unknown, 0, errno};
    if (::connect(fd, asSockaddr(address), address.length) == 0) {
        ucred peer{};
        socklen_t size = sizeof peer;
        const bool known = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
        const int error = errno;
        ::close(fd);
        if (!known)
            return {Holder::Unknown, 0, error};
        return {peer.uid == ::geteuid() ? Holder::Mine : Holder::Foreign, peer.uid};
    }
    const int error = errno;
    ::close(fd);
    // A holder between its bind and its listen, or one that is just ending, refuses a
    // connection for a moment. Anything else (a full queue among them) leaves it unknown.
    if (error == ECONNREFUSED || error == EINTR)
        return {Holder::Gone, 0, error};
    return {Holder::Unknown, 0, error};
}

QByteArray SingleInstance::standInPath() {
    if (standInFolder_.isEmpty())
        standInFolder_ = defaultStandInFolder();
    if (standInFolder_.isEmpty())
        return {};
    // One lock for each network namespace, as the name itself is.
    QByteArray file = name_;
    struct stat ns {};
    if (::stat("/proc/self/ns/net", &ns) == 0)
        file += '-' + QByteArray::number(qulonglong(ns.st_ino));
    return standInFolder_ + '/' + file + ".lock";
}

bool SingleInstance::standInTakenElsewhere() {
    // Only a stand-in made earlier is looked at: nothing is created on the way of a start.
    const QByteArray path = standInPath();
    if (path.isEmpty())
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool taken = ownRegularFile(fd) && retryingFlock(fd) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return taken;
}

InstanceLock SingleInstance::takeStandIn(uid_t squatter) {
    const QString taken = u"%1 は別のユーザー（uid %2）が使っています。"_s.arg(
        QString::fromLatin1(name_), QString::number(squatter));
    const QByteArray path = standInPath();
    if (path.isEmpty())
        return fail(taken + u"\r\n"_s + u"このユーザーのホームフォルダーがわかりません。"_s);
    const auto cannotUse = [&](const QString& why) {
        return fail(taken + u"\r\n"_s +
                    u"代わりのロック %1 を使えません（%2）。"_s.arg(QFile::decodeName(path), why));
    };
    QString reason;
    const int folder = openPrivateFolder(standInFolder_, reason);
    if (folder < 0)
        return cannotUse(reason);
    const QByteArray file = path.sliced(standInFolder_.size() + 1);
    int fd = ::openat(folder, file.constData(),
                      O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    const int createError = errno;
    // A full or read-only file system still lets an existing lock file be locked.
    if (fd < 0)
        fd = ::openat(folder, file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    ::close(folder);
    if (fd < 0)
        return cannotUse(systemReason(errno == ENOENT ? createError : errno));
    if (!ownRegularFile(fd)) {
        ::close(fd);
        return cannotUse(u"このユーザーのファイルではありません"_s);
    }
    if (retryingFlock(fd) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return InstanceLock::HeldElsewhere;
        return cannotUse(systemReason(error));
    }
    standIn_ = fd;
    // A start of this user that took the name after its holder left, while this one was on its
    // way here, gives way on finding the stand-in taken: wait for that, and take the name when
    // it is free. A holder of this user that stays is a running instance.
    for (int attempt = 0; attempt < 200; ++attempt) {
        switch (bindName()) {
        case Bind::Bound:
            watchKnocks();
            return InstanceLock::Held;
        case Bind::Failed:
            return InstanceLock::Held; // the stand-in holds alone
        case Bind::InUse:
            break;
        }
        const Holder holder = holderOfName();
        if (holder.kind == Holder::Foreign || holder.kind == Holder::Unknown)
            return InstanceLock::Held;
        waitAMoment();
    }
    ::close(standIn_);
    standIn_ = -1;
    return InstanceLock::HeldElsewhere;
}

InstanceLock SingleInstance::tryAcquire() {
    if (held()) {
        watchKnocks();
        return InstanceLock::Held;
    }
    failureReason_.clear();
    for (int attempt = 0; attempt < 50; ++attempt) {
        switch (bindName()) {
        case Bind::Bound:
            // The name was free, but another user may have held it a moment ago, while an
            // instance of this user started on the stand-in.
            if (standInTakenElsewhere()) {
                closeSocket();
                return InstanceLock::HeldElsewhere;
            }
            watchKnocks();
            return InstanceLock::Held;
        case Bind::Failed:
            return fail(systemReason(bindError_));
        case Bind::InUse:
            break;
        }
        const Holder holder = holderOfName();
        switch (holder.kind) {
        case Holder::Mine:
            return InstanceLock::HeldElsewhere;
        case Holder::Foreign:
            // Someone else holding this user's name is no instance of this user's: a lock
            // only this user can take stands in for it.
            return takeStandIn(holder.uid);
        case Holder::Unknown:
            return fail(systemReason(holder.error));
        case Holder::Gone:
            waitAMoment();
            break;
        }
    }
    return fail(systemReason(ECONNREFUSED));
}

void SingleInstance::watchKnocks() {
    // Starts that cannot read the socket table knock to learn who holds the name; take their
    // knocks off the queue. Taken before the application object exists, the lock is watched
    // from the next call on.
    if (notifier_ || socket_ < 0 || !QCoreApplication::instance())
        return;
    notifier_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { acceptAndDrop(); });
}

void SingleInstance::acceptAndDrop() {
    for (;;) {
        const int knock = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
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
