// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/Cp932.h"

#include "storage/IconvCp932.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tavrik {

namespace {

constexpr std::uint32_t LeadFlag = Cp932::Decoder::LeadFlag;
constexpr std::uint32_t NoCharacter = Cp932::Decoder::NoCharacter;

// The decoding tables, asked of iconv once: every single byte, and every pair after the bytes
// that iconv reports as the start of a longer sequence.
struct DecodeTables {
    DecodeTables() {
        for (int b = 0; b < 256; ++b) {
            const char one[1] = {char(b)};
            char16_t c = 0;
            switch (IconvCp932::decodeOne(one, 1, c)) {
            case IconvCp932::Sequence::Character:
                first[size_t(b)] = c;
                break;
            case IconvCp932::Sequence::Incomplete:
                first[size_t(b)] = LeadFlag | std::uint32_t(rows.size());
                rows.resize(rows.size() + 256, 0);
                // No pair decodes to U+0000, so 0 can stand for "none".
                IconvCp932::decodePairs(uchar(b), rows.data() + rows.size() - 256);
                break;
            case IconvCp932::Sequence::Invalid:
                first[size_t(b)] = NoCharacter;
                break;
            }
        }
        // Only where iconv has no character of its own.
        for (const auto& [byte, c] : Cp932::ExtraSingleBytes)
            if (first[byte] == NoCharacter)
                first[byte] = c;
    }
    std::array<std::uint32_t, 256> first{};
    std::vector<char16_t> rows; // 256 entries per lead byte, by second byte
};

const DecodeTables& decodeTables() {
    static const DecodeTables tables;
    return tables;
}

// The bytes written for each BMP unit: a single byte (below 0x100), lead << 8 | trail, or
// NoBytes. Only characters that read back as themselves are there, the look-alikes aside.
constexpr std::uint16_t NoBytes = Cp932::Encoder::NoBytes;

struct EncodeTables {
    EncodeTables() {
        bytes.fill(NoBytes);
        const DecodeTables& d = decodeTables();
        // Every character some sequence reads as; iconv then says which bytes it writes for it
        // (for duplicates, the preferred ones), kept only when they read back unchanged.
        std::vector<bool> candidate(65536, false);
        for (int b = 0; b < 256; ++b) {
            const std::uint32_t e = d.first[size_t(b)];
            if (e < LeadFlag)
                candidate[e] = true;
            else if (e & LeadFlag)
                for (int t = 0; t < 256; ++t)
                    if (const char16_t c = d.rows[(e & 0xFFFF) + size_t(t)])
                        candidate[c] = true;
        }
        for (char16_t c = 0; c < 0x80; ++c)
            candidate[c] = true; // written as iconv writes them, like every plain ASCII text
        QByteArray out;
        for (std::uint32_t c = 0; c < 65536; ++c) {
            if (!candidate[c] || !IconvCp932::encodeOne(char16_t(c), out))
                continue;
            if (out.size() == 1) {
                const std::uint32_t back = d.first[uchar(out[0])];
                if (back == c || c < 0x80)
                    bytes[c] = uchar(out[0]);
            } else if (out.size() == 2) {
                const std::uint32_t e = d.first[uchar(out[0])];
                if ((e & LeadFlag) && d.rows[(e & 0xFFFF) + uchar(out[1])] == c)
                    bytes[c] = std::uint16_t(uchar(out[0]) << 8 | uchar(out[1]));
            }
        }
        for (const auto& [from, to] : Cp932::LookAlikes)
            if (bytes[from] == NoBytes)
                bytes[from] = bytes[to];
        for (const auto& [byte, c] : Cp932::ExtraSingleBytes)
            if (bytes[c] == NoBytes && d.first[byte] == c)
                bytes[c] = byte;
    }
    std::array<std::uint16_t, 65536> bytes{};
};

const EncodeTables& encodeTables() {
    static const auto tables = std::make_unique<const EncodeTables>();
    return *tables;
}

} // namespace

Cp932::Decoder::Decoder()
    : first_(decodeTables().first.data()), rows_(decodeTables().rows.data()) {}

qsizetype Cp932::decodeInto(const char* bytes, qsizetype size, char16_t* out,
                            qsizetype& errorOffset) {
    const Run run = Decoder().decode(bytes, size, out);
    errorOffset = run.ok ? -1 : run.consumed;
    return run.units;
}

DecodeResult Cp932::decode(const QByteArray& bytes) {
    DecodeResult result;
    if (bytes.isEmpty())
        return result;
    result.text.resize(bytes.size());
    const qsizetype units =
        decodeInto(bytes.constData(), bytes.size(), reinterpret_cast<char16_t*>(result.text.data()),
                   result.errorOffset);
    result.text.truncate(units);
    result.ok = result.errorOffset < 0;
    return result;
}

Cp932::Encoder::Encoder() : bytes_(encodeTables().bytes.data()) {}

qsizetype Cp932::encodeInto(QStringView text, char* out, qsizetype& errorIndex) {
    return Encoder().encode(text, out, errorIndex);
}

QString Cp932::characterAt(QStringView text, qsizetype index) {
    const bool pair = text[index].isHighSurrogate() && index + 1 < text.size() &&
                      text[index + 1].isLowSurrogate();
    return text.mid(index, pair ? 2 : 1).toString();
}

EncodeResult Cp932::encode(QStringView text) {
    EncodeResult result;
    result.bytes.resize(text.size() * 2);
    const qsizetype written = encodeInto(text, result.bytes.data(), result.errorIndex);
    if (written < 0) {
        result.bytes.clear();
        result.ok = false;
        result.badCharacter = characterAt(text, result.errorIndex);
        return result;
    }
    result.bytes.truncate(written);
    return result;
}

} // namespace tavrik
