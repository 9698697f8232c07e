// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ValueRules.h"

#include <QtTest>

#include <clocale>
#include <cmath>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;
using namespace tavrik;

// Checks the rules that turn texts into numbers and numbers back into texts. Tables of hand-picked
// rows fix the expected results for blanks, signs, exponents, rounding and range ends. Where a
// function has a shorter path for common input, a second test runs it over many generated values
// and compares it with the longer route, usually leadingNumber() followed by rounding or
// formatting. The generators start from fixed seeds, so a failure can be repeated. The last test
// runs the conversions under a locale with a decimal comma.
class TestValueRules : public QObject {
    Q_OBJECT
private slots:
    void sanitizeField_data();
    void sanitizeField();
    void roundTenths_data();
    void roundTenths();
    void numberText_data();
    void numberText();
    void leadingNumber_data();
    void leadingNumber();
    void wholeNumber16_data();
    void wholeNumber16();
    void wholeNumber16MatchesRounding();
    void derivedCorrectRate_data();
    void derivedCorrectRate();
    void derivedCorrectRateMatchesSinglePrecision();
    void numberTextOf_data();
    void numberTextOf();
    void numberTextOfMatchesFormatting();
    void sharedNumberTextsAsFormatted();
    void ignoresTheLocale();
};

void TestValueRules::sanitizeField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces around, tab inside") << u"  a\tb  "_s << u"ab"_s;
    QTest::newRow("tabs and spaces alone") << u" \t \t  "_s << QString();
    QTest::newRow("inner spaces kept") << u"a  b"_s << u"a  b"_s;
    // The order of the steps shows here: once the tabs are gone, the spaces they shielded lie at
    // the ends and have to go too. A text trimmed first and freed of tabs afterwards would keep a
    // space on both sides of x.
    QTest::newRow("tab between outer spaces") << u" \t x \t"_s << u"x"_s;
    QTest::newRow("empty") << QString() << QString();
    // Just the ordinary space and the tab are affected. The ideographic space here and the line
    // feed in the next row stay, which a general whitespace trim would remove.
    QTest::newRow("ideographic space kept") << u"\u3000a\u3000"_s << u"\u3000a\u3000"_s;
    QTest::newRow("line feed kept") << u" a\nb "_s << u"a\nb"_s;
    QTest::newRow("untouched") << u"問題"_s << u"問題"_s;
}

void TestValueRules::sanitizeField() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(tavrik::sanitizeField(text), expected);
}

void TestValueRules::roundTenths_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    // Halves go away from zero on both sides: 2.5 tenths become 3, and -2.5 tenths become -3.
    QTest::newRow("0.25") << 0.25 << u"0.3"_s;
    QTest::newRow("-0.25") << -0.25 << u"-0.3"_s;
    QTest::newRow("0.05") << 0.05 << u"0.1"_s;
    QTest::newRow("0") << 0.0 << u"0"_s;
    QTest::newRow("66.666") << 66.666 << u"66.7"_s;
    QTest::newRow("two thirds in percent") << 200.0 / 3 << u"66.7"_s;
    QTest::newRow("100") << 100.0 << u"100"_s;
    QTest::newRow("2.25") << 2.25 << u"2.3"_s;
    // -0.4 tenths round to a negative zero, whose sign must not reach the text.
    QTest::newRow("small negative is 0, not -0") << -0.04 << u"0"_s;
    QTest::newRow("-12.34") << -12.34 << u"-12.3"_s;
    QTest::newRow("large") << 123456789.06 << u"123456789.1"_s;
}

void TestValueRules::roundTenths() {
    QFETCH(double, x);
    QFETCH(QString, expected);
    QCOMPARE(tavrik::roundTenths(x), expected);
}

