// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text and number rules shared by every column value of a group.

#include <QString>
#include <QStringView>
#include <optional>

namespace tavrik {

// Drops every tab, then trims ASCII spaces from both ends.
QString sanitizeField(QStringView text);
// The same; a text that needs no change comes back shared, not copied.
QString sanitizeField(const QString& text);

// Rounds to one decimal, halves away from zero; roundTenths formats it with numberText.
double roundTenthsValue(double x);
QString roundTenths(double x);

// Shortest plain decimal text: "3", "0.5", "-2", "66.7"; 15 significant digits.
QString numberText(double x);
// numberText of a whole number below 10^15, without going through a double.
QString wholeNumberText(qint64 x);
// The same for a single-precision value: 7 significant digits.
QString numberTextSingle(float x);

// The number a text begins with, ignoring spaces, tabs and line feeds anywhere;
// sign, digits, ".", digits, exponent (E or D). 0 when there is none.
double leadingNumber(QStringView text);

// True when the text is already numberText(leadingNumber(text)).
bool isNumberText(QStringView text);
// numberText(leadingNumber(text)), without reformatting a text that is already in that form.
QString numberTextOf(QStringView text);

namespace detail {
// wholeNumber16 by way of a double, for any text.
std::optional<qint16> roundedWholeNumber16(QStringView text);
} // namespace detail

// leadingNumber rounded half to even; nullopt when outside -32,768..32,767. Inline, as the file
// reader calls it twice for every item: nearly every count is plain digits, perhaps after a
// minus, which are read here without a double (rounding one to even costs more than all the
// rest of reading a count).
inline std::optional<qint16> wholeNumber16(QStringView text) {
    const qsizetype digitsFrom = !text.isEmpty() && text[0] == u'-' ? 1 : 0;
    if (text.size() > digitsFrom && text.size() - digitsFrom <= 5) {
        int value = 0;
        qsizetype i = digitsFrom;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            value = value * 10 + (text[i++].unicode() - u'0');
        if (i == text.size()) {
            value = digitsFrom == 1 ? -value : value;
            if (value < -32768 || value > 32767)
                return std::nullopt;
            return qint16(value);
        }
    }
    return detail::roundedWholeNumber16(text);
}

// Correct rate in percent from the two counts, as the file reader derives it.
QString derivedCorrectRate(int timesAsked, int timesCorrect);

// Trims ASCII spaces from both ends and nothing else: a tab or other blank stays as stored.
QString trimSpaces(const QString& text);

} // namespace tavrik
