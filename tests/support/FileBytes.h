// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file's bytes, read or written whole, for tests that compare what is on disk.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tavrik::test {

// Empty when the file cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace tavrik::test
