#include "ui/FileCommands.h"

// Not built yet.
namespace tavrik {
void newGroup(Form1&) {}
void openGroup(Form1&) {}
void appendGroup(Form1&) {}
void saveGroupAs(Form1&) {}
void overwriteSave(Form1&) {}
} // namespace tavrik
