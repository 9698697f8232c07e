// SPDX-License-Identifier: GPL-3.0-or-later
// The group file reader on the open path: any bytes as a group file.

#include "FuzzSupport.h"
#include "storage/Cp932.h"
#include "storage/IconvCp932.h"

using namespace tavrik;
using namespace tavrik::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = scratchFile(QStringLiteral("input.txt"));
    writeBytes(path, reinterpret_cast<const char*>(data), size);

    ItemTable table;
    table.append(Item::withEmptyRecord(QStringLiteral("前"), QStringLiteral("前"), {}, {}));
    const GroupReadOutcome o = openGroupFile(table, path);
    FUZZ_CHECK(table.count() <= ItemTable::MaxItems);
    switch (o.status) {
    case GroupReadStatus::Read:
    case GroupReadStatus::Empty:
        FUZZ_CHECK(o.itemsRead == table.count());
        FUZZ_CHECK((o.status == GroupReadStatus::Empty) == table.isEmpty());
        checkWriteAndReread(table);
        break;
    case GroupReadStatus::FormatError:
    case GroupReadStatus::ReadError:
        FUZZ_CHECK(table.isEmpty());
        FUZZ_CHECK(o.itemsRead == 0);
        FUZZ_CHECK(o.line > 0 || o.readError == GroupReadError::CannotOpen ||
                   o.readError == GroupReadError::TooLarge);
        break;
    case GroupReadStatus::NotTxt:
    case GroupReadStatus::Missing:
        FUZZ_CHECK(false); // the file is there and named ".txt"
    }

    // The reader decodes by its tables: they must say what iconv says about these bytes.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DecodeResult fast = Cp932::decode(bytes);
    const DecodeResult slow = IconvCp932::decode(bytes);
    FUZZ_CHECK(fast.ok == slow.ok && fast.errorOffset == slow.errorOffset &&
               fast.text == slow.text);
    // Every line after the three header lines is decoded before the reading ends, so bytes
    // there that are not CP932 never read; the header lines may hold anything. A line ends at
    // a CR, with the LF of a CR LF.
    qsizetype bodyStart = 0;
    for (int line = 0; line < 3 && bodyStart < bytes.size(); ++line) {
        const qsizetype cr = bytes.indexOf('\r', bodyStart);
        bodyStart = cr < 0 ? bytes.size() : cr + 1;
        if (cr >= 0 && bodyStart < bytes.size() && bytes[bodyStart] == '\n')
            ++bodyStart;
    }
    FUZZ_CHECK(Cp932::decode(bytes.mid(bodyStart)).ok ||
               (o.status != GroupReadStatus::Read && o.status != GroupReadStatus::Empty));
    return 0;
}
