// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file menu's commands on the group being edited.

namespace tavrik {

struct MainContext;

void newGroup(const MainContext& c);    // sinki
void openGroup(const MainContext& c);   // hiraku
void appendGroup(const MainContext& c); // tuikayomi
// A CSV or tab-separated list appended as items; the group's file stays what it was.
void importList(const MainContext& c); // importList
// The group as a CSV or tab-separated list; the group's file stays what it was.
void exportList(const MainContext& c);    // exportList
void saveGroupAs(const MainContext& c);   // nhozon
void overwriteSave(const MainContext& c); // uhozon

} // namespace tavrik
