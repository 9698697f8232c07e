// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message boxes and status texts that tell the user how reading a group file went.

#include "storage/GroupFile.h"

#include <QString>

namespace tavrik {

struct MainContext;

// Shows the outcome of openGroupFile (appending false) or appendGroupFile (true) of `path`
// on the main view: its box through the Prompter and its status text. After an open that
// read to the end it also sets the document's currentPath; after items were read it selects
// row 0, and it empties the item view when the table was left empty.
void reportGroupRead(const MainContext& c, const QString& path, const GroupReadOutcome& outcome,
                     bool appending);

} // namespace tavrik
