// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rules an editing window applies to items: the sameness scan, typed texts into an item, and
// where the selection goes after a deletion.

#include "model/ItemTable.h"

#include <QString>
#include <QStringView>
#include <span>

namespace tavrik {

// The first row the sameness scan stopped at, and what it shares with the typed item.
struct SameItem {
    enum Kind { None, Question, Answer, Both } kind = None;
    int row = -1;

    bool operator==(const SameItem&) const = default;
};

enum class SameScan {
    // Apply in the main window: an edited item may share its question or its answer with
    // another; only an item equal in both is refused.
    BothOnly,
    // The add dialog: the first item that shares the question or the answer is offered for
    // replacement, so the scan stops there, whichever of the two it shares.
    QuestionOrAnswer,
};

// Scans `rows` from the first, skipping `skipRow` (the edited row, which is no duplicate of
// itself). The typed texts are trimmed of spaces; letter case is ignored; the stored texts
// are compared as stored.
SameItem findSameItem(std::span<const Item> rows, const QString& question, const QString& answer,
                      SameScan scan, int skipRow = -1);

// The four texts of an item as typed into the item view or the add dialog.
struct TypedItem {
    QString question;
    QString answer;
    QString note;
    QString importance;
};

enum class TypedCleaning {
    // Apply: every tab goes, as the file reader drops them, then spaces are trimmed.
    DropTabs,
    // The add dialog keeps a tab pasted into a field and trims spaces only.
    TrimSpacesOnly,
};

// The typed field that is blank (spaces and tabs only count as blank, since such an item could
// not be saved or read back), question first.
enum class BlankField { None, Question, Answer };
BlankField firstBlankField(const TypedItem& typed);

// `item` with its question, answer, note and importance taken from `typed`, cleaned, the
// importance as the number it begins with (no leading zeros, "0" when empty); the record
// stays.
Item withTypedTexts(Item item, const TypedItem& typed, TypedCleaning cleaning);
// A new item from `typed` with an empty record.
Item newItemFromTyped(const TypedItem& typed, TypedCleaning cleaning);

// The main list's selection after `removedRows` (ascending) left the table: the selected row
// moves up by the rows removed above it, and -1 when it was removed itself (or none was).
int selectionAfterRemoval(int selected, std::span<const int> removedRows);

} // namespace tavrik
