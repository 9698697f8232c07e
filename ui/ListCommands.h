#pragma once
// Keys of the main list: Delete, Ctrl+Up, Ctrl+Down.

class QKeyEvent;

namespace tavrik {

class Form1;

// Handles a key pressed in List1; true when it was consumed.
bool handleListKey(Form1& window, QKeyEvent& event);

} // namespace tavrik
