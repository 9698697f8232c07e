// SPDX-License-Identifier: GPL-3.0-or-later
// Placement under a real window manager, whose frames are known only after a window is shown:
// the windows must still end centred by their outer size. Runs on its own X server with openbox.
#include "support/FakeTimers.h"
#include "support/MainWindowFixture.h"
#include "support/ModalWatchdog.h"
#include "support/WindowManagerSession.h"
#include "ui/Form11.h"
#include "ui/Form2.h"
#include "ui/Form5.h"
#include "ui/Form6.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

QString whyNoWindowManager;

// The window manager frames a window some time after it is mapped; until then the outer size
// is the bare one.
bool waitForFrame(const QWidget& window) {
    return QTest::qWaitFor([&] { return window.frameGeometry().size() != window.size(); }, 10000);
}

QPoint centredOnScreen(const QWidget& window) {
    const QRect screen = window.screen()->geometry();
    const QSize outer = window.frameGeometry().size();
    return {screen.left() + (screen.width() - outer.width()) / 2,
            screen.top() + (screen.height() - outer.height()) / 2};
}

xcb_connection_t* x11() {
    auto* app = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return app ? app->connection() : nullptr;
}

xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        x11(), xcb_intern_atom(x11(), 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

// The atoms or windows of a property, as the X server holds it.
std::vector<quint32> windowProperty(xcb_window_t window, const char* name) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x11(), xcb_get_property(x11(), 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    std::vector<quint32> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

// The window manager's stacking order, bottom to top: is `upper` above `lower`?
bool stackedAbove(const QWidget& upper, const QWidget& lower) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x11())).data->root;
    const std::vector<quint32> order = windowProperty(root, "_NET_CLIENT_LIST_STACKING");
    const auto at = [&](const QWidget& w) {
        return std::find(order.begin(), order.end(), quint32(w.winId())) - order.begin();
    };
    return at(upper) < qsizetype(order.size()) && at(lower) < at(upper);
}

// Where the drill window goes: centred over the main window, both by their frames.
QPoint centredOverMain(const QWidget& drill, const QWidget& main) {
    return centreOverWindow(drill.frameGeometry().size(), main.frameGeometry(),
                            drill.screen()->size());
}

// Where the memo goes: over the drill's lower right corner by the frames of both, and 200/1440
// inch beyond it.
QPoint memoCorner(const QWidget& drill, const QWidget& memo) {
    const QRect d = drill.frameGeometry();
    const QSize m = memo.frameGeometry().size();
    const int beyond = qRound(200 * memo.screen()->logicalDotsPerInchX() / 1440);
    return {d.left() + d.width() - m.width() + beyond, d.top() + d.height() - m.height() + beyond};
}

// A shown, framed main window of three items with its drill on hand-driven timers.
struct DrillOnScreen : test::MainWindowFixture {
    test::ManualTimerFactory timers;

    explicit DrillOnScreen(bool memo) {
        window.setDrillTimers(timers);
        window.startUp();
        std::vector<Item> items;
        for (int i = 1; i <= 3; ++i)
            items.push_back(Item::withEmptyRecord(u"q%1"_s.arg(i), u"a%1"_s.arg(i), {}, u"0"_s));
        fill(std::move(items));
        Options o = options.values();
        o.memo = memo;
        o.anime = false;
        options.setValues(o);
        window.show();
    }
    Form2* start() {
        if (!waitForFrame(window))
            return nullptr;
        window.startDrill();
        Form2* drill = window.drillWindow();
        return drill && waitForFrame(*drill) ? drill : nullptr;
    }
};

} // namespace

