#pragma once
// The file menu's commands on the main window's group.

namespace tavrik {

class Form1;

void newGroup(Form1& window);      // sinki
void openGroup(Form1& window);     // hiraku
void appendGroup(Form1& window);   // tuikayomi
void saveGroupAs(Form1& window);   // nhozon
void overwriteSave(Form1& window); // uhozon

} // namespace tavrik
