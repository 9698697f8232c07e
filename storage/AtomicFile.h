// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing a file's contents so that a failure or a kill at any moment leaves either the old
// file byte for byte or the new one complete.

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

namespace tavrik {

// The system calls a replacement makes, in one table so that tests can make any of them fail.
struct FileCalls {
    int (*lstat)(const char* path, struct stat* st);
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    int (*fdatasync)(int fd);
    int (*close)(int fd);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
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
    ForeignLink,    // a link that another user put in a folder all may write to (such as /tmp):
                    // not followed, as the system itself would not open it
    System,         // a call failed; systemError holds its errno, and the old file is untouched
    NotConfirmed,   // the new file is complete in its place, but syncing its folder failed
                    // (systemError): the new name may not last a crash of the system
};

struct AtomicWriteResult {
    AtomicWriteError error = AtomicWriteError::None;
    int systemError = 0;
    // The new contents are in place and on disk.
    bool ok() const { return error == AtomicWriteError::None; }
    // The new contents are in place, whether or not the system confirmed they reached the disk.
    bool replaced() const { return ok() || error == AtomicWriteError::NotConfirmed; }
    // The system's own words for systemError.
    QString systemReason() const;
};

// Makes `bytes` the contents of the file at `path`, for any file, not only groups. The bytes go
// to a new file in the target's folder (beside a link's final target, so the link stays), made
// without a name where the file system allows it and named only once complete and synced, then
// renamed over the target; an existing file's owner and mode carry over. Any failure before the
// rename leaves the old file byte for byte; one after it (syncing the folder) leaves the new file
// complete and is reported as NotConfirmed. A kill leaves at most a named temporary file (only
// between its naming and the rename, or anywhere in a save on a file system without unnamed
// files), which a later save into the same folder, or the next open of a group there
// (removeSaveLeftoversBeside), removes once it is provably abandoned.
AtomicWriteResult writeAtomically(const QString& path, const QByteArray& bytes);

// Removes, beside the file at `path` (its links followed as a save follows them), what saves
// killed there left behind: our temporary files that are provably abandoned, as a save into that
// folder does before it begins. A group just opened calls it, so that a kill during a save leaves
// nothing once the group is opened again. Best effort and silent.
void removeSaveLeftoversBeside(const QString& path);

// Every temporary file of ours begins with this, followed by the saving process's id, '-' and a
// number, so that a later save can find what a kill left.
inline constexpr char TemporaryFilePrefix[] = ".tavrik-save-";

} // namespace tavrik