void TestValueRules::numberText_data() {
    // `single` chooses between the two formatters: 15 significant digits for a double, 7 for a
    // float.
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one half") << 0.5 << false << u"0.5"_s;
    QTest::newRow("three") << 3.0 << false << u"3"_s;
    QTest::newRow("2.30") << 2.30 << false << u"2.3"_s;
    QTest::newRow("-2") << -2.0 << false << u"-2"_s;
    QTest::newRow("negative zero") << -0.0 << false << u"0"_s;
    QTest::newRow("-0.5") << -0.5 << false << u"-0.5"_s;
    // The sum is slightly more than 0.3 as a double; rounding to 15 digits removes the difference.
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << false << u"0.3"_s;
    QTest::newRow("one third") << 1.0 / 3 << false << u"0.333333333333333"_s;
    QTest::newRow("15 digits") << 123456789012345.0 << false << u"123456789012345"_s;
    // The digits after the fifteenth are rounded away and filled with zeros, because the text does
    // not use an exponent, however large or small the number is.
    QTest::newRow("rounded to 15 digits")
        << 1234567890123456789.0 << false << u"1234567890123460000"_s;
    QTest::newRow("small") << 0.00001 << false << u"0.00001"_s;
    QTest::newRow("large") << 1e20 << false << u"100000000000000000000"_s;
    // Infinity and not-a-number have no digits to show and come out as 0.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << u"0"_s;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false << u"0"_s;
    QTest::newRow("single 66.7") << double(66.7f) << true << u"66.7"_s;
    QTest::newRow("single one third") << double(1.0f / 3) << true << u"0.3333333"_s;
    // A float cannot hold 16777217 and takes 16777216, which seven digits turn into 16777220.
    QTest::newRow("single 7 digits") << double(16777217.0f) << true << u"16777220"_s;
    QTest::newRow("single -0.1") << double(-0.1f) << true << u"-0.1"_s;
    QTest::newRow("single whole") << 1234567.0 << true << u"1234567"_s;
}

void TestValueRules::numberText() {
    QFETCH(double, x);
    QFETCH(bool, single);
    QFETCH(QString, expected);
    // The single rows were widened from float to double for the table, so converting back gives
    // exactly the same float.
    QCOMPARE(single ? numberTextSingle(float(x)) : tavrik::numberText(x), expected);
}

