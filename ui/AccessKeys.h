#pragma once
// Access keys of buttons that act as a click with the mouse does.

class QAbstractButton;

namespace tavrik {

// Makes the access key of `button` give it the focus before it is pressed, as a mouse click
// does, so that where its command leaves the focus alone the focus is on the button (Qt's own
// access key presses it and leaves the focus where it was).
void focusOnAccessKey(QAbstractButton& button);

} // namespace tavrik
