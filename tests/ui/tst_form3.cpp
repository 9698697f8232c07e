// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ColorScheme.h"
#include "support/MainWindowFixture.h"
#include "support/ModalWatchdog.h"
#include "ui/Form3.h"
#include "ui/WindowPlacement.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

using test::focusName;

Prompt information(const QString& text) {
    return {text, PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok};
}

// Compared as a whole with what the fake prompter recorded, so text, icon, buttons and default
// answer must all agree, not just the wording.
const Prompt limitRefusal =
    information(u"個別制限時間が、全体制限時間より長く設定されています。"_s);
const Prompt askBack = information(u"背景色を指定して下さい。"_s);
const Prompt askFore = information(u"文字色を指定して下さい。"_s);

// Takes the channels through redOf(), greenOf() and blueOf() instead of handing the number to
// QColor, so the tests do not depend on the byte order of ColorValue.
QColor qcolor(ColorValue v) {
    return QColor(redOf(v), greenOf(v), blueOf(v));
}

// Writes to the same user-scope store that init() clears, so it has to be called from within a
// test, after init().
void storeValues(const QList<std::pair<QString, QString>>& values) {
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, u"tavrik"_s);
    for (const auto& [key, value] : values)
        s.setValue(key, value);
    // Flushes the values now, so that another QSettings object reading this store finds them.
    s.sync();
}

} // namespace

// Lets test-data columns carry a chooser result, where an empty optional stands for a cancelled
// chooser. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<tavrik::ColorValue>)

class TestForm3 : public QObject {
    Q_OBJECT

    std::unique_ptr<test::MainWindowFixture> env_;

    // These accessors reach through env_ and hand out references into the fixture. They need env_
    // to be set, and a reference taken before env_ is reset or replaced must not be used
    // afterwards.
    Form1& window() { return env_->window; }
    Form3& settings() { return window().settingsWindow(); }
    test::FakePrompter& prompter() { return env_->prompter; }
    // A reference to the live values, not a snapshot. Copy a value first if it is to be compared
    // with its later state.
    const Options& options() { return env_->options.values(); }
    // findChild() matches the object name and the type together and gives null when either
    // differs, so a renamed control shows up as a null pointer at the call site. Line edits are
    // the default type.
    template <class T = QLineEdit> T* control(const QString& name) {
        return settings().findChild<T*>(name);
    }

    // Opens the settings window with F2 as the user does, runs `script` in it once it is shown
    // modally, and leaves it closed: a window the script left open is hidden, which ends its modal
    // loop without the closing steps, and fails the test. False when it never opened.
    bool run(const std::function<void()>& script) {
        // Offscreen, a hidden window stays the active one: nothing hands the activation back.
        QApplication::setActiveWindow(&window());
        // The F2 key press below is meant for an active main window; without activation the run
        // counts as never opened.
        if (QApplication::activeWindow() != &window())
            return false;
        // Both flags are set from inside the modal loop and read after it has ended.
        bool ran = false;
        bool leftOpen = false;
        test::ModalWatchdog watchdog;
        // Local, so it cannot fire after this returns when the window never opened.
        QTimer inside;
        // One shot, so the script runs once per opening even if it spends time in the event loop.
        inside.setSingleShot(true);
        connect(&inside, &QTimer::timeout, this, [&] {
            // Runs the script only when the settings window itself is the active modal widget, so
            // another modal box cannot be mistaken for it. Returning here leaves `ran` false, and
            // run() reports failure.
            if (QApplication::activeModalWidget() != &settings() ||
                !QTest::qWaitForWindowActive(&settings()))
                return;
            // Set before the script because a failing QCOMPARE or QVERIFY inside it returns from
            // the lambda alone. The script then ends early without pressing OK, and the check
            // below finds the window still visible.
            ran = true;
            script();
            if (settings().isVisible()) {
                leftOpen = true;
                // hide() rather than close(): closing runs the limit check, which can refuse and
                // keep the window open, and then the modal loop would go on.
                settings().hide();
            }
        });
        // Armed before the key press because F2 opens the window modally and keyClick() does not
        // return until that loop ends. The zero timeout fires once the loop starts handling
        // events.
        inside.start(0);
        QTest::keyClick(&window(), Qt::Key_F2);
        if (leftOpen)
            qWarning("the settings window was left open");
        return ran && !leftOpen;
    }
    // click() delivers the signal synchronously, so a test can check on the next line whether the
    // window closed or stayed open.
    void pressOk() { control<QPushButton>(u"Command1"_s)->click(); }

    // Shows the window without its modal loop, for the typing tests.
    void showAlone() {
        // The caller continues straight after this, so typing tests need no script. cleanup()
        // hides the window again. A failing QVERIFY here leaves this helper only; the calling test
        // still goes on, though it is marked as failed.
        settings().show();
        settings().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&settings()));
    }

