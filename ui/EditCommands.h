#pragma once
// Applying the item view's fields to the selected row, and reverting them.

namespace tavrik {

class Form1;

void applyEdit(Form1& window);  // tekiyou
void revertEdit(Form1& window); // modosu

} // namespace tavrik
