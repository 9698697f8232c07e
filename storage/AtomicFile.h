#pragma once
// Replacing a file's contents so that a failure or a kill at any moment leaves either the old
// file byte for byte or the new one complete.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace tavrik {

// The system calls a replacement makes, in one table so that tests can make any of them fail.
struct FileCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    int (*fdatasync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*fsync)(int fd);
    int (*unlink)(const char* path);
};

const FileCalls& systemFileCalls();

// The table writeAtomically uses: the system's unless a test put another in place.
const FileCalls& fileCalls();
// nullptr puts the system's calls back.
void setFileCalls(const FileCalls* calls);

enum class AtomicWriteError {
    None,
    NotRegularFile, // the path names a directory, a pipe or a device, which a file would replace
    System,         // a call failed; systemError holds its errno
};

struct AtomicWriteResult {
    AtomicWriteError error = AtomicWriteError::None;
    int systemError = 0;
    bool ok() const { return error == AtomicWriteError::None; }
    // The system's own words for systemError.
    QString systemReason() const;
};

// Makes `bytes` the contents of the file at `path`. The bytes go to a temporary file beside
// the target (beside a link's final target, so the link stays), which is synced and renamed
// over it; an existing file's owner and mode carry over. Any failure before the rename leaves the
// old file byte for byte; one after it (syncing the folder) leaves the new file complete, and is
// still reported, since the new name may not last a crash. Temporary files that earlier saves
// into the same folder left behind when killed are removed first.
AtomicWriteResult writeAtomically(const QString& path, const QByteArray& bytes);

// Every temporary file of ours begins with this, so that a later save can find what a kill left.
inline constexpr char TemporaryFilePrefix[] = ".tavrik-save-";

} // namespace tavrik
