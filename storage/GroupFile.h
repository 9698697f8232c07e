#pragma once
// Reading and writing group files: three header lines, then six lines per item, CP932, CR LF.

#include "model/ItemTable.h"

#include <QString>

namespace tavrik {

enum class GroupReadStatus {
    Read,         // read to the end; items > 0
    Empty,        // read to the end; the file held no items (or, appending, added none)
    NotTxt,       // the name does not end in ".txt" (any letter case)
    Missing,      // no file at the path (a directory does not count)
    FormatError,  // a bad "Q:" / "A:" line or a non-empty separator line
    ReadError,    // cannot open, bad numbers line, count overflow, invalid bytes, table full
};

struct GroupReadOutcome {
    GroupReadStatus status = GroupReadStatus::Read;
    int itemsRead = 0;  // items added to the table
    int line = 0;       // 1-based line of a format or read error
    QString detail;     // what went wrong, for a read error (not shown by the Part's boxes)
};

// Replaces the table's items by the file's. On success (Read or Empty) the caller sets
// currentPath; on any failure the table is left empty.
GroupReadOutcome openGroupFile(ItemTable& table, const QString& path);

// Adds the file's items after the table's. On any failure the table is left as it was.
GroupReadOutcome appendGroupFile(ItemTable& table, const QString& path);

enum class GroupWriteStatus {
    Written,
    Unencodable,  // a character CP932 cannot hold; nothing on disk changed
    IoError,      // the system refused; the old file is untouched
};

struct GroupWriteOutcome {
    GroupWriteStatus status = GroupWriteStatus::Written;
    int itemNumber = 0;  // 1-based item holding the character (Unencodable)
    QString character;   // that character (Unencodable)
    QString reason;      // the system's reason (IoError)
};

GroupWriteOutcome writeGroupFile(const ItemTable& table, const QString& path);

// The ".txt" rule and the existence rule, shared with the file commands.
bool hasGroupFileName(const QString& path);
bool groupFileExists(const QString& path);

} // namespace tavrik
