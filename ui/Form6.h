#pragma once
// The deletion window.

namespace tavrik {

class Form1;

// The Click of sakujyo on the main window: the editor's use of the window.
void runDeletionWindow(Form1& window);

} // namespace tavrik
