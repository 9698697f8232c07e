#pragma once
// The start-up group, read on a thread of its own while the windows are being built.

#include "storage/GroupFile.h"

#include <QString>
#include <future>

namespace tavrik {

class GroupReadAhead {
public:
    GroupReadAhead() = default;
    // Waits for a read still running: it holds nothing the program needs after this.
    ~GroupReadAhead();
    GroupReadAhead(const GroupReadAhead&) = delete;
    GroupReadAhead& operator=(const GroupReadAhead&) = delete;

    // Starts reading `path` (nothing for an empty path). When no thread can be started the
    // file is simply read later, by open().
    void start(const QString& path);

    // What openGroupFile(table, path) does, with the read started ahead when it was of this
    // very path; any other path is read now. A read ahead is used once.
    GroupReadOutcome open(ItemTable& table, const QString& path);

private:
    QString path_;
    std::future<WholeGroup> read_;
};

} // namespace tavrik
