// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Code page 932 through glibc's iconv, one call at a time: the one source of the mapping. The
// fast tables of Cp932 are built from it, and the tests hold Cp932 to it on every input.

#include "storage/Cp932.h"

#include <QByteArray>
#include <QString>

namespace tavrik {

class IconvCp932 {
public:
    enum class Sequence {
        Character,  // the bytes are exactly one character
        Incomplete, // the bytes begin a sequence that needs more
        Invalid,    // no character starts with these bytes
    };

    // False when the system has no CP932 conversion at all.
    static bool available();

    // What iconv makes of one sequence of one or two bytes; out is set for Character.
    static Sequence decodeOne(const char* bytes, int size, char16_t& out);
    // decodeOne for the 256 pairs that begin with lead, in a few calls: row[t] is the
    // character of lead, t, or 0 where the pair is not exactly one character.
    static void decodePairs(unsigned char lead, char16_t* row);
    // The bytes iconv writes for one character; false when it has none.
    static bool encodeOne(char16_t c, QByteArray& out);

    // The whole conversion under the same rules as Cp932 (look-alikes, round trip, the single
    // bytes iconv lacks), done by iconv: slow, but it never relies on a table.
    static DecodeResult decode(const QByteArray& bytes);
    static EncodeResult encode(QStringView text);
};

} // namespace tavrik
