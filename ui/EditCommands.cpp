#include "ui/EditCommands.h"

// Not built yet.
namespace tavrik {
void applyEdit(Form1&) {}
void revertEdit(Form1&) {}
} // namespace tavrik
