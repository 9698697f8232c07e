#include "storage/Cp932.h"

#include <array>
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
        break; // EILSEQ or EINVAL (a sequence cut short by the end)
    }
    r.consumed = qsizetype(in - data);
    out.resize((outPtr - outBase) / 2);
    return r;
}

struct RawEncode {
    qsizetype consumed = 0; // UTF-16 units converted without error
    bool ok = false;
};

RawEncode rawEncode(const char16_t* data, qsizetype size, QByteArray& out) {
    RawEncode r;
    iconv_t cd = converters().toBytes();
    if (cd == Converters::invalid()) {
        out.clear();
        return r;
    }
    out.resize(size * 2);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(data));
    size_t inLeft = size_t(size) * 2;
    char* outBase = out.data();
    char* outPtr = outBase;
    size_t outLeft = size_t(out.size());
    for (;;) {
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (rc != size_t(-1)) {
            r.ok = true;
            break;
        }
        if (errno == E2BIG) {
            const qsizetype written = outPtr - outBase;
            out.resize(out.size() * 2 + 16);
            outBase = out.data();
            outPtr = outBase + written;
            outLeft = size_t(out.size() - written);
            continue;
        }
        break;
    }
    r.consumed = qsizetype(in - reinterpret_cast<char*>(const_cast<char16_t*>(data))) / 2;
    out.resize(outPtr - outBase);
    return r;
}

// Characters that are written as a look-alike on purpose: the first seven are what iconv makes
// of them anyway (an input method's wave dash must not block a save); yen and overline would
// otherwise become the backslash and tilde bytes, so they take their full-width forms.
constexpr std::array<std::pair<char16_t, char16_t>, 9> LookAlikes{{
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

char16_t lookAlike(char16_t c) {
    for (const auto& [from, to] : LookAlikes)
        if (from == c)
            return to;
    return 0;
}

// Which BMP characters come back unchanged from their CP932 bytes. Every such character is
// what some one- or two-byte sequence decodes to, so trying those sequences finds them all.
class RoundTripTable {
public:
    RoundTripTable() {
        std::bitset<65536> candidate;
        QString text;
        auto tryBytes = [&](const char* bytes, qsizetype n) {
            const RawDecode d = rawDecode(bytes, n, text);
            if (d.ok && d.consumed == n && text.size() == 1)
                candidate.set(text.at(0).unicode());
        };
        for (int b = 0; b < 256; ++b) {
            const char one[1] = {char(b)};
            tryBytes(one, 1);
            if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
                for (int t = 0x40; t <= 0xFC; ++t) {
                    const char two[2] = {char(b), char(t)};
                    tryBytes(two, 2);
                }
            }
        }
        QByteArray bytes;
        for (size_t c = 0; c < candidate.size(); ++c) {
            if (!candidate.test(c))
                continue;
            const char16_t unit = char16_t(c);
            const RawEncode e = rawEncode(&unit, 1, bytes);
            if (!e.ok)
                continue;
            const RawDecode d = rawDecode(bytes.constData(), bytes.size(), text);
            if (d.ok && text.size() == 1 && text.at(0).unicode() == unit)
                ok_.set(c);
        }
    }
    bool roundTrips(char16_t c) const { return ok_.test(c); }

private:
    std::bitset<65536> ok_;
};

const RoundTripTable& roundTripTable() {
    static const RoundTripTable table;
    return table;
}

} // namespace

DecodeResult Cp932::decode(const QByteArray& bytes) {
    DecodeResult result;
    const RawDecode d = rawDecode(bytes.constData(), bytes.size(), result.text);
    if (!d.ok) {
        result.ok = false;
        result.errorOffset = d.consumed;
    }
    return result;
}

EncodeResult Cp932::encode(QStringView text) {
    EncodeResult result;
    const RoundTripTable& table = roundTripTable();
    const char16_t* units = text.utf16();
    const qsizetype n = text.size();

    // Check every character first, so nothing is converted that would change unseen.
    bool substitute = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i];
        if (c < 0x80 || table.roundTrips(c))
            continue;
        if (lookAlike(c) != 0) {
            substitute = true;
            continue;
        }
        {
            result.ok = false;
            result.errorIndex = i;
            const bool pair =
                QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(units[i + 1]);
            result.badCharacter = text.mid(i, pair ? 2 : 1).toString();
            return result;
        }
    }

    QString copy;
    if (substitute) {
        copy = text.toString();
        for (QChar& c : copy) {
            if (const char16_t to = lookAlike(c.unicode()))
                c = QChar(to);
        }
        units = reinterpret_cast<const char16_t*>(copy.utf16());
    }
    const RawEncode e = rawEncode(units, n, result.bytes);
    if (!e.ok) {
        // Not expected after the check above; still never hand back a partial text as whole.
        result.ok = false;
        result.errorIndex = e.consumed;
        result.badCharacter = text.mid(e.consumed, e.consumed < n ? 1 : 0).toString();
        result.bytes.clear();
    }
    return result;
}

} // namespace tavrik
