#pragma once
// The system ending the program (SIGTERM, the desktop session ending).

namespace tavrik {

class Form1;

// Closes the main window as the system's close: no question, options stored. When a
// close is already under way with its question open (a window ignores a second close
// meanwhile), the question is answered No and the system's close follows at once.
void closeForSystem(Form1& window);

} // namespace tavrik
