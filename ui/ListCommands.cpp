#include "ui/ListCommands.h"

// Not built yet.
namespace tavrik {
bool handleListKey(Form1&, QKeyEvent&) {
    return false;
}
} // namespace tavrik
