#include "storage/AtomicFile.h"

#include "storage/FileName.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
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

const FileCalls SystemCalls{systemOpen, ::write,  ::fchown, ::fchmod, ::fdatasync,
                            ::close,    ::rename, ::fsync,  ::unlink};

const FileCalls* activeCalls = &SystemCalls;

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.first(slash);
}

// The file a save replaces: the path with its links followed, so that a link stays a link
// and its target gets the new contents. A path that cannot be followed further is used as it
// stands; creating the temporary file beside it then reports why.
QByteArray finalTarget(QByteArray path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray target(qsizetype(st.st_size > 0 ? st.st_size : 4096) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size())
            return path;
        target.truncate(n);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    return path;
}

// Removes what a save into `folder` left behind when it was killed: our temporary files that no
// running save holds locked. Best effort: anything unexpected is left alone.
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
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        // A save in progress holds its file locked until it renames it.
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

AtomicWriteResult systemFailure(int error) {
    return {AtomicWriteError::System, error};
}

// The temporary file from its creation to its rename; removed on every way out before that.
class TemporaryFile {
public:
    explicit TemporaryFile(const FileCalls& calls) : calls_(calls) {}
    ~TemporaryFile() {
        if (fd_ >= 0)
            calls_.close(fd_);
        if (!path_.isEmpty())
            calls_.unlink(path_.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // A fresh name in `folder`: never one that exists, nor a link someone put there.
    int create(const QByteArray& folder, mode_t mode) {
        static unsigned sequence = 0;
        const QByteArray stem =
            folder + '/' + TemporaryFilePrefix + QByteArray::number(qint64(::getpid())) + '-';
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray candidate = stem + QByteArray::number(++sequence);
            int fd;
            do
                fd = calls_.open(candidate.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            while (fd < 0 && errno == EINTR);
            if (fd >= 0) {
                fd_ = fd;
                path_ = candidate;
                // Failing to lock only lets a later save's clean-up take the file early, which
                // fails this save's rename: reported, and the old file stays.
                ::flock(fd_, LOCK_EX | LOCK_NB);
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    int fd() const { return fd_; }
    const QByteArray& path() const { return path_; }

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

    // Closed before the rename, so that a failure the close reports still keeps the old file.
    int close() {
        const int fd = fd_;
        fd_ = -1;
        return calls_.close(fd) == 0 ? 0 : errno;
    }

    // Renamed into place: nothing left to remove.
    void release() { path_.clear(); }

private:
    const FileCalls& calls_;
    int fd_ = -1;
    QByteArray path_;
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

AtomicWriteResult writeAtomically(const QString& path, const QByteArray& bytes) {
    const FileCalls& calls = fileCalls();
    const QByteArray target = finalTarget(fileNameBytes(path));
    const QByteArray folder = folderOf(target);

    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    // The rename would put a file in place of a pipe, a device or a directory.
    if (exists && !S_ISREG(old.st_mode))
        return {AtomicWriteError::NotRegularFile, 0};
    // A file the user may not write stays as it is, though the folder would allow replacing it.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return systemFailure(errno);

    removeAbandonedTemporaries(folder);
    const FileSizeSignalIgnored fileSizeSignal;

    TemporaryFile temporary(calls);
    // Private until its mode is set; a new file gets the mode any new file gets.
    if (const int error = temporary.create(folder, exists ? 0600 : 0666))
        return systemFailure(error);
    if (exists) {
        struct stat made {};
        // Only the owner or root can give the file away; another user's file becomes the
        // saver's, as any editor's save would make it.
        if (::fstat(temporary.fd(), &made) == 0 &&
            (made.st_uid != old.st_uid || made.st_gid != old.st_gid))
            calls.fchown(temporary.fd(), old.st_uid, old.st_gid);
        if (calls.fchmod(temporary.fd(), old.st_mode & 07777) != 0)
            return systemFailure(errno);
    }
    if (const int error = temporary.writeAll(bytes))
        return systemFailure(error);
    int synced;
    do
        synced = calls.fdatasync(temporary.fd());
    while (synced != 0 && errno == EINTR);
    if (synced != 0)
        return systemFailure(errno);
    if (const int error = temporary.close())
        return systemFailure(error);
    if (calls.rename(temporary.path().constData(), target.constData()) != 0)
        return systemFailure(errno);
    temporary.release();

    // The new name lasts only once the folder is on disk too.
    const int dirFd = calls.open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd < 0)
        return systemFailure(errno);
    int error = calls.fsync(dirFd) == 0 || errno == EINVAL ? 0 : errno;
    if (calls.close(dirFd) != 0 && error == 0)
        error = errno;
    return error ? systemFailure(error) : AtomicWriteResult{};
}

} // namespace tavrik
