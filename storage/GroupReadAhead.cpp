// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/GroupReadAhead.h"

#include <system_error>

namespace tavrik {

GroupReadAhead::~GroupReadAhead() {
    if (group_.valid())
        group_.wait();
}

void GroupReadAhead::start(const QString& path) {
    if (path.isEmpty() || group_.valid())
        return;
    try {
        auto wanted = std::make_shared<std::atomic<bool>>(true);
        group_ = std::async(std::launch::async, [read = read_, path, wanted] {
            WholeGroup group = read(path);
            // Not wanted after all: free it here, not on the thread that gave it up.
            if (!wanted->load())
                return WholeGroup{};
            return group;
        });
        wanted_ = std::move(wanted);
        path_ = path;
    } catch (const std::system_error&) {
        // No thread to be had: open() reads the file itself, as it would without this.
    }
}

GroupReadOutcome GroupReadAhead::open(ItemTable& table, const QString& path) {
    if (path_.isEmpty() || path != path_) {
        // The read ahead is left to end on its own: giving up its future here would wait for
        // it (a future of std::async waits in its destructor), and the destructor waits anyway.
        if (wanted_)
            wanted_->store(false);
        path_.clear();
        return openGroupFile(table, path);
    }
    path_.clear();
    return takeWholeGroup(table, group_.get());
}

} // namespace tavrik
