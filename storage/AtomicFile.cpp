// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/AtomicFile.h"

#include "storage/FileName.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrik {

namespace {

int systemOpen(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

const FileCalls SystemCalls{::lstat, systemOpen, ::write,  ::fchown, ::fchmod, ::fdatasync,
                            ::close, ::linkat,   ::rename, ::fsync,  ::unlink};

const FileCalls* activeCalls = &SystemCalls;

// When this program started: a temporary file older than that cannot be one that another save
// has only just made. Read once, before any save.
const time_t programStart = std::time(nullptr);
// File times may lag this clock (coarse time stamps, a file server's own clock).
constexpr time_t ClockSlack = 10;

// Runs a call again while a signal interrupts it, as the write loop does.
template <typename Call> auto retried(Call call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// Linux frees the descriptor even when close reports EINTR, and another thread may already have
// its number: a close is never repeated. What it closes was synced before, so EINTR is no fault.
int closeOnce(const FileCalls& calls, int fd) {
    return calls.close(fd) == 0 || errno == EINTR ? 0 : errno;
}

AtomicWriteResult systemFailure(int error) {
    return {AtomicWriteError::System, error};
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.first(slash);
}

struct Target {
    QByteArray path;
    bool exists = false;
    struct stat status {};
};

// The kernel's rule for links in a folder that all may write to and only owners delete from
// (its protected_symlinks): followed only when the link is the user's or the folder owner's.
bool mayFollow(const struct stat& link, const struct stat& folder) {
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The file a save replaces: the path with its links followed, so that a link stays a link and
// its target gets the new contents. Only "no such file" means a new file; any other failure to
// look fails the save, as the file's owner and mode would otherwise be lost.
AtomicWriteResult findTarget(const FileCalls& calls, QByteArray path, Target& target) {
    for (int depth = 0;; ++depth) {
        struct stat st {};
        if (retried([&] { return calls.lstat(path.constData(), &st); }) != 0) {
            if (errno != ENOENT)
                return systemFailure(errno);
            target = {path, false, {}};
            return {};
        }
        if (!S_ISLNK(st.st_mode)) {
            target = {path, true, st};
            return {};
        }
        if (depth == 40)
            return systemFailure(ELOOP);
        const QByteArray folder = folderOf(path);
        struct stat folderStatus {};
        // "/." takes the folder itself when its own path is a link.
        if (retried([&] { return calls.lstat((folder + "/.").constData(), &folderStatus); }) != 0)
            return systemFailure(errno);
        if (!mayFollow(st, folderStatus))
            return {AtomicWriteError::ForeignLink, 0};
        char link[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), link, sizeof link);
        if (n < 0)
            return systemFailure(errno);
        if (size_t(n) >= sizeof link)
            return systemFailure(ENAMETOOLONG);
        const QByteArray next(link, n);
        path = next.startsWith('/') ? next : folder + '/' + next;
    }
}

// The process whose id a temporary file's name holds has ended, as far as this system can see.
bool processGone(const char* name) {
    const char* digits = name + sizeof TemporaryFilePrefix - 1;
    if (*digits < '0' || *digits > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(digits, &end, 10);
    if (*end != '-' || errno != 0 || pid <= 0 || pid > INT_MAX)
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Removes what saves into `folder` left behind when they were killed: our temporary files that
// are provably abandoned, being locked by no save and either older than this program or made by a
// process that has ended. A save holds its file locked all along, except on a file system
// without unnamed files between creating and locking it; such a file is younger than this program
// and its process is alive. Best effort: anything unexpected is left alone.
void removeAbandonedTemporaries(const QByteArray& folder) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, TemporaryFilePrefix, sizeof TemporaryFilePrefix - 1) != 0)
            continue;
        struct stat named {};
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode) || named.st_uid != me)
            continue;
        // Not even tried for its lock, which would keep a save just made from taking it.
        if (named.st_mtime >= programStart - ClockSlack && !processGone(entry->d_name))
            continue;
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A write past the file size limit would end the program, and the group with it, by SIGXFSZ:
// ignored while a save runs, the write fails with EFBIG instead.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        restore_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
    }
    ~FileSizeSignalIgnored() {
        if (restore_)
            ::sigaction(SIGXFSZ, &previous_, nullptr);
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction previous_ {};
    bool restore_ = false;
};

unsigned nextTemporaryNumber() {
    static unsigned number = 0;
    return ++number;
}

