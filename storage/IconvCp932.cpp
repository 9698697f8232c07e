// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/IconvCp932.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <iconv.h>

namespace tavrik {

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char* Utf16Name = "UTF-16LE";
#else
constexpr const char* Utf16Name = "UTF-16BE";
#endif

// One pair of descriptors per thread: an iconv_t carries conversion state.
class Converters {
public:
    Converters()
        : toText_(iconv_open(Utf16Name, "CP932")), toBytes_(iconv_open("CP932", Utf16Name)) {}
    ~Converters() {
        if (toText_ != invalid())
            iconv_close(toText_);
        if (toBytes_ != invalid())
            iconv_close(toBytes_);
    }
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;

    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

    iconv_t toText() { return reset(toText_); }
    iconv_t toBytes() { return reset(toBytes_); }

private:
    static iconv_t reset(iconv_t cd) {
        if (cd != invalid())
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return cd;
    }
    iconv_t toText_;
    iconv_t toBytes_;
};

Converters& converters() {
    thread_local Converters c;
    return c;
}

struct RawDecode {
    qsizetype consumed = 0; // bytes converted without error
    bool ok = false;
    bool incomplete = false; // stopped by a sequence that the end cut short
};

// Decodes into out (resized to the characters produced); stops at the first bad sequence.
RawDecode rawDecode(const char* data, qsizetype size, QString& out) {
    RawDecode r;
    iconv_t cd = converters().toText();
    if (cd == Converters::invalid()) {
        out.clear();
        return r;
    }
    // One CP932 sequence of one or two bytes yields one UTF-16 unit.
    out.resize(size);
    char* in = const_cast<char*>(data);
    size_t inLeft = size_t(size);
    char* outBase = reinterpret_cast<char*>(out.data());
    char* outPtr = outBase;
    size_t outLeft = size_t(out.size()) * 2;
    for (;;) {
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (rc != size_t(-1)) {
            r.ok = true;
            break;
        }
        if (errno == E2BIG) {
            const qsizetype written = (outPtr - outBase) / 2;
            out.resize(out.size() * 2 + 16);
            outBase = reinterpret_cast<char*>(out.data());
            outPtr = outBase + written * 2;
            outLeft = size_t(out.size() - written) * 2;
            continue;
        }
        r.incomplete = errno == EINVAL;
        break; // EILSEQ or EINVAL
    }
    r.consumed = qsizetype(in - data);
    out.resize((outPtr - outBase) / 2);
    return r;
}

struct RawEncode {
    qsizetype consumed = 0; // UTF-16 units converted without error
    bool ok = false;
};

// Appends the bytes of the units to out.
RawEncode rawEncode(const char16_t* data, qsizetype size, QByteArray& out) {
    RawEncode r;
    iconv_t cd = converters().toBytes();
    if (cd == Converters::invalid())
        return r;
    const qsizetype start = out.size();
    out.resize(start + size * 2);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(data));
    size_t inLeft = size_t(size) * 2;
    char* outPtr = out.data() + start;
    size_t outLeft = size_t(size) * 2;
    for (;;) {
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (rc != size_t(-1)) {
            r.ok = true;
            break;
        }
        if (errno == E2BIG) {
            const qsizetype written = outPtr - out.data();
            out.resize(out.size() * 2 + 16);
            outPtr = out.data() + written;
            outLeft = size_t(out.size() - written);
            continue;
        }
        break;
    }
    r.consumed = qsizetype(in - reinterpret_cast<char*>(const_cast<char16_t*>(data))) / 2;
    out.resize(outPtr - out.data());
    return r;
}

char16_t lookAlike(char16_t c) {
    for (const auto& [from, to] : Cp932::LookAlikes)
        if (from == c)
            return to;
    return 0;
}

char16_t extraCharacter(unsigned char b) {
    for (const auto& [byte, c] : Cp932::ExtraSingleBytes)
        if (byte == b)
            return c;
    return 0;
}

int extraByte(char16_t c) {
    for (const auto& [byte, extra] : Cp932::ExtraSingleBytes)
        if (extra == c)
            return byte;
    return -1;
}

// Which BMP characters come back unchanged from the bytes iconv writes for them. Every such
// character is what some one- or two-byte sequence decodes to, so trying those finds them all.
class RoundTripSet {
public:
    RoundTripSet() {
        std::bitset<65536> candidate;
        for (int b = 0; b < 256; ++b) {
            const char one[1] = {char(b)};
            char16_t c = 0;
            const auto kind = IconvCp932::decodeOne(one, 1, c);
            if (kind == IconvCp932::Sequence::Character)
                candidate.set(c);
            if (kind != IconvCp932::Sequence::Incomplete)
                continue;
            for (int t = 0; t < 256; ++t) {
                const char two[2] = {char(b), char(t)};
                if (IconvCp932::decodeOne(two, 2, c) == IconvCp932::Sequence::Character)
                    candidate.set(c);
            }
        }
        QByteArray bytes;
        for (size_t c = 0; c < candidate.size(); ++c) {
            if (!candidate.test(c) || !IconvCp932::encodeOne(char16_t(c), bytes))
                continue;
            char16_t back = 0;
            if (IconvCp932::decodeOne(bytes.constData(), int(bytes.size()), back) ==
                    IconvCp932::Sequence::Character &&
                back == c)
                ok_.set(c);
        }
    }
    bool contains(char16_t c) const { return ok_.test(c); }

private:
    std::bitset<65536> ok_;
};

