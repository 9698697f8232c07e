// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Typing rules shared by the item fields of the main window and the add/insert dialog.

#include <QStringView>
#include <functional>

class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QString;
class QWidget;

namespace tavrik {

enum class ImportanceKeyAction {
    MoveOn, // Enter or "l": focus to the next control, key consumed, status untouched
    Accept, // a digit or Backspace: typed, status emptied
    Refuse, // anything else: discarded, status shows the refusal
};

// The action for a character typed into an importance field (`text` of the key event).
ImportanceKeyAction importanceKeyAction(QStringView text);

enum class LimitKeyAction {
    MoveOn,  // Enter or "l" in the per-question field: focus to the whole-drill field, key consumed
    Accept,  // a digit or Backspace
    Swallow, // anything else, control characters such as Ctrl+V included
};

// The action for a character typed into a time limit field of the settings window; only the
// per-question field moves on.
LimitKeyAction limitKeyAction(QStringView text, bool perQuestionField);

// Whether a key press types a character (what the field rules look at): keys that move,
// delete or carry Alt/Meta (menu and access keys) do not.
bool typesCharacter(const QKeyEvent& key);
bool isEnter(const QKeyEvent& key);

// Where a window shows its status text.
using StatusSink = std::function<void(const QString&)>;

// A key press in an importance field, through importanceKeyAction: a MoveOn gives `next`
// the focus. True when the key is consumed.
bool importanceKeyPress(const QKeyEvent& key, QWidget& next, const StatusSink& showStatus);

// Text an input method commits into the importance field `field`: each character goes
// through the same rule as a typed key, up to the first MoveOn, and only the accepted ones
// reach the field. True when the event is consumed (a filtered copy was passed on instead).
bool importanceInput(QInputMethodEvent& event, QWidget& field, QWidget& next,
                     const StatusSink& showStatus);

// A focus-in on an item field: a move into the field selects all its text, so typing replaces
// it. Focus coming back from a context menu (before its paste) or from another window is no
// such move and keeps the caret.
void selectAllOnFocusIn(QLineEdit& field, const QFocusEvent& event);

} // namespace tavrik
