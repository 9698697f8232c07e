#pragma once
// The group being edited: its items, the file it came from and the name the file dialogs offer.

#include "model/ItemTable.h"

#include <QString>

namespace tavrik {

class GroupDocument {
public:
    GroupDocument() = default;
    GroupDocument(const GroupDocument&) = delete;
    GroupDocument& operator=(const GroupDocument&) = delete;

    ItemTable& items() { return items_; }
    const ItemTable& items() const { return items_; }

    // The path of the group being edited; empty for a new group.
    const QString& currentPath() const { return currentPath_; }
    void setCurrentPath(const QString& path) { currentPath_ = path; }

    // The name last chosen in a file dialog, offered again by the next one.
    const QString& lastChosenName() const { return lastChosenName_; }
    void setLastChosenName(const QString& name) { lastChosenName_ = name; }

private:
    ItemTable items_;
    QString currentPath_;
    QString lastChosenName_;
};

} // namespace tavrik
