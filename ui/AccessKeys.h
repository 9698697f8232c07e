// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Access keys of buttons that press them at once, as a click with the mouse does.

class QAbstractButton;
class QWidget;

namespace tavrik {

// Where the focus is after a button was pressed from the keyboard.
enum class AccessKeyFocus {
    Stays,    // where it was, as Qt leaves it after an access key
    OnButton, // on the button, as a mouse click leaves it
};

// Presses `button` now: its pressed, released and clicked signals come before this returns.
void pressFromKeyboard(QAbstractButton& button, AccessKeyFocus focus);

// Makes the access key of `button` press it at once. Qt's own shows the button down for
// 100 ms and clicks it only then, so a command came a frame or more after its key. A key that
// several controls share stays Qt's: it moves the focus from one to the next.
void pressOnAccessKey(QAbstractButton& button, AccessKeyFocus focus = AccessKeyFocus::Stays);

// The same for every button of `window` that exists now, leaving the focus where it is;
// buttons of other windows it owns are left alone, and one already set up keeps its focus.
void pressOnAccessKeys(QWidget& window);

} // namespace tavrik
