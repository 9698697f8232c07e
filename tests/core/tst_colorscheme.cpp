// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ColorScheme.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavrik;

// Checks how applyColorScheme turns the scheme index kept in the options into the back and fore
// colours read from the same model. The index has to be stored with setValues before the call,
// since the call receives only the model and the custom pair. Each test builds its own
// OptionsModel, so no state passes between tests or rows.
class ColorSchemeTest : public QObject {
    Q_OBJECT

private slots:
    void schemeColours_data() {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<uint>("back");
        QTest::addColumn<uint>("fore");
        QTest::newRow("白") << 0 << 0xFFFFFFu << 0x000000u;
        QTest::newRow("黒") << 1 << 0x000000u << 0xC0C0C0u;
        QTest::newRow("青") << 2 << 0xFFC0C0u << 0xFF0000u;
        QTest::newRow("桃") << 3 << 0xFFC0FFu << 0xFF00FFu;
        // The same custom pair is passed for every row, so rows 0 to 3 also show that a fixed
        // scheme ignores it; only index 4 gives it back.
        QTest::newRow("オリジナル: the custom pair") << 4 << 0x102030u << 0x405060u;
    }
    // The scheme colours every list takes, from the selected scheme.
    void schemeColours() {
        QFETCH(int, scheme);
        QFETCH(uint, back);
        QFETCH(uint, fore);
        OptionsModel options;
        Options o = options.values();
        o.iroS = scheme;
        options.setValues(o);
        applyColorScheme(options, 0x102030, 0x405060);
        QCOMPARE(options.schemeBackColor(), back);
        QCOMPARE(options.schemeForeColor(), fore);
    }

    // No scheme selected (or one outside the list) leaves the colours, and tells nobody.
    void schemeOutsideTheListChangesNothing_data() {
        QTest::addColumn<int>("scheme");
        QTest::newRow("none selected") << -1;
        QTest::newRow("past the list") << 5;
    }
    void schemeOutsideTheListChangesNothing() {
        QFETCH(int, scheme);
        OptionsModel options;
        // Start from colours that differ from the 0, 0 passed below, so that any write would be
        // seen.
        options.setSchemeColors(0x123456, 0x654321);
        Options o = options.values();
        o.iroS = scheme;
        options.setValues(o);
        // The spy comes after the set-up calls so that changes they report are not counted; only
        // applyColorScheme is watched.
        QSignalSpy changed(&options, &OptionsModel::changed);
        applyColorScheme(options, 0, 0);
        QCOMPARE(options.schemeBackColor(), 0x123456u);
        QCOMPARE(options.schemeForeColor(), 0x654321u);
        QCOMPARE(changed.count(), 0);
    }

    // Only 24 bits are a colour: a custom value with more set is cut to them.
    void customColourKeepsItsLowBytes() {
        OptionsModel options;
        Options o = options.values();
        o.iroS = 4;
        options.setValues(o);
        // The top bytes FF and 01 must drop out, leaving 123456 and ABCDEF.
        applyColorScheme(options, 0xFF123456, 0x01ABCDEF);
        QCOMPARE(options.schemeBackColor(), 0x123456u);
        QCOMPARE(options.schemeForeColor(), 0xABCDEFu);
    }
};

QTEST_GUILESS_MAIN(ColorSchemeTest)
#include "tst_colorscheme.moc"
