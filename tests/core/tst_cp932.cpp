// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/Cp932.h"
#include "storage/IconvCp932.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

// Pins down the conversion between UTF-16 text and CP932 bytes in both directions. Table-driven
// tests cover exact pairs, codes that are only read, characters written as a look-alike, and the
// place reported for input that cannot be converted. The last two tests then compare Cp932 with
// IconvCp932 over small inputs exhaustively, so the tables and iconv must agree on failures as
// well as results. The tests share no state and can run in any order.
class TestCp932 : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void decodesOnly_data();
    void decodesOnly();
    void writesLookAlikes_data();
    void writesLookAlikes();
    void refusesWithPosition_data();
    void refusesWithPosition();
    void rejectsInvalidBytes_data();
    void rejectsInvalidBytes();
    void wholeTextAtOnce();
    void decodesAsIconvDoes();
    void encodesAsIconvDoes();
};

// Characters that CP932 holds: written as these bytes and read back unchanged.
void TestCp932::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // 5C and 7E have to stay ASCII. Some Shift_JIS tables read them as yen and overline, which
    // would break paths and escapes.
    QTest::newRow("ascii backslash and tilde") << u"\\~"_s << QByteArray("\x5C\x7E");
    // 81 60 is read as U+FF5E here, not as the wave dash U+301C that other Japanese tables give;
    // the wave dash is tested for writing only.
    QTest::newRow("fullwidth tilde") << u"\uFF5E"_s << QByteArray("\x81\x60");
    QTest::newRow("fullwidth backslash") << u"＼"_s << QByteArray("\x81\x5F");
    QTest::newRow("fullwidth minus") << u"－"_s << QByteArray("\x81\x7C");
    QTest::newRow("circled one") << u"①"_s << QByteArray("\x87\x40");
    QTest::newRow("parenthesised kabu") << u"㈱"_s << QByteArray("\x87\x8A");
    QTest::newRow("ladder taka") << u"\u9AD9"_s << QByteArray("\xFB\xFC");
    QTest::newRow("half-width kana") << u"ｱｲｳﾞ｡"_s << QByteArray("\xB1\xB2\xB3\xDE\xA1");
    QTest::newRow("fullwidth yen, overline") << u"\uFFE5\uFFE3"_s << QByteArray("\x81\x8F\x81\x50");
    QTest::newRow("user-defined area") << u"\uE000"_s << QByteArray("\xF0\x40");
    // Single bytes that only Windows maps; a group made there keeps them byte for byte.
    QTest::newRow("Windows single bytes") << u"a\u0080\uF8F0\uF8F1\uF8F2\uF8F3b"_s
                                          << QByteArray("a\x80\xA0\xFD\xFE\xFF"
                                                        "b");
    // FF is a whole character by itself. Taken as a lead byte it would swallow 82 and leave A0 to
    // be read alone.
    QTest::newRow("Windows single byte before a pair")
        << u"\uF8F3あ"_s << QByteArray("\xFF\x82\xA0");
    QTest::newRow("mixed") << u"Q:日本語 abc\t"_s << QByteArray("Q:\x93\xFA\x96\x7B\x8C\xEA abc\t");
    QTest::newRow("empty") << QString() << QByteArray();
}

// One row drives both directions, so a code that is right for writing but not for reading still
// fails.
void TestCp932::roundTrip() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const EncodeResult e = Cp932::encode(text);
    QVERIFY(e.ok);
    QCOMPARE(e.bytes, bytes);
    const DecodeResult d = Cp932::decode(bytes);
    QVERIFY(d.ok);
    QCOMPARE(d.text, text);
}

// Duplicate codes (the NEC-selected rows ED/EE) are read; writing uses the preferred bytes.
void TestCp932::decodesOnly_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    // ED 40 reads as U+7E8A, but that character is written as FA 5C, so decoding and encoding
    // again changes the bytes and keeps the text.
    QTest::newRow("ED 40") << QByteArray("\xED\x40") << u"\u7E8A"_s << QByteArray("\xFA\x5C");
    QTest::newRow("EE EC") << QByteArray("\xEE\xEC") << u"\u9ED1"_s << QByteArray("\xFC\x4B");
    // The same character as the "ladder taka" row of roundTrip: EE E0 and FB FC both read as
    // U+9AD9, and only FB FC is written.
    QTest::newRow("EE E0 taka") << QByteArray("\xEE\xE0") << u"\u9AD9"_s << QByteArray("\xFB\xFC");
}

void TestCp932::decodesOnly() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    const DecodeResult d = Cp932::decode(bytes);
    QVERIFY(d.ok);
    QCOMPARE(d.text, text);
    const EncodeResult e = Cp932::encode(text);
    QVERIFY(e.ok);
    QCOMPARE(e.bytes, written);
}

