#pragma once
// Record and bulk edits of the main window's group.

namespace tavrik {

class Form1;

void swapQuestionsAndAnswers(Form1& window); // mkirekae
void resetAllRecords(Form1& window);         // allreset
void setAllImportancesToZero(Form1& window); // alljzero
void clearSelectedRecord(Form1& window);     // kuria

} // namespace tavrik
