#pragma once
// The file menu's commands on the group being edited.

namespace tavrik {

struct MainContext;

void newGroup(const MainContext& c);      // sinki
void openGroup(const MainContext& c);     // hiraku
void appendGroup(const MainContext& c);   // tuikayomi
void saveGroupAs(const MainContext& c);   // nhozon
void overwriteSave(const MainContext& c); // uhozon

} // namespace tavrik
