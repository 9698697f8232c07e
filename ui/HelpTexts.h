// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the help menu's informational commands.

#include <QString>

namespace tavrik {

// The status text of the group name command: the edited file's path as stored, or a note that a
// new group is being edited.
QString groupNameStatus(const QString& currentPath);

// The two help boxes' texts, lines joined with CR LF.
QString editingHelpText();
QString answeringHelpText();

} // namespace tavrik
