// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Applying the item view's fields to the selected row, and reverting them.

namespace tavrik {

struct MainContext;

void applyEdit(const MainContext& c);  // tekiyou
void revertEdit(const MainContext& c); // modosu

} // namespace tavrik
