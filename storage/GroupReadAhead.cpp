#include "storage/GroupReadAhead.h"

#include <system_error>

namespace tavrik {

GroupReadAhead::~GroupReadAhead() {
    if (read_.valid())
        read_.wait();
}

void GroupReadAhead::start(const QString& path) {
    if (path.isEmpty() || read_.valid())
        return;
    try {
        read_ = std::async(std::launch::async, [path] { return readWholeGroup(path); });
        path_ = path;
    } catch (const std::system_error&) {
        // No thread to be had: open() reads the file itself, as it would without this.
    }
}

GroupReadOutcome GroupReadAhead::open(ItemTable& table, const QString& path) {
    if (read_.valid() && path != path_)
        read_ = {}; // not needed after all: let it end, and free what it read
    if (!read_.valid())
        return openGroupFile(table, path);
    path_.clear();
    return takeWholeGroup(table, read_.get());
}

} // namespace tavrik
