// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The copy of unsaved work kept beside the group file: the group in the group file format,
// with the path of the group it belongs to in its third header line, which readers skip.

#include "model/ItemTable.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace tavrik {

// $XDG_STATE_HOME/tavrik when that names an absolute folder, else ~/.local/state/tavrik.
QString recoveryFolder();

// The copy's path inside `folder`.
QString recoveryCopyPath(const QString& folder);

// The copy's bytes, or nullopt when the group cannot be written as a group file (a character
// Shift_JIS cannot hold, an empty question), as a save would refuse it.
std::optional<QByteArray> recoveryCopyBytes(const std::vector<Item>& items,
                                            const QString& groupPath);

// Makes `bytes` the copy in `folder` (created 0700 where missing); an empty text on success,
// else the system's reason.
QString writeRecoveryCopy(const QString& folder, const QByteArray& bytes);

// Removes the copy; a copy that is not there counts as removed. Empty text or the reason.
QString removeRecoveryCopy(const QString& folder);

enum class RecoveryCopyState {
    None,       // no copy
    Found,      // a copy that reads back whole
    Unreadable, // something is there that is not a copy that reads back
};

struct FoundRecoveryCopy {
    RecoveryCopyState state = RecoveryCopyState::None;
    QString groupPath; // the group it belongs to; empty for a group never saved
    std::vector<Item> items;
    QDateTime written; // when the copy was last written
};

FoundRecoveryCopy findRecoveryCopy(const QString& folder);

// Renames an unreadable copy so that it is neither offered again nor lost. The new path, or
// nullopt (with the reason in `reason`) when it cannot be renamed.
std::optional<QString> setRecoveryCopyAside(const QString& folder, QString* reason);

} // namespace tavrik
