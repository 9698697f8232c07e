#include "model/ValueRules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Qt::StringLiterals;

namespace tavrik {

QString sanitizeField(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c != u'\t')
            out.append(c);
    }
    qsizetype begin = 0;
    qsizetype end = out.size();
    while (begin < end && out.at(begin) == u' ')
        ++begin;
    while (end > begin && out.at(end - 1) == u' ')
        --end;
    if (begin == 0 && end == out.size())
        return out;
    return out.mid(begin, end - begin);
}

namespace {

// Formats with %.*g and rewrites any exponent form as plain decimal digits.
QString plainDecimal(double x, int significantDigits) {
    if (!std::isfinite(x))
        return u"0"_s;
    if (x == 0)
        return u"0"_s; // also folds -0
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significantDigits - 1, x);
    // buf: [-]d.ddddde[+-]xx
    std::string s(buf);
    bool negative = s[0] == '-';
    if (negative)
        s.erase(0, 1);
    const auto ePos = s.find('e');
    int exponent = std::atoi(s.c_str() + ePos + 1);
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
    return QString::fromLatin1(out);
}

} // namespace

QString numberText(double x) { return plainDecimal(x, 15); }

QString numberTextSingle(float x) { return plainDecimal(double(x), 7); }

double roundTenthsValue(double x) {
    return x > 0 ? std::floor(x * 10 + 0.5) / 10 : std::trunc(x * 10 - 0.5) / 10;
}

QString roundTenths(double x) { return numberText(roundTenthsValue(x)); }

double leadingNumber(QStringView text) {
    // Whitespace is skipped everywhere, so gather the significant characters first.
    std::string s;
    s.reserve(size_t(text.size()));
    auto isSkipped = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; };
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto peek = [&]() -> QChar {
        while (i < n && isSkipped(text[i]))
            ++i;
        return i < n ? text[i] : QChar();
    };
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };

    QChar c = peek();
    if (c == u'+' || c == u'-') {
        s += char(c.unicode());
        ++i;
        c = peek();
    }
    bool anyDigit = false;
    while (isDigit(c)) {
        s += char(c.unicode());
        anyDigit = true;
        ++i;
        c = peek();
    }
    if (c == u'.') {
        ++i;
        std::string frac;
        c = peek();
        while (isDigit(c)) {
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
    if (c == u'E' || c == u'e' || c == u'D' || c == u'd') {
        const qsizetype mark = i;
        ++i;
        std::string exp = "e";
        QChar d = peek();
        if (d == u'+' || d == u'-') {
            exp += char(d.unicode());
            ++i;
            d = peek();
        }
        bool expDigits = false;
        while (isDigit(d) && exp.size() < 12) {
            exp += char(d.unicode());
            expDigits = true;
            ++i;
            d = peek();
        }
        if (expDigits)
            s += exp;
        else
            i = mark;
    }
    double v = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(v))
        return v > 0 ? HUGE_VAL : -HUGE_VAL;
    return v == 0 ? 0.0 : v;
}

std::optional<qint16> wholeNumber16(QStringView text) {
    const double v = leadingNumber(text);
    const double r = std::nearbyint(v); // default rounding mode: halves to even
    if (!(r >= -32768.0 && r <= 32767.0))
        return std::nullopt;
    return qint16(r);
}

QString derivedCorrectRate(int timesAsked, int timesCorrect) {
    if (timesAsked <= 0)
        return u"0"_s;
    const double rate = roundTenthsValue(double(timesCorrect) / double(timesAsked) * 100.0);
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
