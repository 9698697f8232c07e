// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys of the main list: Delete, Ctrl+Up, Ctrl+Down.

class QKeyEvent;

namespace tavrik {

struct MainContext;

// Handles a key pressed in List1; true when it was consumed.
bool handleListKey(const MainContext& c, QKeyEvent& event);

} // namespace tavrik
