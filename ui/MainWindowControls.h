#pragma once
// Reaching the main window's named controls from the commands that act on them.

#include "ui/Form1.h"

#include <QString>

namespace tavrik {

template <class T> T* mainControl(Form1& window, const QString& name) {
    return window.findChild<T*>(name);
}

// Moves the focus to the named control (List1 is the item list).
void focusMainControl(Form1& window, const QString& name);

} // namespace tavrik
