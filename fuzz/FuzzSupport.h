// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzz targets share: checks that hold in any build, a scratch folder, and the group
// checks every accepted read must pass.

#include "model/ItemTable.h"
#include "storage/GroupFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace tavrik::fuzz {

// An invariant: when it does not hold, the input that broke it is a finding.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// In memory where the system has it: every accepted input is saved twice, and a save syncs.
inline const QTemporaryDir& scratch() {
    static const QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                       ? QStringLiteral("/dev/shm/tavrik-fuzz-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/tavrik-fuzz-XXXXXX"));
    FUZZ_CHECK(dir.isValid());
    return dir;
}

inline QString scratchFile(const QString& name) {
    return scratch().filePath(name);
}

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

inline void writeBytes(const QString& path, const char* data, size_t size) {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(data, qint64(size)) == qint64(size));
}

// A group that was read is saved, read back to the same items, and saved again to the same bytes.
inline void checkWriteAndReread(const ItemTable& table) {
    const QString first = scratchFile(QStringLiteral("first.txt"));
    const QString second = scratchFile(QStringLiteral("second.txt"));
    FUZZ_CHECK(writeGroupFile(table, first).status == GroupWriteStatus::Written);
    ItemTable back;
    const GroupReadOutcome o = openGroupFile(back, first);
    FUZZ_CHECK(o.status == (table.isEmpty() ? GroupReadStatus::Empty : GroupReadStatus::Read));
    FUZZ_CHECK(back.items() == table.items());
    FUZZ_CHECK(writeGroupFile(back, second).status == GroupWriteStatus::Written);
    FUZZ_CHECK(readBytes(second) == readBytes(first));
}

} // namespace tavrik::fuzz
