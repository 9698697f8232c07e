#pragma once
// The add and insert dialog.

namespace tavrik {

class Form1;

enum class AddInsertMode { Add, Insert };

// The Click of tuika (Add) or sounyuu (Insert) on the main window: runs the dialog modally.
void runAddInsertDialog(Form1& window, AddInsertMode mode);

} // namespace tavrik
