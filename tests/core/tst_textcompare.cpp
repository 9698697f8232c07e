// SPDX-License-Identifier: GPL-3.0-or-later
// When two item texts count as the same for the duplicate checks.

#include "model/TextCompare.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

// Pins down when two texts count as equal apart from case, with character width, blanks and length
// still making a difference, and checks each row in both orders so that the comparison has to be
// symmetric.
class TestTextCompare : public QObject {
    Q_OBJECT

private slots:
    void equalIgnoringCase_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("ascii") << u"Apple"_s << u"aPPLE"_s << true;
        QTest::newRow("full-width") << u"ａｐｐｌｅ"_s << u"ＡＰＰＬＥ"_s << true;
        QTest::newRow("full-width is not ascii") << u"ａｐｐｌｅ"_s << u"apple"_s << false;
        QTest::newRow("accented") << u"Été"_s << u"éTÉ"_s << true;
        // Each first letter is a surrogate pair, so lower-casing one UTF-16 unit at a time would
        // miss the match.
        QTest::newRow("supplementary plane") << u"𐐀x"_s << u"𐐨X"_s << true;
        QTest::newRow("lone surrogate")
            << QString(QChar(0xD801)) + u"a"_s << QString(QChar(0xD801)) + u"A"_s << true;
        // Both texts are two units long and start with 0xD801; the second unit alone tells them
        // apart.
        QTest::newRow("pair against lone surrogate")
            << u"𐐀"_s << QString(QChar(0xD801)) + u"a"_s << false;
        // Lower case, not case folding: a final sigma stays distinct.
        QTest::newRow("final sigma") << u"ς"_s << u"σ"_s << false;
        QTest::newRow("capital sigma") << u"Σ"_s << u"σ"_s << true;
        QTest::newRow("prefix") << u"app"_s << u"apple"_s << false;
        // A null string and an empty one count as the same.
        QTest::newRow("empty") << QString() << u""_s << true;
        QTest::newRow("spaces count") << u"apple "_s << u"apple"_s << false;
    }
    void equalIgnoringCase() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(tavrik::equalIgnoringCase(a, b), equal);
        QCOMPARE(tavrik::equalIgnoringCase(b, a), equal);
    }
};

QTEST_GUILESS_MAIN(TestTextCompare)
#include "tst_textcompare.moc"
