// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ValueRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

QStringView trimmedSpaces(QStringView v) {
    qsizetype begin = 0;
    qsizetype end = v.size();
    while (begin < end && v[begin] == u' ')
        ++begin;
    while (end > begin && v[end - 1] == u' ')
        --end;
    return v.sliced(begin, end - begin);
}

} // namespace

QString sanitizeField(const QString& text) {
    // A text that is already clean, as every stored one is, is kept, not copied: applying an
    // item of millions of characters would copy it several times over.
    if (!text.contains(u'\t') && trimmedSpaces(text).size() == text.size())
        return text;
    return sanitizeField(QStringView(text));
}

QString sanitizeField(QStringView text) {
    const auto trimmed = trimmedSpaces;
    if (std::find(text.begin(), text.end(), u'\t') == text.end())
        return trimmed(text).toString();
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c != u'\t')
            out.append(c);
    }
    const QStringView kept = trimmed(out);
    return kept.size() == out.size() ? out : kept.toString();
}

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Number texts of tenths from -102.4 to 1023.9 (counts, importances, rates, times), laid out
// by the compiler in read-only data. The texts refer to it without a reference count, so copies
// cost neither an allocation nor an atomic operation, which matters when a group of 32,767
// items is read and dropped again; and a starting program builds nothing for them.
constexpr qint64 TenthsMin = -1024;
constexpr qint64 TenthsMax = 10239;

QString formatTenths(qint64 t) {
    const qint64 whole = t / 10;
    const qint64 fraction = t < 0 ? -(t % 10) : t % 10;
    QString out = t < 0 && whole == 0 ? u"-0"_s : QString::number(whole);
    if (fraction != 0) {
        out += u'.';
        out += QChar(char16_t(u'0' + fraction));
    }
    return out;
}

