// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Record and bulk edits of the group being edited.

namespace tavrik {

struct MainContext;

void swapQuestionsAndAnswers(const MainContext& c); // mkirekae
void resetAllRecords(const MainContext& c);         // allreset
void setAllImportancesToZero(const MainContext& c); // alljzero
void clearSelectedRecord(const MainContext& c);     // kuria

} // namespace tavrik
