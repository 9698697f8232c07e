// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

using namespace tavrik;

// Checks where a window lands when it is centred over another one. The expected points treat each
// axis separately: half the size difference is added to the other window's origin, a negative
// result becomes 0, and a window reaching past the right or bottom edge is then pulled back to it.
// The last test places shown widgets and compares their position with the same calculation.
class PlacementTest : public QObject {
    Q_OBJECT
private slots:
    void centreOverWindow_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("other");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("expected");

        const QSize screen(1024, 768);
        QTest::newRow("centred") << QSize(200, 100) << QRect(100, 100, 600, 400) << screen
                                 << QPoint(300, 250);
        // (400 - 201) / 2 is 99.5, and the fraction is dropped.
        QTest::newRow("over a larger window, odd difference")
            << QSize(201, 101) << QRect(0, 0, 400, 300) << screen << QPoint(99, 99);
        QTest::newRow("other partly off the left and top")
            << QSize(200, 100) << QRect(-500, -300, 400, 300) << screen << QPoint(0, 0);
        QTest::newRow("negative on one axis only")
            << QSize(300, 100) << QRect(-20, 300, 200, 200) << screen << QPoint(0, 350);
        QTest::newRow("pulled back from the right and bottom")
            << QSize(300, 200) << QRect(900, 600, 400, 300) << screen << QPoint(724, 568);
        QTest::newRow("touching the edges stays")
            << QSize(224, 168) << QRect(800, 600, 224, 168) << screen << QPoint(800, 600);
        // Order matters here: (800 - 1200) / 2 = -200 is first raised to 0, then the right edge
        // gives 1024 - 1200 = -176. Limiting to 0 last would give 0.
        QTest::newRow("wider than the screen: right edge wins")
            << QSize(1200, 100) << QRect(0, 0, 800, 600) << screen << QPoint(-176, 250);
        QTest::newRow("larger than the screen: both edges win")
            << QSize(1200, 900) << QRect(0, 0, 800, 600) << screen << QPoint(-176, -132);
        QTest::newRow("larger than the screen, other off screen")
            << QSize(1100, 800) << QRect(-900, -900, 100, 100) << screen << QPoint(-76, -32);
    }
    void centreOverWindow() {
        QFETCH(QSize, window);
        QFETCH(QRect, other);
        QFETCH(QSize, screen);
        QFETCH(QPoint, expected);
        // The qualifier is needed because the test slot of the same name hides the function.
        QCOMPARE(tavrik::centreOverWindow(window, other, screen), expected);
    }

    void widgetsArePlacedByOuterSizesOnTheScreen() {
        QWidget other;
        other.setGeometry(500, 400, 400, 300);
        other.show();
        QWidget window;
        window.resize(200, 100);
        window.show();
        // Both windows must be on screen first, since frame sizes are known only then.
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        tavrik::centreOverWindow(window, other);
        const QSize screen = other.screen()->size();
        const QPoint expected =
            tavrik::centreOverWindow(window.frameGeometry().size(), other.frameGeometry(), screen);
        QCOMPARE(window.frameGeometry().topLeft(), expected);
    }
};

QTEST_MAIN(PlacementTest)
#include "tst_placement.moc"