// The text of t, as formatTenths writes it, into out (when given); returns its length.
constexpr int writeTenths(qint64 t, char16_t* out) {
    char16_t digits[24];
    int n = 0;
    qint64 magnitude = t < 0 ? -t : t;
    const bool fraction = magnitude % 10 != 0;
    if (fraction)
        digits[n++] = char16_t(u'0' + magnitude % 10);
    if (fraction)
        digits[n++] = u'.';
    magnitude /= 10;
    do {
        digits[n++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (t < 0)
        digits[n++] = u'-';
    if (out)
        for (int i = 0; i < n; ++i)
            out[i] = digits[n - 1 - i];
    return n;
}

constexpr size_t tenthsUnits() {
    size_t units = 0;
    for (qint64 t = TenthsMin; t <= TenthsMax; ++t)
        units += size_t(writeTenths(t, nullptr)) + 1; // each text ends in a NUL
    return units;
}

struct TenthsTable {
    std::array<char16_t, tenthsUnits()> units{};
    std::array<std::uint32_t, TenthsMax - TenthsMin + 2> starts{};
};

constexpr TenthsTable makeTenthsTable() {
    TenthsTable table;
    size_t at = 0;
    for (qint64 t = TenthsMin; t <= TenthsMax; ++t) {
        table.starts[size_t(t - TenthsMin)] = std::uint32_t(at);
        at += size_t(writeTenths(t, table.units.data() + at)) + 1;
    }
    table.starts.back() = std::uint32_t(at);
    return table;
}

constexpr TenthsTable Tenths = makeTenthsTable();

QString tenthsText(qint64 t) {
    if (t < TenthsMin || t > TenthsMax)
        return formatTenths(t);
    const size_t i = size_t(t - TenthsMin);
    const std::uint32_t start = Tenths.starts[i];
    // The table is constant data of the program, so it outlives every string that refers to it.
    return QString::fromRawData(reinterpret_cast<const QChar*>(Tenths.units.data() + start),
                                qsizetype(Tenths.starts[i + 1] - start - 1));
}

QString wholeText(qint64 x) {
    if (x >= TenthsMin / 10 && x <= TenthsMax / 10)
        return tenthsText(x * 10);
    return QString::number(x);
}

// The digits as text; the caller's locale plays no part (the program runs under the user's).
QString plainDecimal(double x, int significantDigits) {
    if (!std::isfinite(x))
        return u"0"_s;
    if (x == 0)
        return u"0"_s; // also folds -0
    // Whole numbers that the digits hold exactly need no rounding.
    const double limit = significantDigits >= 15 ? 1e15 : 1e7;
    if (x == std::trunc(x) && std::fabs(x) < limit)
        return wholeText(qint64(x));

    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific,
                                         significantDigits - 1);
    if (ec != std::errc())
        return u"0"_s;
    // buf: [-]d.ddddde[+-]xx
    std::string_view s(buf, size_t(ptr - buf));
    const bool negative = s.front() == '-';
    if (negative)
        s.remove_prefix(1);
    const size_t ePos = s.find('e');
    int exponent = 0;
    const char* expBegin = s.data() + ePos + 1;
    if (*expBegin == '+')
        ++expBegin;
    std::from_chars(expBegin, s.data() + s.size(), exponent);
    std::string digits;
    for (size_t i = 0; i < ePos; ++i)
        if (s[i] != '.')
            digits += s[i];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out;
    const int pointAt = exponent + 1; // digits before the decimal point
    if (pointAt <= 0) {
        out = "0." + std::string(size_t(-pointAt), '0') + digits;
    } else if (size_t(pointAt) >= digits.size()) {
        out = digits + std::string(size_t(pointAt) - digits.size(), '0');
    } else {
        out = digits.substr(0, size_t(pointAt)) + "." + digits.substr(size_t(pointAt));
    }
    if (negative)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace

QString numberText(double x) {
    return plainDecimal(x, 15);
}

QString wholeNumberText(qint64 x) {
    return wholeText(x);
}

QString numberTextSingle(float x) {
    return plainDecimal(double(x), 7);
}

double roundTenthsValue(double x) {
    return x > 0 ? std::floor(x * 10 + 0.5) / 10 : std::trunc(x * 10 - 0.5) / 10;
}

QString roundTenths(double x) {
    return numberText(roundTenthsValue(x));
}

double leadingNumber(QStringView text) {
    // Most values are plain whole numbers: read those directly.
    if (!text.isEmpty() && text.size() <= 15) {
        qsizetype k = text[0] == u'-' ? 1 : 0;
        qint64 value = 0;
        const qsizetype digitsBegin = k;
        while (k < text.size() && isDigit(text[k]))
            value = value * 10 + (text[k++].unicode() - u'0');
        if (k == text.size() && k > digitsBegin)
            return digitsBegin == 1 && value != 0 ? -double(value) : double(value);
    }
    // Whitespace is skipped everywhere, so gather the significant characters first.
    std::string s;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto peek = [&]() -> QChar {
        while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n'))
            ++i;
        return i < n ? text[i] : QChar();
    };

    QChar c = peek();
    bool negative = false;
    if (c == u'+' || c == u'-') {
        negative = c == u'-';
        ++i;
        c = peek();
    }
    bool anyDigit = false;
    long long wholeDigits = 0; // digits before the point, leading zeros left out
    while (isDigit(c)) {
        if (wholeDigits > 0 || c != u'0')
            ++wholeDigits;
        s += char(c.unicode());
        anyDigit = true;
        ++i;
        c = peek();
    }
    long long fractionZeros = 0; // zeros after the point before its first other digit
    bool fractionSignificant = false;
    if (c == u'.') {
        ++i;
        std::string frac;
        c = peek();
        while (isDigit(c)) {
            if (c != u'0')
                fractionSignificant = true;
            else if (!fractionSignificant)
                ++fractionZeros;
            frac += char(c.unicode());
            ++i;
            c = peek();
        }
        if (!frac.empty()) {
            s += '.';
            s += frac;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0;
    long long exponentValue = 0;
    if (c == u'E' || c == u'e' || c == u'D' || c == u'd') {
        const qsizetype mark = i;
        ++i;
        bool exponentNegative = false;
        QChar d = peek();
        if (d == u'+' || d == u'-') {
            exponentNegative = d == u'-';
            ++i;
            d = peek();
        }
        // Far past any range, whatever the digits before it, and still no overflow below.
        constexpr long long exponentLimit = 1'000'000'000'000'000;
        bool expDigits = false;
        while (isDigit(d)) {
            exponentValue = std::min(exponentLimit, exponentValue * 10 + (d.unicode() - u'0'));
            expDigits = true;
            ++i;
            d = peek();
        }
        if (expDigits) {
            if (exponentNegative)
                exponentValue = -exponentValue;
            s += 'e';
            s += std::to_string(exponentValue);
        } else {
            i = mark;
        }
    }
    double v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // Too large becomes infinite (a count then overflows); too small becomes 0. Which one
        // it is follows from the power of ten of the first significant digit.
        const bool allZero = wholeDigits == 0 && !fractionSignificant;
        const long long power =
            (wholeDigits > 0 ? wholeDigits - 1 : -(fractionZeros + 1)) + exponentValue;
        v = !allZero && power > 0 ? HUGE_VAL : 0.0;
    } else if (ec != std::errc()) {
        v = 0;
    }
    if (negative)
        v = -v;
    return v == 0 ? 0.0 : v;
}

std::optional<qint16> detail::roundedWholeNumber16(QStringView text) {
    const double v = leadingNumber(text);
    const double r = std::nearbyint(v); // default rounding mode: halves to even
    if (!(r >= -32768.0 && r <= 32767.0))
        return std::nullopt;
    return qint16(r);
}

bool isNumberText(QStringView text) {
    // Beyond this length the 15 digits or the range of a double may not hold the text.
    if (text.isEmpty() || text.size() > 24)
        return false;
    qsizetype i = 0;
    const bool negative = text[0] == u'-';
    if (negative)
        ++i;
    const qsizetype wholeBegin = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    const qsizetype wholeEnd = i;
    if (wholeEnd == wholeBegin)
        return false;
    if (text[wholeBegin] == u'0' && wholeEnd - wholeBegin > 1)
        return false; // a leading zero
    qsizetype fracBegin = i, fracEnd = i;
    if (i < text.size()) {
        if (text[i] != u'.')
            return false;
        fracBegin = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        fracEnd = i;
        if (i != text.size() || fracEnd == fracBegin || text[fracEnd - 1] == u'0')
            return false; // something after the digits, no digits, or a trailing zero
    }
    // Significant digits: from the first non-zero one to the last one.
    qsizetype first = -1;
    for (qsizetype k = wholeBegin; k < fracEnd; ++k) {
        if (text[k] != u'.' && text[k] != u'0') {
            first = k;
            break;
        }
    }
    if (first < 0)
        return !negative && fracEnd == wholeEnd; // only "0" itself
    qsizetype significant = fracEnd - first;
    if (first < wholeEnd && fracEnd > wholeEnd)
        --significant; // the point
    return significant <= 15;
}

QString numberTextOf(QStringView text) {
    // Nearly every value of a file is short, whole or with one decimal, and already in its
    // shortest form ([-]digits[.digit], no leading zero, not "-0"): read those in one pass.
    if (!text.isEmpty() && text.size() <= 7) {
        const qsizetype n = text.size();
        const bool negative = text[0] == u'-';
        qsizetype i = negative ? 1 : 0;
        const qsizetype digitsFrom = i;
        qint64 tenths = 0;
        while (i < n && isDigit(text[i]))
            tenths = tenths * 10 + (text[i++].unicode() - u'0');
        bool plain = i > digitsFrom && !(text[digitsFrom] == u'0' && i - digitsFrom > 1);
        if (plain && i < n) {
            plain = i == n - 2 && text[i] == u'.' && isDigit(text[i + 1]) && text[i + 1] != u'0';
            tenths = tenths * 10 + (text[n - 1].unicode() - u'0');
        } else {
            tenths *= 10;
        }
        if (plain && !(negative && tenths == 0))
            return tenthsText(negative ? -tenths : tenths);
    }
    // Any other text already in that form (the short ones with one decimal at most were all
    // taken above) stays as it is.
    if (isNumberText(text))
        return text.toString();
    return numberText(leadingNumber(text));
}

QString derivedCorrectRate(int timesAsked, int timesCorrect) {
    if (timesAsked <= 0)
        return u"0"_s;
    // The tenths of a percent rounded half away from zero, in whole numbers: the floating
    // steps below give the same but for an exact half, which they may round either way.
    const qint64 scaled = qint64(timesCorrect < 0 ? -qint64(timesCorrect) : timesCorrect) * 1000;
    const qint64 whole = scaled / timesAsked;
    const qint64 twiceRest = scaled % timesAsked * 2;
    if (twiceRest != timesAsked && whole < 999999) {
        const qint64 tenths = whole + (twiceRest > timesAsked ? 1 : 0);
        return tenthsText(timesCorrect < 0 ? -tenths : tenths);
    }
    const double rate = roundTenthsValue(double(timesCorrect) / double(timesAsked) * 100.0);
    // Up to six digits the single-precision text is the tenths themselves (FLT_DIG is 6);
    // this runs for every item read, so spare it the general formatting.
    const double tenths = std::round(rate * 10);
    if (std::fabs(tenths) < 1e6) {
        return tenthsText(qint64(tenths));
    }
    return numberTextSingle(float(rate));
}

QString trimSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace tavrik