void TestValueRules::leadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("12abc") << u"12abc"_s << 12.0;
    QTest::newRow("abc") << u"abc"_s << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("3.5 between spaces") << u" 3.5 "_s << 3.5;
    // Blanks are skipped wherever they stand, even between digits, so this is 12 and not 1. The
    // same goes for the exponent further down, where "1 E 3 4" is 1e34.
    QTest::newRow("1 2") << u"1 2"_s << 12.0;
    QTest::newRow("tab and line feed inside") << u"\t1\n2\t.\n5"_s << 12.5;
    QTest::newRow("1E3") << u"1E3"_s << 1000.0;
    // D introduces an exponent just as E does.
    QTest::newRow("1D2") << u"1D2"_s << 100.0;
    QTest::newRow("2e-1") << u"2e-1"_s << 0.2;
    QTest::newRow("exponent with plus") << u"1.5E+2x"_s << 150.0;
    QTest::newRow("spaces in the exponent") << u"1 E 3 4"_s << 1e34;
    // An E that no digit follows does not belong to the number, with or without a sign after it;
    // the digits before it still count.
    QTest::newRow("E without digits") << u"1e"_s << 1.0;
    QTest::newRow("E and sign without digits") << u"7e-x"_s << 7.0;
    QTest::newRow("minus") << u"-3"_s << -3.0;
    QTest::newRow("plus") << u"+3"_s << 3.0;
    QTest::newRow("space after the sign") << u"- 3"_s << -3.0;
    QTest::newRow("-0") << u"-0"_s << 0.0;
    QTest::newRow("-0.0e5") << u"-0.0e5"_s << 0.0;
    QTest::newRow(".5") << u".5"_s << 0.5;
    QTest::newRow("-.5") << u"-.5"_s << -0.5;
    QTest::newRow("5.") << u"5."_s << 5.0;
    QTest::newRow("point alone") << u"."_s << 0.0;
    QTest::newRow("sign alone") << u"-"_s << 0.0;
    // A second sign ends the number before it has a digit, which gives 0.
    QTest::newRow("two signs") << u"--1"_s << 0.0;
    QTest::newRow("comma stops") << u"1,5"_s << 1.0;
    QTest::newRow("second point stops") << u"1.2.3"_s << 1.2;
    QTest::newRow("full-width digits are no digits") << u"１２"_s << 0.0;
    QTest::newRow("ideographic space is not skipped") << u"\u30001"_s << 0.0;
    QTest::newRow("long") << u"12345678901234567890"_s << 12345678901234567890.0;
    // A number too large for a double becomes infinity with its sign, while one too small becomes
    // 0.
    QTest::newRow("huge") << u"1e400"_s << inf;
    QTest::newRow("huge negative") << u"-1e400"_s << -inf;
    QTest::newRow("many digits, huge") << u"123e308"_s << inf;
    QTest::newRow("tiny") << u"1e-400"_s << 0.0;
    QTest::newRow("zero with a huge exponent") << u"0e999"_s << 0.0;
    // The exponent is read to its last digit; where the number ends up comes from the place
    // of its first significant digit together with the exponent.
    QTest::newRow("exponent of many digits") << u"1e0000000000005"_s << 100000.0;
    QTest::newRow("exponent beyond any range") << u"1e99999999999999999999x"_s << inf;
    QTest::newRow("negative exponent beyond any range") << u"1e-99999999999999999999"_s << 0.0;
    // With 400 zeros the digits alone lie outside the range of a double. "0." + zeros + "1" is
    // 1e-401, so e10 still leaves 0 while e401 gives exactly 1; "1" + zeros is 1e400, so e-10
    // still leaves infinity while e-400 gives 1. Judging digits or exponent alone would get these
    // rows wrong.
    const QString zeros400(400, u'0');
    QTest::newRow("tiny despite a positive exponent") << u"0."_s + zeros400 + u"1e10"_s << 0.0;
    QTest::newRow("tiny, brought back by the exponent") << u"0."_s + zeros400 + u"1e401"_s << 1.0;
    QTest::newRow("huge despite a negative exponent") << u"1"_s + zeros400 + u"e-10"_s << inf;
    QTest::newRow("huge, brought back by the exponent") << u"1"_s + zeros400 + u"e-400"_s << 1.0;
}

void TestValueRules::leadingNumber() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double v = tavrik::leadingNumber(text);
    QCOMPARE(v, expected);
    // Needed besides the comparison above, which takes -0.0 and 0.0 as equal.
    QVERIFY(!std::signbit(v) || v < 0); // never -0
}

void TestValueRules::wholeNumber16_data() {
    QTest::addColumn<QString>("text");
    // `fits` is false where the rounded number is outside -32768 to 32767; `expected` is then not
    // looked at. A text without a number still fits, as 0.
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("expected");
    // Halves go to the even neighbour, unlike in roundTenths(): 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("2.5 to even") << u"2.5"_s << true << 2;
    QTest::newRow("3.5 to even") << u"3.5"_s << true << 4;
    QTest::newRow("-2.5 to even") << u"-2.5"_s << true << -2;
    QTest::newRow("0.5 to even") << u"0.5"_s << true << 0;
    QTest::newRow("2.51") << u"2.51"_s << true << 3;
    QTest::newRow("with text") << u"12 times"_s << true << 12;
    QTest::newRow("nothing") << u"abc"_s << true << 0;
    QTest::newRow("highest") << u"32767"_s << true << 32767;
    QTest::newRow("rounds down to the highest") << u"32767.4"_s << true << 32767;
    // The range is checked after rounding: 32767.5 goes to the even 32768 and is refused, while
    // -32768.5 goes to the even -32768 and is taken.
    QTest::newRow("rounds past the highest") << u"32767.5"_s << false << 0;
    QTest::newRow("lowest") << u"-32768"_s << true << -32768;
    QTest::newRow("rounds to the even lowest") << u"-32768.5"_s << true << -32768;
    QTest::newRow("below the lowest") << u"-32769"_s << false << 0;
    QTest::newRow("40000") << u"40000"_s << false << 0;
    QTest::newRow("exponent") << u"3.2767E4"_s << true << 32767;
    QTest::newRow("huge") << u"1e400"_s << false << 0;
}