// The new file from its creation until it has the target's name; gone on every way out before.
class NewFile {
public:
    explicit NewFile(const FileCalls& calls) : calls_(calls) {}
    ~NewFile() {
        if (fd_ >= 0)
            calls_.close(fd_);
        if (!name_.isEmpty())
            calls_.unlink(name_.constData());
        if (lock_ >= 0)
            ::close(lock_);
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Without a name where the file system allows it, so that a kill leaves nothing behind;
    // elsewhere under a fresh name: never one that exists, nor a link someone put there.
    int create(const QByteArray& folder, mode_t mode) {
        folder_ = folder;
        // The file is named later through its entry in /proc.
        if (::access("/proc/self/fd", X_OK) == 0) {
            const int fd = retried([&] {
                return calls_.open(folder_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            });
            if (fd >= 0) {
                fd_ = fd;
                unnamed_ = true;
                ::flock(fd_, LOCK_EX | LOCK_NB); // nobody else can reach it yet
                return 0;
            }
            // Not in this file system (EOPNOTSUPP) or this kernel (EISDIR, EINVAL).
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return errno;
        }
        return takeFreshName([&](const QByteArray& name) {
            const int fd = retried([&] {
                return calls_.open(name.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            });
            if (fd < 0)
                return false;
            fd_ = fd;
            // Failing to lock only lets a later save's clean-up take the file early, which fails
            // this save's rename: reported, and the old file stays.
            ::flock(fd_, LOCK_EX | LOCK_NB);
            return true;
        });
    }

    int fd() const { return fd_; }

    int writeAll(const QByteArray& bytes) {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = calls_.write(fd_, data, size_t(std::min<qsizetype>(left, 1 << 30)));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (n == 0)
                return EIO; // no progress and no reason: never loop on it
            data += n;
            left -= n;
        }
        return 0;
    }

    // Closed before it takes the target's name, so that a failure the close reports still keeps
    // the old file; a second descriptor keeps it locked (and, unnamed, in being) until then.
    int close() {
        lock_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        if (lock_ < 0)
            return errno;
        const int fd = fd_;
        fd_ = -1;
        return closeOnce(calls_, fd);
    }

    // Gives the complete file the target's name. An unnamed file is linked there when no file
    // has that name, and else under a fresh name for the rename, as a named one is.
    int putInPlace(const QByteArray& target, bool replacing) {
        if (unnamed_) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(lock_);
            const auto linkAs = [&](const QByteArray& name) {
                return retried([&] {
                           return calls_.linkat(AT_FDCWD, self.constData(), AT_FDCWD,
                                                name.constData(), AT_SYMLINK_FOLLOW);
                       }) == 0;
            };
            if (!replacing && linkAs(target))
                return 0;
            // A file that took the name since the save began is replaced, as by a rename.
            if (!replacing && errno != EEXIST)
                return errno;
            if (const int error = takeFreshName(linkAs))
                return error;
        }
        if (retried([&] { return calls_.rename(name_.constData(), target.constData()); }) != 0)
            return errno;
        name_.clear();
        return 0;
    }

private:
    // Offers fresh names in the folder to `take` until it takes one, or fails otherwise than
    // finding the name taken.
    template <typename Take> int takeFreshName(Take take) {
        const QByteArray stem =
            folder_ + '/' + TemporaryFilePrefix + QByteArray::number(qint64(::getpid())) + '-';
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray candidate = stem + QByteArray::number(nextTemporaryNumber());
            if (take(candidate)) {
                name_ = candidate;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    const FileCalls& calls_;
    QByteArray folder_;
    int fd_ = -1;
    int lock_ = -1; // from the close until the file has its final name
    bool unnamed_ = false;
    QByteArray name_; // the temporary name, while the file has one
};

} // namespace

const FileCalls& systemFileCalls() {
    return SystemCalls;
}

const FileCalls& fileCalls() {
    return *activeCalls;
}

void setFileCalls(const FileCalls* calls) {
    activeCalls = calls ? calls : &SystemCalls;
}

QString AtomicWriteResult::systemReason() const {
    return QString::fromLocal8Bit(std::strerror(systemError));
}

void removeSaveLeftoversBeside(const QString& path) {
    Target target;
    if (findTarget(systemFileCalls(), fileNameBytes(path), target).ok())
        removeAbandonedTemporaries(folderOf(target.path));
}

AtomicWriteResult writeAtomically(const QString& path, const QByteArray& bytes) {
    const FileCalls& calls = fileCalls();
    Target target;
    if (const AtomicWriteResult found = findTarget(calls, fileNameBytes(path), target); !found.ok())
        return found;
    const QByteArray folder = folderOf(target.path);
    // The rename would put a file in place of a pipe, a device or a directory.
    if (target.exists && !S_ISREG(target.status.st_mode))
        return {AtomicWriteError::NotRegularFile, 0};
    // A file the user may not write stays as it is, though the folder would allow replacing it.
    if (target.exists &&
        retried([&] { return ::faccessat(AT_FDCWD, target.path.constData(), W_OK, AT_EACCESS); }) !=
            0)
        return systemFailure(errno);

    removeAbandonedTemporaries(folder);
    const FileSizeSignalIgnored fileSizeSignal;

    NewFile file(calls);
    // Private until its mode is set; a new file gets the mode any new file gets.
    if (const int error = file.create(folder, target.exists ? 0600 : 0666))
        return systemFailure(error);
    if (target.exists) {
        const struct stat& old = target.status;
        struct stat made {};
        // Only the owner or root can give the file away; another user's file becomes the
        // saver's, as any editor's save would make it.
        if (::fstat(file.fd(), &made) == 0 &&
            (made.st_uid != old.st_uid || made.st_gid != old.st_gid))
            retried([&] { return calls.fchown(file.fd(), old.st_uid, old.st_gid); });
        if (retried([&] { return calls.fchmod(file.fd(), old.st_mode & 07777); }) != 0)
            return systemFailure(errno);
    }
    if (const int error = file.writeAll(bytes))
        return systemFailure(error);
    if (retried([&] { return calls.fdatasync(file.fd()); }) != 0)
        return systemFailure(errno);
    if (const int error = file.close())
        return systemFailure(error);
    if (const int error = file.putInPlace(target.path, target.exists))
        return systemFailure(error);

    // The new name lasts only once the folder is on disk too.
    const auto unconfirmed = [](int error) {
        return AtomicWriteResult{AtomicWriteError::NotConfirmed, error};
    };
    const int dirFd = retried(
        [&] { return calls.open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
    if (dirFd < 0)
        return unconfirmed(errno);
    int error = retried([&] { return calls.fsync(dirFd); }) == 0 || errno == EINVAL ? 0 : errno;
    if (const int closed = closeOnce(calls, dirFd); error == 0)
        error = closed;
    return error ? unconfirmed(error) : AtomicWriteResult{};
}

} // namespace tavrik