const RoundTripSet& roundTripSet() {
    static const RoundTripSet set;
    return set;
}

} // namespace

bool IconvCp932::available() {
    return converters().toText() != Converters::invalid() &&
           converters().toBytes() != Converters::invalid();
}

IconvCp932::Sequence IconvCp932::decodeOne(const char* bytes, int size, char16_t& out) {
    // Called for every sequence when the tables are built: no allocation here.
    iconv_t cd = converters().toText();
    if (cd == Converters::invalid())
        return Sequence::Invalid;
    char16_t units[4];
    char* in = const_cast<char*>(bytes);
    size_t inLeft = size_t(size);
    char* o = reinterpret_cast<char*>(units);
    size_t outLeft = sizeof units;
    const size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    const int error = errno;
    if (rc != size_t(-1) && inLeft == 0 && o == reinterpret_cast<char*>(units + 1)) {
        out = units[0];
        return Sequence::Character;
    }
    return rc == size_t(-1) && error == EINVAL && in == bytes ? Sequence::Incomplete
                                                              : Sequence::Invalid;
}

void IconvCp932::decodePairs(unsigned char lead, char16_t* row) {
    std::fill(row, row + 256, char16_t(0));
    iconv_t cd = converters().toText();
    if (cd == Converters::invalid())
        return;
    // The pairs one after the other, converted as one run up to each pair that is not a
    // character, which is then passed over. Anything but one character a pair is left to
    // decodeOne, pair by pair.
    char bytes[512];
    for (int t = 0; t < 256; ++t) {
        bytes[2 * t] = char(lead);
        bytes[2 * t + 1] = char(t);
    }
    int t = 0;
    while (t < 256) {
        char16_t units[256];
        char* const from = bytes + 2 * t;
        char* in = from;
        size_t inLeft = size_t(512 - 2 * t);
        char* o = reinterpret_cast<char*>(units);
        size_t outLeft = sizeof units;
        const size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
        const int error = errno;
        const auto consumed = int(in - from);
        const auto produced = int(reinterpret_cast<char16_t*>(o) - units);
        if (consumed % 2 != 0 || produced != consumed / 2 ||
            (rc == size_t(-1) && error != EILSEQ)) {
            for (; t < 256; ++t) {
                const char two[2] = {char(lead), char(t)};
                char16_t c = 0;
                row[t] = decodeOne(two, 2, c) == Sequence::Character ? c : char16_t(0);
            }
            return;
        }
        std::copy(units, units + produced, row + t);
        t += produced;
        if (rc == size_t(-1))
            ++t; // the pair iconv stopped at is not a character
    }
}

bool IconvCp932::encodeOne(char16_t c, QByteArray& out) {
    out.clear();
    return rawEncode(&c, 1, out).ok;
}

DecodeResult IconvCp932::decode(const QByteArray& bytes) {
    DecodeResult result;
    QString piece;
    qsizetype at = 0;
    for (;;) {
        const RawDecode d = rawDecode(bytes.constData() + at, bytes.size() - at, piece);
        result.text += piece;
        at += d.consumed;
        if (d.ok)
            break;
        // Only where iconv has no character does one of the extra single bytes count.
        const char16_t extra = at < bytes.size() ? extraCharacter(uchar(bytes[at])) : 0;
        if (extra == 0) {
            result.ok = false;
            result.errorOffset = at;
            break;
        }
        result.text += QChar(extra);
        ++at;
    }
    return result;
}

EncodeResult IconvCp932::encode(QStringView text) {
    EncodeResult result;
    const RoundTripSet& set = roundTripSet();
    const char16_t* units = text.utf16();
    const qsizetype n = text.size();

    // Check every character first, so nothing is converted that would change unseen.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i];
        if (c < 0x80 || set.contains(c) || lookAlike(c) != 0 || extraByte(c) >= 0)
            continue;
        result.ok = false;
        result.errorIndex = i;
        const bool pair =
            QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(units[i + 1]);
        result.badCharacter = text.mid(i, pair ? 2 : 1).toString();
        return result;
    }

    // Runs between the extra characters go through iconv, look-alikes put in first.
    QString run;
    auto flush = [&]() {
        const bool ok =
            rawEncode(reinterpret_cast<const char16_t*>(run.utf16()), run.size(), result.bytes).ok;
        run.clear();
        return ok;
    };
    bool ok = true;
    for (qsizetype i = 0; i < n && ok; ++i) {
        const char16_t c = units[i];
        if (const int b = extraByte(c); b >= 0) {
            ok = flush();
            result.bytes += char(b);
            continue;
        }
        const char16_t to = lookAlike(c);
        run += QChar(to != 0 ? to : c);
    }
    result.ok = ok && flush();
    if (!result.ok) {
        // Not expected after the check above; still never hand back a partial text as whole.
        result.errorIndex = 0;
        result.bytes.clear();
    }
    return result;
}

} // namespace tavrik