void TestValueRules::wholeNumber16() {
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QFETCH(int, expected);
    const std::optional<qint16> v = tavrik::wholeNumber16(text);
    QCOMPARE(v.has_value(), fits);
    // An empty optional must not be dereferenced, so the value is compared just where one is
    // expected.
    if (fits)
        QCOMPARE(int(*v), expected);
}

// The shortcut for plain digits gives what rounding the leading number to even gives, over
// many generated texts of digits, signs, points and blanks, counts past the range included.
void TestValueRules::wholeNumber16MatchesRounding() {
    // Repeated digits make numbers more frequent than text that stops at once; the e brings in
    // exponents, and with them values far out of range.
    const QString alphabet = u"0123456789012345-.5 e3"_s;
    // Lies outside the 16-bit range, so it cannot be mistaken for a real result.
    constexpr int Overflow = 99999;
    std::mt19937 gen(16);
    for (int n = 0; n < 300000; ++n) {
        // Every other text is a whole number from -40000 to 40000 in plain digits.
        QString text;
        if (n % 2 == 0)
            text = QString::number(int(gen() % 80001) - 40000);
        else
            for (int k = 1 + int(gen() % 8); k > 0; --k)
                text += alphabet.at(int(gen() % unsigned(alphabet.size())));
        // Outside the range stands for none.
        const double r = std::nearbyint(tavrik::leadingNumber(text));
        // The range is tested on the double before the cast, since converting infinity or another
        // value too large for an int is undefined.
        const int expected = r >= -32768.0 && r <= 32767.0 ? int(r) : Overflow;
        const std::optional<qint16> got = tavrik::wholeNumber16(text);
        if ((got ? int(*got) : Overflow) != expected)
            QFAIL(qPrintable(
                u"%1 gives %2, not %3"_s.arg(text).arg(got ? int(*got) : Overflow).arg(expected)));
    }
}

void TestValueRules::derivedCorrectRate_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("correct");
    QTest::addColumn<QString>("expected");
    // 2 of 3 is 66.666... percent, rounded to tenths 66.7.
    QTest::newRow("3, 2") << 3 << 2 << u"66.7"_s;
    // With nothing asked, or a negative count, the rate is 0 and no division takes place.
    QTest::newRow("none asked") << 0 << 5 << u"0"_s;
    QTest::newRow("negative asked") << -1 << 5 << u"0"_s;
    QTest::newRow("more correct than asked") << 1 << 2 << u"200"_s;
    QTest::newRow("3, 1") << 3 << 1 << u"33.3"_s;
    QTest::newRow("6, 1") << 6 << 1 << u"16.7"_s;
    QTest::newRow("8, 1 halves away from zero") << 8 << 1 << u"12.5"_s;
    // 1 of 32767 is about 0.003 percent, which is 0 when rounded to tenths.
    QTest::newRow("tiny rate") << 32767 << 1 << u"0"_s;
    QTest::newRow("negative correct") << 1 << -1 << u"-100"_s;
    QTest::newRow("negative rate below one") << 300 << -1 << u"-0.3"_s;
    QTest::newRow("huge rate") << 1 << 32767 << u"3276700"_s;
    // 32767 / 3 * 100 is 1092233.33..., rounded to tenths 1092233.3. That has eight digits, and
    // single precision keeps seven, so the tenth is lost.
    QTest::newRow("eight digits keep seven") << 3 << 32767 << u"1092233"_s;
}

void TestValueRules::derivedCorrectRate() {
    QFETCH(int, asked);
    QFETCH(int, correct);
    QFETCH(QString, expected);
    QCOMPARE(tavrik::derivedCorrectRate(asked, correct), expected);
}

