// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/FileName.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

// Checks the conversion between the raw bytes of a file name and the QString that stands for it.
// Qt Test feeds each row of a _data slot to the slot of the same name without that suffix. The
// first table is checked both ways, bytes to text and text back to bytes; the second goes only
// from text to bytes, for texts that cannot have come from a name.
class TestFileName : public QObject {
    Q_OBJECT
private slots:
    void bytesToTextAndBack_data();
    void bytesToTextAndBack();
    void textsNoNameHolds_data();
    void textsNoNameHolds();
};

namespace {

// Adds each byte to 0xDC00, so 0x92 becomes U+DC92. The list holds ints because values above 0x7F
// would not fit a signed char.
QString escaped(std::initializer_list<int> bytes) {
    QString out;
    for (int b : bytes)
        out += QChar(char16_t(0xDC00 + b));
    return out;
}

} // namespace

// Every name comes back as the same bytes; valid UTF-8 reads as its text, anything else byte by
// byte as U+DC80..U+DCFF.
void TestFileName::bytesToTextAndBack_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("/tmp/g.txt") << u"/tmp/g.txt"_s;
    QTest::newRow("japanese in UTF-8") << u"/home/単語帳.txt"_s.toUtf8() << u"/home/単語帳.txt"_s;
    QTest::newRow("outside the BMP") << u"\U0001F600.txt"_s.toUtf8() << u"\U0001F600.txt"_s;
    QTest::newRow("highest code point") << QByteArray("\xF4\x8F\xBF\xBF") << u"\U0010FFFF"_s;
    // In UTF-16 this is D800 DC80, and DC80 alone would be the escape for byte 0x80. It must be
    // encoded together with its high surrogate.
    QTest::newRow("a low surrogate that looks like an escape")
        << u"\U00010080"_s.toUtf8() << u"\U00010080"_s;
    // 単語 in Shift_JIS: its second byte is a plain "P".
    QTest::newRow("Shift_JIS name") << QByteArray("\x92\x50\x8C\xEA.txt")
                                    << escaped({0x92}) + u"P"_s + escaped({0x8C, 0xEA}) + u".txt"_s;
    QTest::newRow("Latin-1 name") << QByteArray("caf\xE9.txt")
                                  << u"caf"_s + escaped({0xE9}) + u".txt"_s;
    QTest::newRow("stray continuation byte") << QByteArray("a\x80") << u"a"_s + escaped({0x80});
    QTest::newRow("sequence cut short") << QByteArray("\xE5\x8D") << escaped({0xE5, 0x8D});
    // The first E5 lacks its continuation byte, so it alone is escaped and decoding resumes at the
    // second E5.
    QTest::newRow("cut short before a valid one")
        << QByteArray("\xE5\xE5\x8D\x98") << escaped({0xE5}) + u"単"_s;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << escaped({0xC0, 0xAF});
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << escaped({0xED, 0xA0, 0x80});
    QTest::newRow("past U+10FFFF")
        << QByteArray("\xF4\x90\x80\x80") << escaped({0xF4, 0x90, 0x80, 0x80});
    QTest::newRow("FF after a pair")
        << u"\U0001F600"_s.toUtf8() + "\xFF" << u"\U0001F600"_s + escaped({0xFF});
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestFileName::bytesToTextAndBack() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(fileNameFromBytes(bytes), text);
    QCOMPARE(fileNameBytes(text), bytes);
}

void TestFileName::textsNoNameHolds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // A surrogate outside the escape range turns into EF BF BD, which is U+FFFD in UTF-8.
    QTest::newRow("lone high surrogate") << u"a"_s + QChar(0xD800) << QByteArray("a\xEF\xBF\xBD");
    QTest::newRow("low surrogate below the escapes")
        << QString(QChar(0xDC7F)) << QByteArray("\xEF\xBF\xBD");
    // The whole result is empty; the text is not cut at the NUL.
    QTest::newRow("a NUL names no file") << u"g.txt"_s + QChar(0) + u"x"_s << QByteArray();
}

void TestFileName::textsNoNameHolds() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(fileNameBytes(text), bytes);
}

QTEST_APPLESS_MAIN(TestFileName)
#include "tst_filename.moc"