// These characters are accepted although the bytes stand for another character. The third column
// holds what comes back: U+301C is written as 81 60 and returns as U+FF5E, so the text does not
// survive a round trip.
void TestCp932::writesLookAlikes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("wave dash") << u"\u301C"_s << QByteArray("\x81\x60") << u"\uFF5E"_s;
    QTest::newRow("minus sign") << u"\u2212"_s << QByteArray("\x81\x7C") << u"\uFF0D"_s;
    QTest::newRow("double vertical line") << u"\u2016"_s << QByteArray("\x81\x61") << u"\u2225"_s;
    QTest::newRow("cent") << u"\u00A2"_s << QByteArray("\x81\x91") << u"\uFFE0"_s;
    QTest::newRow("pound") << u"\u00A3"_s << QByteArray("\x81\x92") << u"\uFFE1"_s;
    QTest::newRow("not sign") << u"\u00AC"_s << QByteArray("\x81\xCA") << u"\uFFE2"_s;
    QTest::newRow("em dash") << u"\u2014"_s << QByteArray("\x81\x5C") << u"\u2015"_s;
    // Never the backslash and tilde bytes.
    QTest::newRow("yen") << u"\u00A5"_s << QByteArray("\x81\x8F") << u"\uFFE5"_s;
    QTest::newRow("overline") << u"\u203E"_s << QByteArray("\x81\x50") << u"\uFFE3"_s;
    // The byte literals are split because a hex escape takes every hex digit that follows: "\x60b"
    // would be one escape, not 60 and then the letter b.
    QTest::newRow("among others") << u"a\u301Cb\u00A5c"_s
                                  << QByteArray("a\x81\x60"
                                                "b\x81\x8F"
                                                "c")
                                  << u"a\uFF5Eb\uFFE5c"_s;
}

void TestCp932::writesLookAlikes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readBack);
    const EncodeResult e = Cp932::encode(text);
    QVERIFY(e.ok);
    QCOMPARE(e.bytes, bytes);
    QCOMPARE(Cp932::decode(e.bytes).text, readBack);
}

// The index counts UTF-16 units, not bytes or characters, and the reported character is the whole
// one that failed.
void TestCp932::refusesWithPosition_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("index");
    QTest::addColumn<QString>("character");
    QTest::newRow("accented letter") << u"caf\u00E9"_s << qsizetype(3) << u"\u00E9"_s;
    QTest::newRow("broken bar") << u"あ\u00A6"_s << qsizetype(1) << u"\u00A6"_s;
    QTest::newRow("middle dot") << u"\u00B7"_s << qsizetype(0) << u"\u00B7"_s;
    QTest::newRow("hangul") << u"ab\uD55C"_s << qsizetype(2) << u"\uD55C"_s;
    // x is unit 0 and the emoji takes units 1 and 2, so the index is 1 and both halves are
    // reported together.
    QTest::newRow("emoji pair") << u"x\U0001F600y"_s << qsizetype(1) << u"\U0001F600"_s;
    QTest::newRow("lone surrogate")
        << u"a"_s + QChar(0xD800) + u"b"_s << qsizetype(1) << QString(QChar(0xD800));
    QTest::newRow("first of two") << u"\u00E9\u00A6"_s << qsizetype(0) << u"\u00E9"_s;
}

void TestCp932::refusesWithPosition() {
    QFETCH(QString, text);
    QFETCH(qsizetype, index);
    QFETCH(QString, character);
    const EncodeResult e = Cp932::encode(text);
    QVERIFY(!e.ok);
    QCOMPARE(e.errorIndex, index);
    QCOMPARE(e.badCharacter, character);
}

// The offset is that of the lead byte, even when the trail byte is at fault, and the text decoded
// before it is kept. In the first row a is byte 0 and 81 is byte 1, so the offset is 1.
void TestCp932::rejectsInvalidBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<QString>("before");
    QTest::newRow("bad trail byte") << QByteArray("a\x81\x20") << qsizetype(1) << u"a"_s;
    // 7F is the gap between the two trail byte ranges, 40 to 7E and 80 to FC; FD in the next row
    // is just past the end.
    QTest::newRow("trail byte 7F") << QByteArray("\x81\x7F") << qsizetype(0) << QString();
    QTest::newRow("trail byte FD") << QByteArray("\x82\xA0\x81\xFD") << qsizetype(2) << u"あ"_s;
    // The lead byte must not take the CR as its trail byte, or a damaged character would also hide
    // the end of its line.
    QTest::newRow("lead byte before a line end")
        << QByteArray("a\x82\r\n") << qsizetype(1) << u"a"_s;
    QTest::newRow("unassigned pair") << QByteArray("ab\x85\x40") << qsizetype(2) << u"ab"_s;
    // A lead byte with nothing after it is an error at once; the decoder does not wait for more
    // input.
    QTest::newRow("lead byte at the end") << QByteArray("\x82\xA0\x81") << qsizetype(2) << u"あ"_s;
}