// The rate is the single-precision text of the rounded rate: for every pair of small counts,
// and for pairs drawn from the whole range of counts.
void TestValueRules::derivedCorrectRateMatchesSinglePrecision() {
    // Empty when the rate is right, else what went wrong.
    const auto fault = [](int asked, int correct) {
        // Works out the rate the long way: round to tenths as a double, narrow to float, then
        // format. It divides by `asked`, so callers must not pass 0; both loops below start at 1.
        // The result is handed back as text because QFAIL leaves just the function it stands in
        // and has to be used in the test itself.
        const double rate = roundTenthsValue(double(correct) / asked * 100.0);
        const QString expected = numberTextSingle(float(rate));
        const QString got = tavrik::derivedCorrectRate(asked, correct);
        return got == expected
                   ? QString()
                   : u"%1 of %2: %3, not %4"_s.arg(correct).arg(asked).arg(got, expected);
    };
    // Covers 400 * 1251 = 500400 pairs, including negative counts and more correct than asked.
    for (int asked = 1; asked <= 400; ++asked)
        for (int correct = -50; correct <= 1200; ++correct)
            if (const QString f = fault(asked, correct); !f.isEmpty())
                QFAIL(qPrintable(f));
    std::mt19937 gen(15);
    // Starts at 1 for the division in `fault`. The engine's sequence is fixed by the C++ standard
    // but that of the distribution is not, so the pairs can differ between standard libraries.
    std::uniform_int_distribution<int> askedCounts(1, 32767);
    std::uniform_int_distribution<int> correctCounts(-32768, 32767);
    for (int n = 0; n < 200000; ++n)
        if (const QString f = fault(askedCounts(gen), correctCounts(gen)); !f.isEmpty())
            QFAIL(qPrintable(f));
}

void TestValueRules::numberTextOf_data() {
    QTest::addColumn<QString>("text");
    // `plain` marks texts that isNumberText() recognises as already being in the form the
    // formatter gives, so they can be used as they are.
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << u"0"_s << true << u"0"_s;
    QTest::newRow("-0") << u"-0"_s << false << u"0"_s;
    QTest::newRow("leading zero") << u"01"_s << false << u"1"_s;
    QTest::newRow("trailing zero") << u"1.50"_s << false << u"1.5"_s;
    QTest::newRow("point at the end") << u"1."_s << false << u"1"_s;
    QTest::newRow("no zero before the point") << u".5"_s << false << u"0.5"_s;
    QTest::newRow("plus sign") << u"+1"_s << false << u"1"_s;
    QTest::newRow("space") << u" 1"_s << false << u"1"_s;
    QTest::newRow("exponent") << u"1e3"_s << false << u"1000"_s;
    QTest::newRow("empty") << QString() << false << u"0"_s;
    QTest::newRow("text") << u"x"_s << false << u"0"_s;
    QTest::newRow("0.05") << u"0.05"_s << true << u"0.05"_s;
    QTest::newRow("-0.5") << u"-0.5"_s << true << u"-0.5"_s;
    QTest::newRow("-12.3") << u"-12.3"_s << true << u"-12.3"_s;
    QTest::newRow("big tenths") << u"123456.7"_s << true << u"123456.7"_s;
    QTest::newRow("15 digits") << u"123456789012345"_s << true << u"123456789012345"_s;
    QTest::newRow("15 digits with point") << u"1234567.89012345"_s << true << u"1234567.89012345"_s;
    // One digit more than the 15 that formatting keeps, so the text changes and cannot count as
    // plain.
    QTest::newRow("16 digits") << u"1234567890123456"_s << false << u"1234567890123460"_s;
    // Comes out unchanged although it is not recognised as plain: a false there means that the
    // shortcut does not apply, not that the text has to change.
    QTest::newRow("zeros after 15 digits")
        << u"1234567890123450000"_s << false << u"1234567890123450000"_s;
}

void TestValueRules::numberTextOf() {
    QFETCH(QString, text);
    QFETCH(bool, plain);
    QFETCH(QString, expected);
    QCOMPARE(isNumberText(text), plain);
    QCOMPARE(tavrik::numberTextOf(text), expected);
    // Ties the shortcut to the long route, so both have to give the text in the table.
    QCOMPARE(tavrik::numberText(tavrik::leadingNumber(text)), expected);
}

