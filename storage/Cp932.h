// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Strict conversion between text and code page 932 bytes, by tables built from glibc's iconv
// ("CP932") the first time they are needed.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <utility>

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

    // Encodes text into out, which must have room for two bytes a unit, and returns the bytes
    // written; -1 when a character cannot be held, with errorIndex set to where it stands (the
    // bytes before it are written). Lets a writer encode piece by piece into one buffer.
    static qsizetype encodeInto(QStringView text, char* out, qsizetype& errorIndex);
    // The character at index: one unit, or two for a surrogate pair.
    static QString characterAt(QStringView text, qsizetype index);

    // Decodes size bytes into out, which must have room for size units, and returns the units
    // written. errorOffset becomes the offset of the first invalid sequence (the units before it
    // are written), or -1.
    static qsizetype decodeInto(const char* bytes, qsizetype size, char16_t* out,
                                qsizetype& errorOffset);

    // The encoding table, fetched once for many short texts (the fields of a group).
    class Encoder {
    public:
        Encoder();
        // As encodeInto.
        qsizetype encode(QStringView text, char* out, qsizetype& errorIndex) const {
            const char16_t* units = text.utf16();
            const qsizetype n = text.size();
            auto* const start = reinterpret_cast<unsigned char*>(out);
            unsigned char* o = start;
            for (qsizetype i = 0; i < n; ++i) {
                const std::uint16_t b = bytes_[units[i]];
                if (b < 0x100) {
                    *o++ = static_cast<unsigned char>(b);
                } else if (b != NoBytes) {
                    o[0] = static_cast<unsigned char>(b >> 8);
                    o[1] = static_cast<unsigned char>(b);
                    o += 2;
                } else {
                    errorIndex = i;
                    return -1;
                }
            }
            errorIndex = -1;
            return o - start;
        }

        // A unit's entry: a single byte (below 0x100), lead << 8 | trail, or NoBytes.
        static constexpr std::uint16_t NoBytes = 0xFFFF;

    private:
        const std::uint16_t* bytes_;
    };

    struct Run {
        qsizetype units = 0;    // units written to out
        qsizetype consumed = 0; // bytes read: to the end or to the invalid sequence
        bool ok = true;         // false when an invalid sequence stopped it
    };

    // The decoding tables, fetched once for many short runs (the lines of a file).
    class Decoder {
    public:
        Decoder();
        // Decodes like decodeInto: to the end or to the first invalid sequence.
        Run decode(const char* bytes, qsizetype size, char16_t* out) const {
            bool tab = false;
            return run<false>(bytes, size, out, tab);
        }
        // The same, stopping before the first CR byte (run.consumed is then its offset) and
        // telling whether a tab was decoded: a file's lines are split and decoded in one pass.
        // A CR is never part of a two-byte character.
        Run decodeLine(const char* bytes, qsizetype size, char16_t* out, bool& sawTab) const {
            return run<true>(bytes, size, out, sawTab);
        }

        // A first byte's entry: a character (below LeadFlag); LeadFlag with the offset of the
        // byte's row of 256 second bytes (0 in a row: no character); or NoCharacter.
        static constexpr std::uint32_t LeadFlag = 0x10000;
        static constexpr std::uint32_t NoCharacter = 0x20000;

    private:
        template <bool ToLineEnd>
        Run run(const char* bytes, qsizetype size, char16_t* out, bool& sawTab) const {
            const auto* const in = reinterpret_cast<const unsigned char*>(bytes);
            char16_t* o = out;
            qsizetype i = 0;
            Run run;
            while (i < size) {
                std::uint32_t e = first_[in[i]];
                if (e < LeadFlag) {
                    if constexpr (ToLineEnd) {
                        if (in[i] < 0x20) { // rare: only these two matter here
                            if (in[i] == '\r')
                                break;
                            sawTab |= in[i] == '\t';
                        }
                    }
                    *o++ = char16_t(e);
                    ++i;
                    continue;
                }
                // Japanese text is mostly runs of two-byte characters: stay in the run.
                while (e & LeadFlag) {
                    const char16_t c = i + 1 < size ? rows_[(e & 0xFFFF) + in[i + 1]] : 0;
                    if (c == 0) {
                        run.ok = false;
                        break;
                    }
                    *o++ = c;
                    i += 2;
                    if (i == size)
                        break;
                    e = first_[in[i]];
                }
                if (!run.ok || i == size)
                    break;
                if (e >= LeadFlag) {
                    run.ok = false; // no character starts with this byte
                    break;
                }
            }
            run.units = o - out;
            run.consumed = i;
            return run;
        }

        const std::uint32_t* first_;
        const char16_t* rows_;
    };

    // Windows maps five single bytes that glibc does not; a group made there may hold them.
    // They are read as these characters and written back as the same bytes.
    static constexpr std::array<std::pair<unsigned char, char16_t>, 5> ExtraSingleBytes{{
        {0x80, u'\u0080'},
        {0xA0, u'\uF8F0'},
        {0xFD, u'\uF8F1'},
        {0xFE, u'\uF8F2'},
        {0xFF, u'\uF8F3'},
    }};

    // Characters written as a look-alike on purpose: the first seven are what iconv makes of
    // them anyway (an input method's wave dash must not block a save); yen and overline would
    // otherwise become the backslash and tilde bytes, so they take their full-width forms.
    static constexpr std::array<std::pair<char16_t, char16_t>, 9> LookAlikes{{
        {u'\u00A2', u'\uFFE0'},
        {u'\u00A3', u'\uFFE1'},
        {u'\u00A5', u'\uFFE5'},
        {u'\u00AC', u'\uFFE2'},
        {u'\u2014', u'\u2015'},
        {u'\u2016', u'\u2225'},
        {u'\u203E', u'\uFFE3'},
        {u'\u2212', u'\uFF0D'},
        {u'\u301C', u'\uFF5E'},
    }};
};

} // namespace tavrik
