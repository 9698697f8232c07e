#pragma once
// Typing rules shared by the item fields of the main window and the add/insert dialog.

#include <QStringView>

namespace tavrik {

enum class ImportanceKeyAction {
    MoveOn, // Enter or "l": focus to the next control, key consumed, status untouched
    Accept, // a digit or Backspace: typed, status emptied
    Refuse, // anything else: discarded, status shows the refusal
};

// The action for a character typed into an importance field (`text` of the key event).
ImportanceKeyAction importanceKeyAction(QStringView text);

} // namespace tavrik
