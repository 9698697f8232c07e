#include "ui/Form5.h"

// Not built yet.
namespace tavrik {
void runAddInsertDialog(Form1&, AddInsertMode) {}
} // namespace tavrik
