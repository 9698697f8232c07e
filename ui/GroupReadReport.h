#pragma once
// The message boxes and status texts that tell the user how reading a group file went.

#include "storage/GroupFile.h"

#include <QString>

namespace tavrik {

class Form1;

// Shows the outcome of openGroupFile (appending false) or appendGroupFile (true) of `path`
// on `window`: its box through the window's Prompter and its status text. After an open
// that read to the end it also sets the window's currentPath; after items were read it
// selects row 0, and it empties the item view when the table was left empty.
void reportGroupRead(Form1& window, const QString& path, const GroupReadOutcome& outcome,
                     bool appending);

} // namespace tavrik