private slots:
    // QTest calls this once, before the first init(), which clears the user-scope store.
    void initTestCase() { test::useScratchSettings(); }
    void init() {
        // Emptied before the fixture is built, so that values stored by one test do not reach the
        // next. The temporary object writes the change out when it is destroyed at the end of the
        // statement.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, u"tavrik"_s).clear();
        env_ = std::make_unique<test::MainWindowFixture>();
        QVERIFY(env_->showActive());
    }
    void cleanup() {
        // QTest calls this after failed tests too, hence the check for a missing fixture.
        if (env_) {
            settings().hide();
            QCOMPARE(prompter().unexpected, QStringList());
            // Queued answers have to be used up. A test that queues two message answers but
            // triggers one message fails here, even if its own comparisons passed.
            QCOMPARE(prompter().answers.size(), size_t(0));
            QCOMPARE(env_->colors.answers.size(), size_t(0));
            QCOMPARE(env_->files.unexpected, 0);
        }
        // Destroys the windows and fakes before the next init() clears the store.
        env_.reset();
    }

    // The road from F2 and back: one window for the whole run, shown modally over the main
    // window with its status text, and its values kept from one opening to the next.
    void opensModallyAndIsKeptForTheRun() {
        // A QPointer turns null when its object is destroyed. A plain pointer could not tell a
        // kept window from a new one created at the same address.
        QPointer<Form3> first = &settings();
        QVERIFY(!first->isVisible());
        QVERIFY(run([&] {
            QCOMPARE(settings().windowTitle(), u"Tavrik -設定-"_s);
            QVERIFY(settings().isModal());
            QCOMPARE(window().statusText(), u"設定変更中"_s);
            QCOMPARE(settings().focusWidget()->objectName(), u"Combo1"_s);
            const QScreen* screen = window().screen();
            // Both sizes include the window frame, since pos() is also the position of the frame
            // and not of the client area.
            QCOMPARE(settings().pos(), centreOverWindow(settings().frameGeometry().size(),
                                                        window().frameGeometry(), screen->size()));
            QCOMPARE(settings().windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
            const Qt::WindowFlags flags = settings().windowFlags();
            QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            // Equal minimum and maximum sizes mean the user cannot resize the window.
            QCOMPARE(settings().minimumSize(), settings().maximumSize());
            control(u"Text3"_s)->setText(u"/tmp/start.txt"_s);
            pressOk();
        }));
        QVERIFY(first);
        QCOMPARE(&settings(), first.data());
        QVERIFY(!settings().isVisible());
        QCOMPARE(window().statusText(), QString());
        QVERIFY(run([&] {
            QCOMPARE(control(u"Text3"_s)->text(), u"/tmp/start.txt"_s);
            pressOk();
        }));
        // The settei menu item opens the same window.
        auto* settei = window().findChild<QAction*>(u"settei"_s);
        QCOMPARE(settei->shortcut(), QKeySequence(Qt::Key_F2));
        bool shown = false;
        test::ModalWatchdog watchdog;
        // Queued before trigger(), which blocks until the window closes. OK is pressed whether or
        // not the right window was found; `shown` carries the verdict out of the loop.
        QTimer::singleShot(0, this, [&] {
            shown = QApplication::activeModalWidget() == &settings();
            pressOk();
        });
        settei->trigger();
        QVERIFY(shown);
    }

    // Top to bottom, the left column of check boxes before the right one.
    void tabOrderFollowsTheLayout() {
        // Check10 and Check11 come before Check7 because the order follows the place on the
        // window, not the number in the name.
        const QStringList expected{
            u"Combo1"_s,  u"Text1"_s,   u"Text2"_s,  u"Combo2"_s, u"Text3"_s,  u"Command2"_s,
            u"Check1"_s,  u"Check2"_s,  u"Check3"_s, u"Check4"_s, u"Check5"_s, u"Check6"_s,
            u"Check10"_s, u"Check11"_s, u"Check7"_s, u"Check8"_s, u"Check9"_s, u"Command1"_s};
        QStringList chain;
        QWidget* w = control<QWidget>(u"Combo1"_s);
        // The focus chain is a ring that also passes through widgets Tab does not stop at, such as
        // labels. The walk ends back at Combo1. The size bound stops it after one name too many,
        // so a ring that does not lead back to Combo1 gives a failed comparison instead of an
        // endless loop.
        do {
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != control<QWidget>(u"Combo1"_s) && chain.size() <= expected.size());
        QCOMPARE(chain, expected);
    }

    void nothingIsClipped() {
        // Measured while the window is shown, when sizes are settled. sizeHint() gives the room a
        // widget needs for its text in the current font, so a width or height below it means
        // cut-off text.
        QVERIFY(run([&] {
            for (QLabel* label : settings().findChildren<QLabel*>())
                QVERIFY2(label->width() >= label->sizeHint().width() &&
                             label->height() >= label->sizeHint().height(),
                         qPrintable(label->objectName()));
            for (QAbstractButton* button : settings().findChildren<QAbstractButton*>())
                QVERIFY2(button->width() >= button->sizeHint().width() &&
                             button->height() >= button->sizeHint().height(),
                         qPrintable(button->objectName()));
            // Fields are held to the hint in height only, since the text in them may be longer
            // than the field is wide.
            for (QWidget* field : settings().findChildren<QWidget*>()) {
                if (qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field))
                    QVERIFY2(field->height() >= field->sizeHint().height(),
                             qPrintable(field->objectName()));
            }
            pressOk();
        }));
    }

    // Each control is an option: a change counts at once, not only when the window closes.
    void controlsEditTheLiveOptions() {
        // Pairs each check box with the member of Options it edits, so one loop can cover them. A
        // new check box needs a row here to be tested.
        const std::pair<const char*, bool Options::*> flags[]{
            {"Check1", &Options::loop},     {"Check2", &Options::tover},
            {"Check3", &Options::jamiss},   {"Check4", &Options::rirekae},
            {"Check5", &Options::anime},    {"Check6", &Options::memo},
            {"Check7", &Options::kakunin},  {"Check8", &Options::kndr},
            {"Check9", &Options::reji},     {"Check10", &Options::sorlm},
            {"Check11", &Options::jsaiten},
        };
        QVERIFY(run([&] {
            for (const auto& [name, flag] : flags) {
                auto* box = control<QCheckBox>(QString::fromLatin1(name));
                // Copied before the click, because options() reflects the click at once.
                const bool before = options().*flag;
                QCOMPARE(box->isChecked(), before);
                box->click();
                QVERIFY2(options().*flag == !before, name);
            }
            // Setting the index from code emits the same change signal as a choice by the user.
            control<QComboBox>(u"Combo1"_s)->setCurrentIndex(2);
            QCOMPARE(options().mode, 2);
            // setText() emits textChanged but not textEdited, so these checks pass only if the
            // option follows text set from code as well as typed text.
            control(u"Text3"_s)->setText(u"/home/u/単語.txt"_s);
            QCOMPARE(options().jopen, u"/home/u/単語.txt"_s);
            control(u"Text1"_s)->setText(u"15"_s);
            QCOMPARE(options().time1, u"15"_s);
            pressOk();
        }));
        // The mode chosen above also shows in the main window: the start action names it after an
        // ideographic space.
        QCOMPARE(window().findChild<QAction*>(u"skaisi"_s)->text(),
                 u"出題開始(&S)\u3000-アシスト-"_s);
        // Options set from elsewhere while the window is hidden show when it opens.
        Options values = options();
        // `values` is a copy, so nothing changes until setValues(). Mode 4 and the flipped flag
        // both differ from what the window last showed; stale controls would therefore be noticed.
        values.mode = 4;
        values.loop = !values.loop;
        env_->options.setValues(values);
        QVERIFY(run([&] {
            QCOMPARE(control<QComboBox>(u"Combo1"_s)->currentText(), u"ヌックスルー"_s);
            QCOMPARE(control<QCheckBox>(u"Check1"_s)->isChecked(), values.loop);
            pressOk();
        }));
    }

    // Each limit field starts as "5" with the caret at `caret`; one key is typed.
    void limitFieldKeys_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("focus");
        // Modifiers and keys travel as int because a streamed value must have exactly the type its
        // column was declared with.
        const int none = Qt::NoModifier;
        const QString t1 = u"Text1"_s, t2 = u"Text2"_s;
        // Returns a pointer because a lambda with a deduced return type would drop the reference
        // and try to copy the QTestData row. Each use dereferences it and streams the cells in
        // column order.
        auto row = [](const char* name) { return &QTest::newRow(name); };
        *row("Text1 digit") << t1 << 1 << int(Qt::Key_7) << none << u"7"_s << u"57"_s << t1;
        *row("Text1 letter") << t1 << 1 << int(Qt::Key_A) << none << u"a"_s << u"5"_s << t1;
        *row("Text1 l moves on") << t1 << 1 << int(Qt::Key_L) << none << u"l"_s << u"5"_s << t2;
        *row("Text1 L stays") << t1 << 1 << int(Qt::Key_L) << int(Qt::ShiftModifier) << u"L"_s
                              << u"5"_s << t1;
        *row("Text1 Enter moves on")
            << t1 << 1 << int(Qt::Key_Return) << none << u"\r"_s << u"5"_s << t2;
        *row("Text1 Backspace") << t1 << 1 << int(Qt::Key_Backspace) << none << u"\b"_s << QString()
                                << t1;
        *row("Text1 Delete") << t1 << 0 << int(Qt::Key_Delete) << none << QString() << QString()
                             << t1;
        *row("Text1 point") << t1 << 1 << int(Qt::Key_Period) << none << u"."_s << u"5"_s << t1;
        *row("Text1 minus") << t1 << 0 << int(Qt::Key_Minus) << none << u"-"_s << u"5"_s << t1;
        *row("Text1 full-width digit")
            << t1 << 1 << int(Qt::Key_1) << none << u"１"_s << u"5"_s << t1;
        *row("Text1 Ctrl+V") << t1 << 1 << int(Qt::Key_V) << int(Qt::ControlModifier) << u"\x16"_s
                             << u"5"_s << t1;
        *row("Text2 digit") << t2 << 0 << int(Qt::Key_0) << none << u"0"_s << u"05"_s << t2;
        *row("Text2 l") << t2 << 1 << int(Qt::Key_L) << none << u"l"_s << u"5"_s << t2;
        *row("Text2 Enter") << t2 << 1 << int(Qt::Key_Return) << none << u"\r"_s << u"5"_s << t2;
        *row("Text2 Backspace") << t2 << 1 << int(Qt::Key_Backspace) << none << u"\b"_s << QString()
                                << t2;
        *row("Text2 space") << t2 << 1 << int(Qt::Key_Space) << none << u" "_s << u"5"_s << t2;
        *row("Text2 Ctrl+V") << t2 << 1 << int(Qt::Key_V) << int(Qt::ControlModifier) << u"\x16"_s
                             << u"5"_s << t2;
    }
    void limitFieldKeys() {
        QFETCH(QString, field);
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QString, focus);
        // Makes the Ctrl+V rows meaningful: a paste at caret 1 would turn "5" into "59", while the
        // rows expect "5".
        QApplication::clipboard()->setText(u"9"_s);
        showAlone();
        QLineEdit* edit = control(field);
        edit->setText(u"5"_s);
        edit->setFocus();
        // Set after the text and the focus, since both can move the caret or select the text.
        // Caret 0 lets Delete remove the "5" and puts a typed 0 in front, giving "05"; at caret 1
        // a typed 7 gives "57".
        edit->setCursorPosition(caret);
        // Sends the text explicitly instead of letting QTest derive it from the key. The
        // full-width digit needs this: it arrives with the ordinary key code for 1 but with
        // different text.
        QTest::sendKeyEvent(QTest::KeyAction::Press, edit, Qt::Key(key), text,
                            Qt::KeyboardModifiers(modifiers));
        QTest::sendKeyEvent(QTest::KeyAction::Release, edit, Qt::Key(key), text,
                            Qt::KeyboardModifiers(modifiers));
        // An emptied field is expected to stay empty here, because the focus is still in it. The
        // zero is filled in when the field is left.
        QCOMPARE(edit->text(), expected);
        QCOMPARE(focusName(), focus);
        // Enter does not close the window from a field.
        QVERIFY(settings().isVisible());
    }

    void anEmptyLimitFieldBecomesZeroWhenLeft() {
        showAlone();
        for (const QString& name : {u"Text1"_s, u"Text2"_s}) {
            QLineEdit* field = control(name);
            field->setFocus();
            // Filling the field first makes clear() a real change, whatever the field held before.
            field->setText(u"12"_s);
            field->clear();
            // Moving the focus is what triggers the replacement. Qt delivers focus changes in an
            // active window, which is why showAlone() waits for activation.
            control<QCheckBox>(u"Check1"_s)->setFocus();
            QCOMPARE(field->text(), u"0"_s);
        }
        QCOMPARE(options().time1, u"0"_s);
        QCOMPARE(options().time2, u"0"_s);
    }

    // Whatever stands in the fields (typed, pasted or dropped) is normalised to digits at close;
    // the limits are then checked, a refusal keeping the window open.
    void closingChecksTheLimits_data() {
        // The first field counts seconds and the second minutes: 90 s exceeds 1 min and is
        // refused, 60 s equals it and passes, and a second field of 0 means no whole limit.
        // Normalising keeps the number at the front, so "1.5" becomes 1 and "61秒" becomes 61. Text
        // without one, or with a minus sign, becomes 0.
        QTest::addColumn<QString>("perQuestion");
        QTest::addColumn<QString>("wholeDrill");
        QTest::addColumn<QString>("perQuestionAfter");
        QTest::addColumn<QString>("wholeDrillAfter");
        QTest::addColumn<bool>("refused");
        QTest::newRow("90 s, 1 min") << u"90"_s << u"1"_s << u"90"_s << u"1"_s << true;
        QTest::newRow("60 s, 1 min") << u"60"_s << u"1"_s << u"60"_s << u"1"_s << false;
        QTest::newRow("90 s, no whole limit") << u"90"_s << u"0"_s << u"90"_s << u"0"_s << false;
        QTest::newRow("leading zeros") << u"007"_s << u"002"_s << u"7"_s << u"2"_s << false;
        QTest::newRow("both empty") << QString() << QString() << u"0"_s << u"0"_s << false;
        QTest::newRow("pasted fraction") << u"1.5"_s << u"2.9"_s << u"1"_s << u"2"_s << false;
        QTest::newRow("pasted words") << u"三十"_s << u"abc"_s << u"0"_s << u"0"_s << false;
        QTest::newRow("pasted sign") << u"-30"_s << u"+1"_s << u"0"_s << u"1"_s << false;
        QTest::newRow("pasted, then too long")
            << u"61秒"_s << u"1分"_s << u"61"_s << u"1"_s << true;
    }
    void closingChecksTheLimits() {
        QFETCH(QString, perQuestion);
        QFETCH(QString, wholeDrill);
        QFETCH(QString, perQuestionAfter);
        QFETCH(QString, wholeDrillAfter);
        QFETCH(bool, refused);
        // Queued for the refused rows alone, because cleanup() would report an unused answer in
        // the others.
        if (refused)
            prompter().answer(PromptAnswer::Ok);
        QVERIFY(run([&] {
            QLineEdit* t1 = control(u"Text1"_s);
            QLineEdit* t2 = control(u"Text2"_s);
            // As a paste does: past the key rules.
            for (const auto& [field, text] : {std::pair{t1, perQuestion}, {t2, wholeDrill}}) {
                // Cleared first so that the paste supplies the entire content and does not add to
                // a value already there.
                field->clear();
                QApplication::clipboard()->setText(text);
                field->paste();
                // The field keeps the raw text for now. Only the options are normalised at this
                // point; the field itself is rewritten on closing.
                QCOMPARE(field->text(), text);
            }
            // The options hold digits even before the close.
            QCOMPARE(options().time1, perQuestionAfter);
            QCOMPARE(options().time2, wholeDrillAfter);
            pressOk();
            QCOMPARE(t1->text(), perQuestionAfter);
            QCOMPARE(t2->text(), wholeDrillAfter);
            QCOMPARE(settings().isVisible(), refused);
            if (refused) {
                QCOMPARE(prompter().asked, std::vector<Prompt>{limitRefusal});
                QCOMPARE(window().statusText(), u"設定変更中"_s);
                // Zero lifts the whole limit, so the same per-question value passes on the second
                // OK and the script can leave the window closed.
                t2->setText(u"0"_s);
                pressOk();
                QVERIFY(!settings().isVisible());
            }
        }));
        // time2 is not compared here, since the refused rows have just changed it to 0.
        QCOMPARE(options().time1, perQuestionAfter);
        QCOMPARE(window().statusText(), QString());
    }

    // Escape and the close box run the same closing steps as OK; Enter elsewhere than on a
    // button does nothing.
    void everyWayOfClosingChecks() {
        // One answer is for the refusal after Escape, the other for the refusal after close().
        prompter().answer(PromptAnswer::Ok);
        prompter().answer(PromptAnswer::Ok);
        QVERIFY(run([&] {
            // 90 s against 1 min breaks the limit, so each attempt to close has to be refused
            // until Text1 is lowered to 60 below.
            control(u"Text1"_s)->setText(u"90"_s);
            control(u"Text2"_s)->setText(u"1"_s);
            auto* check = control<QCheckBox>(u"Check1"_s);
            check->setFocus();
            QTest::keyClick(check, Qt::Key_Return);
            QVERIFY(settings().isVisible());
            // An empty list shows that Enter did not even start the closing steps, which would
            // have asked about the limits.
            QVERIFY(prompter().asked.empty());
            QTest::keyClick(check, Qt::Key_Escape);
            QVERIFY(settings().isVisible());
            settings().close();
            QVERIFY(settings().isVisible());
            QCOMPARE(prompter().asked, (std::vector<Prompt>{limitRefusal, limitRefusal}));
            control(u"Text1"_s)->setText(u"60"_s);
            QTest::keyClick(check, Qt::Key_Escape);
            QVERIFY(!settings().isVisible());
        }));
        // The fields still hold 60 and 1 from the previous opening. These pass the check, so no
        // answer is queued.
        QVERIFY(run([&] { settings().close(); }));
        QCOMPARE(options().time1, u"60"_s);
        // Enter on the focused OK button presses it.
        QVERIFY(run([&] {
            auto* ok = control<QPushButton>(u"Command1"_s);
            ok->setFocus();
            QTest::keyClick(ok, Qt::Key_Return);
            QVERIFY(!settings().isVisible());
        }));
    }

    void schemeColoursShowInTheDropDownAndTheList_data() {
        // `scheme` is the index in Combo2 and the row names are colour names. The colours are
        // wrapped in ColorValue so that their type matches the column.
        QTest::addColumn<int>("scheme");
        QTest::addColumn<ColorValue>("back");
        QTest::addColumn<ColorValue>("fore");
        QTest::newRow("黒") << 1 << ColorValue(0x000000) << ColorValue(0xC0C0C0);
        QTest::newRow("青") << 2 << ColorValue(0xFFC0C0) << ColorValue(0xFF0000);
        QTest::newRow("桃") << 3 << ColorValue(0xFFC0FF) << ColorValue(0xFF00FF);
    }
    void schemeColoursShowInTheDropDownAndTheList() {
        QFETCH(int, scheme);
        QFETCH(ColorValue, back);
        QFETCH(ColorValue, fore);
        QVERIFY(run([&] {
            auto* combo = control<QComboBox>(u"Combo2"_s);
            combo->setCurrentIndex(scheme);
            QCOMPARE(options().iroS, scheme);
            // The drop-down list is a widget of its own with its own palette, so colouring the
            // combo box alone would not be enough.
            for (const QWidget* drawn :
                 {static_cast<QWidget*>(combo), static_cast<QWidget*>(combo->view())}) {
                const QPalette p = drawn->palette();
                QCOMPARE(p.color(QPalette::Button), qcolor(back));
                QCOMPARE(p.color(QPalette::Base), qcolor(back));
                QCOMPARE(p.color(QPalette::ButtonText), qcolor(fore));
                QCOMPARE(p.color(QPalette::Text), qcolor(fore));
            }
            // Drawn flat in exactly these colours, not shaded by the style: the face inside the
            // frame is the background, and the frame and the text are the text colour.
            const QImage face = combo->grab().toImage();
            const int w = face.width();
            const int h = face.height();
            // Samples two rows, 3 pixels in from the top and the bottom edge, across the width
            // inside the frame. In a face 24 pixels high these are rows 3 and 20, clear of both
            // the frame and the text in the middle.
            for (int x = 3; x < w - 3; ++x)
                for (int y : {3, h - 4})
                    QVERIFY2(face.pixelColor(x, y) == qcolor(back),
                             qPrintable(u"%1,%2"_s.arg(x).arg(y)));
            QCOMPARE(face.pixelColor(0, h / 2), qcolor(fore));
            // Glyphs are smoothed: some pixel of the entry's text is nearer the text colour.
            const auto distance = [](QColor a, QColor b) {
                // The sum of the channel differences. For scheme 1, a grey of 100 per channel is 3
                // × 92 = 276 away from the text colour and 300 from the background, so it counts
                // as text.
                return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                       std::abs(a.blue() - b.blue());
            };
            bool textDrawn = false;
            // Searches the left half, where the entry's text begins, so that a drop-down arrow at
            // the right end cannot pass for text. Both loops stop at the first hit.
            for (int x = 3; x < w / 2 && !textDrawn; ++x)
                for (int y = 3; y < h - 3 && !textDrawn; ++y)
                    textDrawn = distance(face.pixelColor(x, y), qcolor(fore)) <
                                distance(face.pixelColor(x, y), qcolor(back));
            QVERIFY(textDrawn);
            pressOk();
        }));
        // Checked after the window has closed: the main window's list takes the same colours and
        // keeps them.
        QCOMPARE(window().list()->palette().color(QPalette::Base), qcolor(back));
        QCOMPARE(window().list()->palette().color(QPalette::Text), qcolor(fore));
    }

    // "オリジナル" starts from the custom colours stored at the last exit and asks for the
    // background and then the text colour, each after its message; a cancel keeps the colour.
    void customColoursAreAskedFor_data() {
        QTest::addColumn<std::optional<ColorValue>>("chosenBack");
        QTest::addColumn<std::optional<ColorValue>>("chosenFore");
        QTest::addColumn<ColorValue>("back");
        QTest::addColumn<ColorValue>("fore");
        // An empty optional is the chooser's cancel. In those rows the expected colour is the
        // stored one, 0x203040 for the background or 0x506070 for the text.
        const std::optional<ColorValue> cancel;
        QTest::newRow("both chosen")
            << std::optional<ColorValue>(0x123456) << std::optional<ColorValue>(0xABCDEF)
            << ColorValue(0x123456) << ColorValue(0xABCDEF);
        QTest::newRow("background cancelled") << cancel << std::optional<ColorValue>(0xABCDEF)
                                              << ColorValue(0x203040) << ColorValue(0xABCDEF);
        QTest::newRow("text cancelled") << std::optional<ColorValue>(0x123456) << cancel
                                        << ColorValue(0x123456) << ColorValue(0x506070);
        QTest::newRow("both cancelled")
            << cancel << cancel << ColorValue(0x203040) << ColorValue(0x506070);
    }
    void customColoursAreAskedFor() {
        QFETCH(std::optional<ColorValue>, chosenBack);
        QFETCH(std::optional<ColorValue>, chosenFore);
        QFETCH(ColorValue, back);
        QFETCH(ColorValue, fore);
        // Stored after init() has built the window, so the test passes only if the colours are
        // read when the entry is chosen. QString::number() writes decimal, so 0x203040 is stored
        // as "2109504".
        storeValues({{u"settei/iroB"_s, QString::number(0x203040)},
                     {u"settei/iroF"_s, QString::number(0x506070)}});
        env_->colors.answers = {chosenBack, chosenFore};
        prompter().answer(PromptAnswer::Ok);
        prompter().answer(PromptAnswer::Ok);
        // Each message comes before its chooser.
        std::vector<size_t> choosersBeforePrompt;
        // Records at each message how many choosers had been opened by then. The expected {0, 1}
        // means no chooser before the first message and just the background chooser before the
        // second.
        prompter().onAsk = [&](const Prompt&) {
            choosersBeforePrompt.push_back(env_->colors.starts.size());
        };
        QVERIFY(run([&] {
            control<QComboBox>(u"Combo2"_s)->setCurrentIndex(4);
            QCOMPARE(prompter().asked, (std::vector<Prompt>{askBack, askFore}));
            QCOMPARE(choosersBeforePrompt, (std::vector<size_t>{0, 1}));
            // The text chooser starts from the stored text colour, whatever was answered for the
            // background.
            QCOMPARE(env_->colors.starts, (std::vector<ColorValue>{0x203040, 0x506070}));
            QCOMPARE(env_->options.schemeBackColor(), back);
            QCOMPARE(env_->options.schemeForeColor(), fore);
            const QPalette p = control<QComboBox>(u"Combo2"_s)->palette();
            QCOMPARE(p.color(QPalette::Button), qcolor(back));
            QCOMPARE(p.color(QPalette::ButtonText), qcolor(fore));
            pressOk();
        }));
        QCOMPARE(window().list()->palette().color(QPalette::Base), qcolor(back));
        QCOMPARE(window().list()->palette().color(QPalette::Text), qcolor(fore));
    }

    // Choosing "オリジナル" again starts over from the stored colours, not the ones chosen
    // earlier in the run.
    void customColoursStartFromTheStoreEachTime() {
        storeValues({{u"settei/iroB"_s, QString::number(0x203040)},
                     {u"settei/iroF"_s, QString::number(0x506070)}});
        // The first two answers are for the first choice of the entry, the two cancels for the
        // second. Each choice also shows two messages, hence four prompt answers.
        env_->colors.answers = {0x111111, 0x222222, std::nullopt, std::nullopt};
        for (int i = 0; i < 4; ++i)
            prompter().answer(PromptAnswer::Ok);
        QVERIFY(run([&] {
            auto* combo = control<QComboBox>(u"Combo2"_s);
            combo->setCurrentIndex(4);
            QCOMPARE(env_->options.schemeBackColor(), ColorValue(0x111111));
            // Moving away is necessary, because setting the current index again emits no change
            // signal and nothing would be asked.
            combo->setCurrentIndex(0);
            combo->setCurrentIndex(4);
            // With both choosers cancelled the result is what they started from: the stored colour
            // and not the 0x111111 chosen a moment ago.
            QCOMPARE(env_->options.schemeBackColor(), ColorValue(0x203040));
            QCOMPARE(env_->options.schemeForeColor(), ColorValue(0x506070));
            pressOk();
        }));
    }

    // At start-up the window is hidden: the stored scheme is applied without a question.
    void aStoredCustomSchemeAsksNothingAtStartUp() {
        // init() has already built a fixture on an empty store. It is dropped first, the values
        // are stored, and a new one is built so that start-up finds them.
        env_.reset();
        storeValues({{u"settei/iroS"_s, u"4"_s},
                     {u"settei/iroB"_s, QString::number(0x203040)},
                     {u"settei/iroF"_s, QString::number(0x506070)},
                     {u"settei/kakunin"_s, u"0"_s}});
        env_ = std::make_unique<test::MainWindowFixture>();
        window().startUp();
        // No answers are queued either, so a question at start-up would go against the fakes'
        // expectations as well as these checks.
        QVERIFY(prompter().asked.empty());
        QVERIFY(env_->colors.starts.empty());
        QCOMPARE(control<QComboBox>(u"Combo2"_s)->currentIndex(), 4);
        QCOMPARE(control<QComboBox>(u"Combo2"_s)->palette().color(QPalette::Button),
                 qcolor(0x203040));
        QCOMPARE(window().list()->palette().color(QPalette::Base), qcolor(0x203040));
    }

    void browseForTheStartUpFile_data() {
        QTest::addColumn<QString>("name"); // created in a scratch directory unless it is "-"
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("fills");
        QTest::addColumn<int>("icon"); // PromptIcon of the box, None for no box
        QTest::addColumn<QString>("message");
        // The last row fixes the order of the checks: a missing file with another ending gets the
        // ending message, so the ending is tested before existence. Only the real ending counts,
        // in upper or lower case, which is why "d.txt.bak" is refused. A directory named "dir.txt"
        // passes the ending test but is treated as a missing file.
        const QString notText = u"ファイルはテキスト形式に限ります。"_s;
        const QString missing = u"指定されたファイルが存在しません。"_s;
        const int none = int(PromptIcon::None), info = int(PromptIcon::Information),
                  critical = int(PromptIcon::Critical);
        QTest::newRow("lower case") << u"a.txt"_s << u"a.txt"_s << true << none << QString();
        QTest::newRow("upper case") << u"B.TXT"_s << u"B.TXT"_s << true << none << QString();
        QTest::newRow("mixed case") << u"単語.Txt"_s << u"単語.Txt"_s << true << none << QString();
        QTest::newRow("other ending") << u"c.csv"_s << u"c.csv"_s << false << info << notText;
        QTest::newRow("txt inside the name")
            << u"d.txt.bak"_s << u"d.txt.bak"_s << false << info << notText;
        QTest::newRow("missing") << u"-"_s << u"gone.txt"_s << false << critical << missing;
        QTest::newRow("a directory")
            << u"dir.txt/"_s << u"dir.txt"_s << false << critical << missing;
        QTest::newRow("missing, other ending")
            << u"-"_s << u"gone.doc"_s << false << info << notText;
    }
    void browseForTheStartUpFile() {
        QFETCH(QString, name);
        QFETCH(QString, chosen);
        QFETCH(bool, fills);
        QFETCH(int, icon);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A trailing slash in `name` asks for a directory, "-" creates nothing, and other names
        // become empty files. An empty file is enough, as the rows turn on name and existence.
        if (name.endsWith(u'/'))
            QVERIFY(QDir(dir.path()).mkdir(name.chopped(1)));
        else if (name != u"-"_s) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString path = dir.filePath(chosen);
        env_->files.answer(path);
        if (icon != int(PromptIcon::None))
            prompter().answer(PromptAnswer::Ok);
        QVERIFY(run([&] {
            control(u"Text3"_s)->setText(u"before.txt"_s);
            control<QPushButton>(u"Command2"_s)->click();
            QCOMPARE(env_->files.opened,
                     (std::vector<FileRequest>{
                         {u"ファイル名を指定"_s, u"テキストファイル(*.txt)|*.txt"_s, QString()}}));
            // A refused choice has to leave the earlier text in place, in the field as well as in
            // the option.
            const QString expected = fills ? path : u"before.txt"_s;
            QCOMPARE(control(u"Text3"_s)->text(), expected);
            QCOMPARE(options().jopen, expected);
            if (icon == int(PromptIcon::None))
                QVERIFY(prompter().asked.empty());
            else
                QCOMPARE(prompter().asked,
                         (std::vector<Prompt>{
                             {message, PromptIcon(icon), PromptButtons::Ok, PromptAnswer::Ok}}));
            pressOk();
        }));
    }

    // A cancelled dialog changes nothing; the next dialog offers the name chosen last.
    void browseCancelledAndAgain() {
        env_->files.answer(std::nullopt);
        QVERIFY(run([&] {
            control(u"Text3"_s)->setText(u"kept.txt"_s);
            control<QPushButton>(u"Command2"_s)->click();
            QCOMPARE(control(u"Text3"_s)->text(), u"kept.txt"_s);
            pressOk();
        }));
        QVERIFY(prompter().asked.empty());
        // The wrong ending gets this name refused with a message, which the single prompt answer
        // covers. The name is nevertheless remembered as the start of the next dialog.
        const QString chosen = QDir::temp().filePath(u"not-there.csv"_s);
        env_->files.answer(chosen);
        env_->files.answer(std::nullopt);
        prompter().answer(PromptAnswer::Ok);
        QVERIFY(run([&] {
            control<QPushButton>(u"Command2"_s)->click();
            control<QPushButton>(u"Command2"_s)->click();
            pressOk();
        }));
        // One dialog from the first opening of the window and two from the second. The last of
        // them must start from the refused name.
        QCOMPARE(env_->files.opened.size(), size_t(3));
        QCOMPARE(env_->files.opened.back().startName, chosen);
    }
};

// Supplies main() with the application object the widgets need. The generated .moc file is
// included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestForm3)
#include "tst_form3.moc"
