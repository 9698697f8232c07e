// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plain lists: the CSV and tab-separated text that spreadsheets and other flash-card programs
// read and write, in and out of a group.

#include "model/ItemTable.h"
#include "storage/AtomicFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace tavrik {

enum class ListEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Cp932 };

enum class ListImportStatus {
    Read,          // every row became an item (there may be none)
    CannotOpen,    // the system refused to open or read the file (detail holds its reason)
    TooLarge,      // more bytes than any group needs; nothing was read
    InvalidText,   // bytes that are not text in the encoding the file declares (line)
    OpenQuote,     // a quoted field that the file never closes (line where it opens)
    EmptyQuestion, // a row without a question (line)
    EmptyAnswer,   // a row without an answer (line)
    Unencodable,   // a character a group file cannot hold (line, character)
    TableFull,     // the row at line would not fit in the group
};

struct ListImportOutcome {
    ListImportStatus status = ListImportStatus::Read;
    std::vector<Item> items; // the rows as new items when Read, else none
    int line = 0;            // 1-based line of the file at fault
    QString character;       // the character a group cannot hold (Unencodable)
    QString detail;          // the system's reason (CannotOpen)
    ListEncoding encoding = ListEncoding::Utf8;
    char16_t separator = u',';
};

// Reads a list: UTF-8 (with or without a byte-order mark), UTF-16 with one, otherwise CP932;
// the separator (tab, comma or semicolon) found from the first rows; quoted fields as RFC 4180
// has them; lines starting with "#" at the top and a first row of column names skipped.
// Columns: question, answer, then optionally note and importance; further ones are ignored.
// Every row becomes an item as the add dialog makes one, with an empty record; a line break
// inside a field becomes a line feed, which a group keeps. Nothing is returned unless every row
// can be added within `room` items and saved.
ListImportOutcome parseList(QByteArrayView bytes, int room);
ListImportOutcome readListFile(const QString& path, int room);

enum class ListFormat { Csv, Tsv };

// Tab-separated for names ending in ".tsv" or ".txt" (any letter case), else CSV.
ListFormat listFormatFor(const QString& path);

// The whole group with its records: UTF-8 with a byte-order mark, a first row of column names,
// CR LF line ends, fields quoted where they hold the separator, a quote or a line break.
QByteArray formatList(const std::vector<Item>& items, ListFormat format);

struct ListWriteOutcome {
    bool written = true;
    AtomicWriteError fault = AtomicWriteError::None; // what kept it from being written
    QString reason;                                  // the system's reason (a System fault)
};

// Writes formatList to the path as a save writes a group: the old file stays whole on failure.
ListWriteOutcome writeListFile(const std::vector<Item>& items, const QString& path);

} // namespace tavrik
