#pragma once
// Strict conversion between text and code page 932 bytes (glibc iconv, "CP932").

#include <QByteArray>
#include <QString>
#include <optional>

namespace tavrik {

struct DecodeResult {
    QString text; // on failure: the text before the invalid sequence
    bool ok = true;
    qsizetype errorOffset = -1; // byte offset of the first invalid sequence
};

struct EncodeResult {
    QByteArray bytes;
    bool ok = true;
    qsizetype errorIndex = -1; // index (UTF-16 units) of the first character that cannot be held
    QString badCharacter;      // that character (one or two UTF-16 units)
};

// Writing allows nine look-alikes: U+301C, U+2212, U+2016, U+00A2, U+00A3, U+00AC and U+2014 go
// out as the bytes iconv gives them (read back as U+FF5E, U+FF0D, U+2225, U+FFE0, U+FFE1, U+FFE2,
// U+2015); U+00A5 and U+203E as full-width U+FFE5 and U+FFE3. Any other character whose bytes
// would not read back as itself is refused.
class Cp932 {
public:
    static DecodeResult decode(const QByteArray& bytes);
    static EncodeResult encode(QStringView text);
};

} // namespace tavrik