// The shortcut for texts already in their plain form gives what the formatting gives, over
// many generated texts of digits, points, signs and zeros.
void TestValueRules::numberTextOfMatchesFormatting() {
    // The extra zeros make leading and trailing zeros more frequent, which is where a text and its
    // plain form tend to differ.
    const QString alphabet = u"0123456789.-00"_s;
    quint32 state = 12345;
    for (int n = 0; n < 200000; ++n) {
        // Unsigned arithmetic wraps modulo 2^32, which is what this kind of generator relies on;
        // with a signed type the overflow would be undefined.
        state = state * 1664525u + 1013904223u;
        // The top four bits give 0 to 15, so lengths run from 1 to 16 and can just pass the limit
        // of 15 digits.
        const int length = 1 + int(state >> 28);
        QString text;
        // The characters come from a second sequence that starts at this text's state, so drawing
        // them leaves the outer sequence as it was.
        quint32 s = state;
        for (int k = 0; k < length; ++k) {
            s = s * 1103515245u + 12345u;
            // The upper half of `s` is used because the low bits of such a generator repeat after
            // a short period.
            text += alphabet.at(int((s >> 16) % quint32(alphabet.size())));
        }
        const QString expected = tavrik::numberText(tavrik::leadingNumber(text));
        if (tavrik::numberTextOf(text) != expected)
            QFAIL(qPrintable(
                u"%1 gives %2, not %3"_s.arg(text, tavrik::numberTextOf(text), expected)));
        // Checked in one direction: a text recognised as plain must equal its formatted form, but
        // one that equals it need not be recognised.
        if (isNumberText(text) && text != expected)
            QFAIL(qPrintable(u"%1 is not plain"_s.arg(text)));
    }
}

// Counts, rates and times of at most one decimal come from texts laid out at build time: each
// one is what plain formatting gives.
void TestValueRules::sharedNumberTextsAsFormatted() {
    // `t` counts tenths, so this runs from -110.0 to 1030.0.
    for (int t = -1100; t <= 10300; ++t) {
        // Whole numbers get no decimals and the others one: t = 120 gives "12", t = -5 gives
        // "-0.5". The remainder of a negative t is negative or 0, so the test for 0 works there
        // too.
        const QString formatted = QString::number(t / 10.0, 'f', t % 10 == 0 ? 0 : 1);
        if (tavrik::numberTextOf(formatted) != formatted)
            QFAIL(qPrintable(u"%1 gives %2"_s.arg(formatted, tavrik::numberTextOf(formatted))));
        // The division is exact here, because the remainder has just been found to be 0.
        if (t % 10 == 0 && tavrik::wholeNumberText(t / 10) != formatted)
            QFAIL(qPrintable(u"%1 gives %2"_s.arg(formatted, tavrik::wholeNumberText(t / 10))));
    }
}

// Qt programs run under the user's locale; a decimal comma there must not change the texts.
void TestValueRules::ignoresTheLocale() {
    // With a null pointer setlocale() just reports the current setting. The string it returns may
    // be overwritten by the next call, so it is copied before another locale is tried.
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    const std::string restore = saved ? saved : "C";
    bool found = false;
    // The same locale has different names on different systems, and setlocale() returns null for
    // one that is not installed; the first that works is kept.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            found = true;
            break;
        }
    }
    // Without such a locale the checks would pass without having tested anything, so the test is
    // reported as skipped.
    if (!found)
        QSKIP("no locale with a decimal comma is installed");
    // The results are collected first and compared after the locale has been restored. A failing
    // QCOMPARE returns at once and would otherwise leave the decimal comma in force for whatever
    // runs next in the process.
    const double half = tavrik::leadingNumber(u"4.5"_s);
    const QString text = tavrik::numberText(66.7);
    const QString single = numberTextSingle(0.1f);
    const QString rate = tavrik::derivedCorrectRate(3, 2);
    std::setlocale(LC_NUMERIC, restore.c_str());
    QCOMPARE(half, 4.5);
    QCOMPARE(text, u"66.7"_s);
    QCOMPARE(single, u"0.1"_s);
    QCOMPARE(rate, u"66.7"_s);
}

QTEST_APPLESS_MAIN(TestValueRules)
#include "tst_valuerules.moc"
