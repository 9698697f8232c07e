#include "ui/RecordCommands.h"

// Not built yet.
namespace tavrik {
void swapQuestionsAndAnswers(Form1&) {}
void resetAllRecords(Form1&) {}
void setAllImportancesToZero(Form1&) {}
void clearSelectedRecord(Form1&) {}
} // namespace tavrik
