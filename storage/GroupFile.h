// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing group files: three header lines, then six lines per item, CP932, CR LF.

#include "model/ItemTable.h"
#include "storage/AtomicFile.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace tavrik {

enum class GroupReadStatus {
    Read,        // read to the end; items > 0
    Empty,       // read to the end; the file held no items (or, appending, added none)
    NotTxt,      // the name does not end in ".txt" (any letter case)
    Missing,     // no file at the path (a directory does not count)
    FormatError, // a bad "Q:" / "A:" line or a non-empty separator line
    ReadError,   // cannot open, bad numbers line, count overflow, invalid bytes, table full
};

// What stopped a read, for ReadError.
enum class GroupReadError {
    None,
    CannotOpen,    // the system refused to open or read the file (detail holds its reason)
    InvalidBytes,  // bytes that are not CP932
    NumbersLine,   // a numbers line with fewer than two commas
    CountOverflow, // a count outside -32,768..32,767
    TableFull,     // the item would not fit within 32,767
    TooLarge,      // more bytes than any group needs (MaxGroupFileBytes); nothing was read
};

// Far beyond what 32,767 items need; a larger file is refused before it is read, so that a
// stray huge file neither stalls the program nor exhausts its memory.
inline constexpr qint64 MaxGroupFileBytes = qint64(128) * 1024 * 1024;

struct GroupReadOutcome {
    GroupReadStatus status = GroupReadStatus::Read;
    int itemsRead = 0; // items added to the table (0 on any failure: nothing was added)
    int line = 0;      // 1-based line of the file where a format or read error stopped it
    GroupReadError readError = GroupReadError::None;
    QString detail; // the system's reason when the file could not be opened or read
};

// Replaces the table's items by the file's. On success (Read or Empty) the caller sets
// currentPath. NotTxt and Missing leave the table as it was; a format or read error leaves it
// empty, never holding part of the file.
GroupReadOutcome openGroupFile(ItemTable& table, const QString& path);

// openGroupFile in its two halves, so the reading can be done on another thread while the
// windows are built. readWholeGroup touches no table and nothing shared: any thread may call
// it. takeWholeGroup then does to the table what openGroupFile would have done.
struct WholeGroup {
    GroupReadOutcome outcome;
    std::vector<Item> items; // the file's items when the outcome is Read, else none
};
WholeGroup readWholeGroup(const QString& path);
GroupReadOutcome takeWholeGroup(ItemTable& table, WholeGroup group);

// Adds the file's items after the table's. On any failure the table is left as it was.
GroupReadOutcome appendGroupFile(ItemTable& table, const QString& path);

enum class GroupWriteStatus {
    Written,
    Unencodable, // a character CP932 or a line cannot hold (a carriage return); nothing changed
    EmptyField,  // a question or answer that would read back empty; nothing on disk changed
    IoError,     // the system refused; the old file is untouched (reason)
    Unconfirmed, // the new file is complete in its place, but the system could not confirm
                 // that it reached the disk (reason)
};

struct GroupWriteOutcome {
    GroupWriteStatus status = GroupWriteStatus::Written;
    int itemNumber = 0;               // 1-based item at fault (Unencodable, EmptyField)
    Column column = Column::Question; // its column (Unencodable, EmptyField)
    QString character;                // the character that cannot be written (Unencodable)
    // IoError: what kept the file from being written; the reason is the system's (System,
    // Unconfirmed). The window words the others.
    AtomicWriteError fault = AtomicWriteError::None;
    QString reason; // the system's reason (IoError with a System fault, Unconfirmed)
};

GroupWriteOutcome writeGroupFile(const ItemTable& table, const QString& path);

// The bytes writeGroupFile would write, or (outcome not Written) why it would refuse.
struct GroupEncoding {
    GroupWriteOutcome outcome;
    QByteArray bytes;
};
GroupEncoding encodeGroupFile(const std::vector<Item>& items);

// The ".txt" rule and the existence rule, shared with the file commands.
bool hasGroupFileName(const QString& path);
bool groupFileExists(const QString& path);

} // namespace tavrik
