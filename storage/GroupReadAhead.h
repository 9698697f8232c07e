// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up group, read on a thread of its own while the windows are being built.

#include "storage/GroupFile.h"

#include <QString>
#include <atomic>
#include <future>
#include <memory>

namespace tavrik {

class GroupReadAhead {
public:
    using Reader = WholeGroup (*)(const QString& path);

    // `read` does the reading on the other thread (tests put a slow one in its place).
    explicit GroupReadAhead(Reader read = readWholeGroup) : read_(read) {}
    // Waits for a read still running: it holds nothing the program needs after this.
    ~GroupReadAhead();
    GroupReadAhead(const GroupReadAhead&) = delete;
    GroupReadAhead& operator=(const GroupReadAhead&) = delete;

    // Starts reading `path` (nothing for an empty path, nor after a first start). When no
    // thread can be started the file is simply read later, by open().
    void start(const QString& path);

    // What openGroupFile(table, path) does, with the read started ahead when it was of this
    // very path; any other path is read now, without waiting for the read ahead, which then
    // drops what it read. A read ahead is used once.
    GroupReadOutcome open(ItemTable& table, const QString& path);

private:
    Reader read_;
    QString path_; // the file read ahead, while its read may still be taken
    std::shared_ptr<std::atomic<bool>> wanted_;
    std::future<WholeGroup> group_;
};

} // namespace tavrik
