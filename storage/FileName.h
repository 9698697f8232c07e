// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names as the system holds them, which is bytes. A name in valid UTF-8 reads as its text;
// each byte that is not part of valid UTF-8 stands as the lone surrogate U+DC80..U+DCFF, so any
// name goes from bytes to text and back unchanged. (QFile::decodeName makes U+FFFD of such a
// byte, after which the file can no longer be found.)

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tavrik {

QString fileNameFromBytes(QByteArrayView bytes);
// A lone surrogate that no name decodes to is written as U+FFFD. A name holding U+0000 names no
// file: it gives no bytes at all (the system would cut it short there).
QByteArray fileNameBytes(QStringView name);

} // namespace tavrik