class TestWmPlacement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::useScratchSettings(); }
    void init() {
        if (!whyNoWindowManager.isEmpty())
            QSKIP(qPrintable(whyNoWindowManager));
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, u"tavrik"_s);
        s.clear();
    }

    void mainWindowEndsCentredByItsFrame() {
        test::MainWindowFixture f;
        f.window.startUp();
        f.window.show();
        QVERIFY(waitForFrame(f.window));
        QTRY_COMPARE(f.window.frameGeometry().topLeft(), centredOnScreen(f.window));
    }

    // A stored position is the frame's top-left: the frame must not shift it.
    void storedPositionIsTheFramesCorner() {
        {
            QSettings s(QSettings::NativeFormat, QSettings::UserScope, u"tavrik"_s);
            s.setValue(u"WinPos/f1left"_s, 1500); // 100 px at 96 dpi
            s.setValue(u"WinPos/f1top"_s, 1200);  //  80 px
        }
        test::MainWindowFixture f;
        f.window.startUp();
        f.window.show();
        QVERIFY(waitForFrame(f.window));
        const double dpiX = f.window.screen()->logicalDotsPerInchX();
        const double dpiY = f.window.screen()->logicalDotsPerInchY();
        const QPoint stored(qRound(1500 * dpiX / 1440), qRound(1200 * dpiY / 1440));
        QTRY_COMPARE(f.window.frameGeometry().topLeft(), stored);
    }

    void addDialogEndsCentredOverTheMainWindowByItsFrame() {
        test::MainWindowFixture f;
        f.window.startUp();
        f.window.show();
        QVERIFY(waitForFrame(f.window));
        QTRY_COMPARE(f.window.frameGeometry().topLeft(), centredOnScreen(f.window));

        test::ModalWatchdog watchdog(std::chrono::seconds(15));
        bool framed = false;
        QPoint topLeft, expected;
        QTimer::singleShot(0, &f.window, [&] {
            auto* dialog = qobject_cast<Form5*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            framed = waitForFrame(*dialog);
            const auto centred = [&] {
                return centreOverWindow(dialog->frameGeometry().size(), f.window.frameGeometry(),
                                        dialog->screen()->size());
            };
            // Where it ends, not where it passes.
            [[maybe_unused]] const bool settled = QTest::qWaitFor(
                [&] { return dialog->frameGeometry().topLeft() == centred(); }, 5000);
            topLeft = dialog->frameGeometry().topLeft();
            expected = centred();
            dialog->close();
        });
        runAddInsertDialog(f.window.context(), AddInsertMode::Add);
        QVERIFY(framed);
        QCOMPARE(topLeft, expected);
    }

    // The memo overlaps the drill's lower right corner by the frames of both, and reaches
    // 200/1440 inch beyond it.
    void memoEndsAtTheDrillsCornerByBothFrames() {
        DrillOnScreen f(true);
        Form2* drill = f.start();
        QVERIFY(drill);
        Form11* memo = drill->memoWindow();
        QVERIFY(memo && waitForFrame(*memo));
        QTRY_COMPARE(drill->frameGeometry().topLeft(), centredOverMain(*drill, f.window));
        QTRY_COMPARE(memo->frameGeometry().topLeft(), memoCorner(*drill, *memo));
        drill->findChild<QPushButton*>(u"Command7"_s)->click();
    }

    // The memo opens in front of the drill, which keeps the keyboard; a press on the drill
    // puts it aside, so that 削除候補 and 終了 are never out of reach, and the next press brings
    // it back where it was, in front again.
    void memoStepsAsideFromAPressOnTheDrill() {
        DrillOnScreen f(true);
        Form2* drill = f.start();
        QVERIFY(drill);
        Form11* memo = drill->memoWindow();
        QVERIFY(memo && waitForFrame(*memo));
        QTRY_VERIFY(stackedAbove(*memo, *drill));
        QTRY_COMPARE(QApplication::activeWindow(), drill);
        // Placed, by both frames, before the press.
        QTRY_COMPARE(drill->frameGeometry().topLeft(), centredOverMain(*drill, f.window));
        QTRY_COMPARE(memo->frameGeometry().topLeft(), memoCorner(*drill, *memo));
        // Where it was by its own rectangle: Qt may learn the frame of a window shown again late.
        const QRect placed = memo->geometry();
        QWidget* label = drill->findChild<QWidget*>(u"Label1"_s);
        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(memo->isHidden());
        QTRY_VERIFY([&] { // withdrawn: off the screen, not only behind
            const std::vector<quint32> state =
                windowProperty(xcb_window_t(memo->winId()), "WM_STATE");
            return state.empty() || state[0] == 0;
        }());
        QTest::mouseClick(label, Qt::LeftButton);
        QTRY_VERIFY(stackedAbove(*memo, *drill));
        QTRY_COMPARE(memo->geometry(), placed);
        QCOMPARE(QApplication::activeWindow(), drill);
        drill->findChild<QPushButton*>(u"Command7"_s)->click();
    }

    // Neither window asks for a close, minimise or maximise button: the window manager is asked
    // by the Motif hints, for both the functions and the decorations.
    void drillAndMemoAskForATitleWithoutButtons() {
        DrillOnScreen f(true);
        Form2* drill = f.start();
        QVERIFY(drill);
        Form11* memo = drill->memoWindow();
        QVERIFY(memo && waitForFrame(*memo));
        // flags (functions, decorations); move (and resize); border, title (and handle)
        QCOMPARE(windowProperty(xcb_window_t(drill->winId()), "_MOTIF_WM_HINTS"),
                 (std::vector<quint32>{3, 4, 2 | 8, 0, 0}));
        QCOMPARE(windowProperty(xcb_window_t(memo->winId()), "_MOTIF_WM_HINTS"),
                 (std::vector<quint32>{3, 4 | 2, 2 | 4 | 8, 0, 0}));

        // What the window manager makes of it: openbox keeps minimise whatever the Motif hints
        // say, so the memo is typed as a toolbar, which it gives neither minimise nor maximise;
        // the fixed drill window cannot be maximised.
        const auto allows = [](const QWidget& w, const char* action) {
            const std::vector<quint32> actions =
                windowProperty(xcb_window_t(w.winId()), "_NET_WM_ALLOWED_ACTIONS");
            return std::find(actions.begin(), actions.end(), atom(action)) != actions.end();
        };
        QTRY_VERIFY(allows(*memo, "_NET_WM_ACTION_MOVE"));
        QVERIFY(allows(*memo, "_NET_WM_ACTION_RESIZE"));
        QVERIFY(!allows(*memo, "_NET_WM_ACTION_MINIMIZE"));
        QVERIFY(!allows(*memo, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
        QVERIFY(!allows(*memo, "_NET_WM_ACTION_MAXIMIZE_VERT"));
        QTRY_VERIFY(allows(*drill, "_NET_WM_ACTION_MOVE"));
        QVERIFY(!allows(*drill, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
        QVERIFY(!allows(*drill, "_NET_WM_ACTION_RESIZE"));

        drill->findChild<QPushButton*>(u"Command7"_s)->click();
    }

    // After a drill that flagged items, the deletion window is centred over the drill's frame,
    // also when its own frame comes after the drill window has gone.
    void deletionWindowAfterADrillEndsCentredOverItByItsFrame() {
        DrillOnScreen f(false);
        Form2* drill = f.start();
        QVERIFY(drill);
        QVERIFY(waitForFrame(*drill));
        // Settled where it is placed, so that the frame read below is its last.
        QTRY_COMPARE(drill->frameGeometry().topLeft(), centredOverMain(*drill, f.window));
        drill->findChild<QPushButton*>(u"Command6"_s)->click();
        const QRect drillFrame = drill->frameGeometry();
        drill->findChild<QPushButton*>(u"Command7"_s)->click();
        auto* deletion = f.window.findChild<Form6*>();
        QVERIFY(deletion && waitForFrame(*deletion));
        QTRY_COMPARE(deletion->frameGeometry().topLeft(),
                     centreOverWindow(deletion->frameGeometry().size(), drillFrame,
                                      deletion->screen()->size()));
        deletion->close();
        QTRY_VERIFY(!f.window.drillWindow());
    }
};

int main(int argc, char** argv) {
    test::WindowManagerSession session;
    if (session.ready())
        session.useForQt();
    else
        whyNoWindowManager = u"no window manager to test under: "_s + session.whyNot();
    QApplication app(argc, argv);
    TestWmPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wmplacement.moc"
