#pragma once
// Strict conversion between text and code page 932 bytes (glibc iconv, "CP932").

#include <QByteArray>
#include <QString>
#include <optional>

namespace tavrik {

struct DecodeResult {
    QString text;
    bool ok = true;
    qsizetype errorOffset = -1; // byte offset of the first invalid sequence
};

struct EncodeResult {
    QByteArray bytes;
    bool ok = true;
    qsizetype errorIndex = -1; // index (UTF-16 units) of the first character that cannot be held
    QString badCharacter;      // that character (one or two UTF-16 units)
};

class Cp932 {
public:
    static DecodeResult decode(const QByteArray& bytes);
    static EncodeResult encode(QStringView text);
};

} // namespace tavrik
