#include "ui/Form6.h"

// Not built yet.
namespace tavrik {
void runDeletionWindow(Form1&) {}
} // namespace tavrik
