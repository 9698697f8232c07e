// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The group being edited: its items, the file it came from and the name the file dialogs offer.

#include "model/ItemTable.h"

#include <QString>

namespace tavrik {

// Follows what happens to the group beyond its rows (those the item table announces itself).
class GroupWatcher {
public:
    virtual ~GroupWatcher() = default;
    // The group in memory holds nothing that memory alone has: it was just saved, or the user
    // let it go (a new group, another group opened, the program left).
    virtual void workSettled() = 0;
    virtual void currentPathChanged() = 0;
};

class GroupDocument {
public:
    GroupDocument() = default;
    GroupDocument(const GroupDocument&) = delete;
    GroupDocument& operator=(const GroupDocument&) = delete;

    ItemTable& items() { return items_; }
    const ItemTable& items() const { return items_; }

    // The path of the group being edited; empty for a new group.
    const QString& currentPath() const { return currentPath_; }
    void setCurrentPath(const QString& path) {
        const bool changed = path != currentPath_;
        currentPath_ = path;
        if (changed && watcher_)
            watcher_->currentPathChanged();
    }

    // At most one watcher; nullptr for none.
    void setWatcher(GroupWatcher* watcher) { watcher_ = watcher; }
    // Tells the watcher that the work in memory is settled (see GroupWatcher).
    void markWorkSettled() {
        if (watcher_)
            watcher_->workSettled();
    }

    // The name last chosen in a file dialog, offered again by the next one.
    const QString& lastChosenName() const { return lastChosenName_; }
    void setLastChosenName(const QString& name) { lastChosenName_ = name; }

private:
    ItemTable items_;
    QString currentPath_;
    QString lastChosenName_;
    GroupWatcher* watcher_ = nullptr;
};

} // namespace tavrik