void TestCp932::rejectsInvalidBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, offset);
    QFETCH(QString, before);
    const DecodeResult d = Cp932::decode(bytes);
    QVERIFY(!d.ok);
    QCOMPARE(d.errorOffset, offset);
    QCOMPARE(d.text, before);
}

// Large texts go through in one piece, and a fault far inside is still placed exactly.
void TestCp932::wholeTextAtOnce() {
    QString text;
    // Each round adds 10 UTF-16 units and 15 bytes, giving 500000 units and 750000 bytes.
    for (int i = 0; i < 50000; ++i)
        text += u"漢字かなｶﾅ\u301Cabc"_s;
    const EncodeResult e = Cp932::encode(text);
    QVERIFY(e.ok);
    const DecodeResult d = Cp932::decode(e.bytes);
    QVERIFY(d.ok);
    // Only the sizes are compared, because each wave dash comes back as a fullwidth tilde.
    QCOMPARE(d.text.size(), text.size());

    // The letter lands at 499997, before the last abc. The text is then 500001 units long, so size
    // - 4 below is that same place.
    text.insert(text.size() - 3, QChar(0x00E9));
    const EncodeResult bad = Cp932::encode(text);
    QVERIFY(!bad.ok);
    QCOMPARE(bad.errorIndex, text.size() - 4);

    QByteArray bytes = e.bytes;
    // 85 goes in before the final c and takes it as a trail byte, an unassigned pair. The fault is
    // at 749999, one less than the size of e.bytes, which the insertion into the copy leaves
    // alone.
    bytes.insert(bytes.size() - 1, '\x85');
    const DecodeResult badBytes = Cp932::decode(bytes);
    QVERIFY(!badBytes.ok);
    QCOMPARE(badBytes.errorOffset, e.bytes.size() - 1);
}

namespace {

// One string for all fields lets a single QCOMPARE check them and print both sides; hex keeps
// control characters readable.
QString describe(const DecodeResult& d) {
    return u"%1 %2 %3"_s.arg(d.ok)
        .arg(d.errorOffset)
        .arg(QString::fromLatin1(d.text.toUtf8().toHex()));
}

QString describe(const EncodeResult& e) {
    return u"%1 %2 %3 %4"_s.arg(e.ok)
        .arg(e.errorIndex)
        .arg(QString::fromLatin1(e.bytes.toHex()),
             QString::fromLatin1(e.badCharacter.toUtf8().toHex()));
}

} // namespace

// The tables against iconv call by call, on every input of one and two bytes: each single
// byte, each pair, and each lead byte cut off or followed by a byte that cannot end it.
void TestCp932::decodesAsIconvDoes() {
    // Without a usable iconv the test fails here instead of passing with nothing compared.
    QVERIFY(IconvCp932::available());
    for (int first = 0; first < 256; ++first) {
        const QByteArray one(1, char(first));
        QCOMPARE(describe(Cp932::decode(one)), describe(IconvCp932::decode(one)));
        for (int second = 0; second < 256; ++second) {
            const QByteArray two = one + char(second);
            const DecodeResult d = Cp932::decode(two);
            QCOMPARE(describe(d), describe(IconvCp932::decode(two)));
            // The reader splits lines on the bytes: no pair may hold or make a line end.
            if (d.ok && d.text.size() == 1) {
                // One character from two good bytes means a real pair. Two single-byte characters,
                // such as CR LF, give a text of size 2 and are left out.
                QVERIFY(second != '\r' && second != '\n');
                QVERIFY(d.text != u"\r"_s && d.text != u"\n"_s);
            }
        }
    }
}

// Every UTF-16 unit alone: the same bytes or the same refusal as iconv with the same rules.
void TestCp932::encodesAsIconvDoes() {
    // The counter is an int because a char16_t would wrap after 65535 and the loop would never
    // end. Surrogates are included, each one alone.
    for (int unit = 0; unit < 65536; ++unit) {
        const char16_t c = char16_t(unit);
        const QStringView text(&c, 1);
        QCOMPARE(describe(Cp932::encode(text)), describe(IconvCp932::encode(text)));
    }
}

QTEST_APPLESS_MAIN(TestCp932)
#include "tst_cp932.moc"
