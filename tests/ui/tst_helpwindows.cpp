// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MainWindowFixture.h"
#include "support/ModalWatchdog.h"
#include "ui/Form7.h"
#include "ui/ProgramIcon.h"
#include "ui/WindowPlacement.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tavrik;

// Triggers the help menu's actions on a main window and checks what each shows: a status line, a
// message box or the version window. Each test and each data row gets its own fixture in `env_`,
// built by `init` and dropped by `cleanup`, so no status text or path carries over. Message boxes
// go to the fixture's prompter, which records them. The version window runs its own event loop, so
// `runVersionWindow` reaches it through a timer. The last test looks at the program's icon
// instead.
class TestHelpWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::MainWindowFixture> env_;

    Form1& window() { return env_->window; }
    QAction* action(const QString& name) { return window().findChild<QAction*>(name); }

    // Runs the version window from its menu item and `script` in it once it is shown; closes it
    // afterwards whatever the script did. False when it never opened.
    bool runVersionWindow(const std::function<void(QDialog&)>& script) {
        QApplication::setActiveWindow(&window());
        bool ran = false;
        test::ModalWatchdog watchdog;
        QTimer inside;
        inside.setSingleShot(true);
        connect(&inside, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<Form7*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ran = true;
            // A failed check inside `script` returns from the script alone, so the close below
            // still runs and the modal loop ends.
            script(*dialog);
            dialog->close();
        });
        // Has to start before the action is triggered: trigger() does not return while the window
        // is open, and the timer fires inside the window's own loop. If no window opens, `ran`
        // stays false.
        inside.start(0);
        action(u"versionj"_s)->trigger();
        return ran;
    }

    // What the tool tip shows when the mouse rests on `widget` (empty: none).
    static QString toolTipOf(QWidget& widget) {
        // A tip goes a moment after it is told to.
        QToolTip::hideText();
        // The odd text returned on a timeout keeps a leftover tip from passing for an empty
        // result, which would mean no tip at all.
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
            return u"<a tip stays>"_s;
        const QPoint at = widget.rect().center();
        QHelpEvent help(QEvent::ToolTip, at, widget.mapToGlobal(at));
        // Sent directly instead of waiting for the mouse to rest. sendEvent returns after the
        // widget has handled the event, so the tip can be read at once.
        QApplication::sendEvent(&widget, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

private slots:
    void initTestCase() { test::useScratchSettings(); }
    void init() {
        env_ = std::make_unique<test::MainWindowFixture>();
        QVERIFY(env_->showActive());
    }
    void cleanup() {
        // A box that no test expected fails here, even when the test itself never looked at the
        // prompter. It must be read before reset(), which destroys the prompter with the fixture.
        QCOMPARE(env_->prompter.unexpected, QStringList());
        env_.reset();
    }

    void groupNameShowsThePathOrANewGroup_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("status");
        QTest::newRow("new group") << QString() << u"現在、新規グループを編集中です。"_s;
        QTest::newRow("a file") << u"/home/u/単語 帳/英単語.TXT"_s
                                << u"/home/u/単語 帳/英単語.TXT"_s;
    }
    void groupNameShowsThePathOrANewGroup() {
        QFETCH(QString, path);
        QFETCH(QString, status);
        env_->document.setCurrentPath(path);
        // An earlier text in the panel shows that the action replaces it, and does not merely
        // leave the right one standing.
        window().setStatusText(u"前の表示"_s);
        QAction* item = action(u"hensyutyuh"_s);
        QCOMPARE(item->text(), u"編集中のグループ名(&N)"_s);
        item->trigger();
        QCOMPARE(window().statusText(), status);
        // The name goes to the status line alone, with no message box.
        QVERIFY(env_->prompter.asked.empty());
    }

    // A path wider than the status bar is drawn with an ellipsis in its middle and comes whole
    // as the tool tip; the panel's text, which a screen reader reads, stays whole. A short one
    // is drawn as it is, with no tool tip.
    void aLongGroupNameIsElidedInTheMiddle() {
        QString path = u"/home/u"_s;
        // Grows by whole folder names to at least 400 characters; the check against the window's
        // width below makes sure that this is really too wide for the font in use.
        while (path.size() < 400)
            path += u"/とても長いフォルダの名前"_s;
        path += u"/英単語.txt"_s;
        env_->document.setCurrentPath(path);
        action(u"hensyutyuh"_s)->trigger();
        auto* panel = window().findChild<QLabel*>(u"statusPanel"_s);
        QCOMPARE(panel->text(), path);
        QCOMPARE(QAccessible::queryAccessibleInterface(panel)->text(QAccessible::Name), path);
        QVERIFY(window().width() < panel->fontMetrics().horizontalAdvance(path));
        // Elides with the panel's own font and inner width, the same measures its drawing has to
        // use if the two pictures below are to match.
        const QString elided =
            panel->fontMetrics().elidedText(path, Qt::ElideMiddle, panel->contentsRect().width());
        QVERIFY(elided.startsWith(u"/home/u/"_s) && elided.endsWith(u"/英単語.txt"_s));
        // Taken while the panel still holds the whole path. The panel is then given the shortened
        // text itself, which fits and is drawn as it is; equal pictures prove that the long path
        // was drawn in just that form.
        const QImage drawn = panel->grab().toImage();
        QCOMPARE(toolTipOf(*panel), path);

        panel->setText(elided);
        QCOMPARE(drawn, panel->grab().toImage());
        QCOMPARE(toolTipOf(*panel), QString());
    }

    void helpBoxes_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        // The texts are compared character by character, so the \r\n line ends are part of what is
        // expected.
        QTest::newRow("editing")
            << u"howtog"_s << u"グループの編集方法(&H)..."_s
            << u"「追加」ボタンをクリックして、問題を追加していきます。\r\n"
               u"後に変更をする場合は、その項目を選択して右側の入力欄を変更した後、「適用」ボタンを"
               u"クリックします。\r\n"
               u"\r\n"
               u"[Delete]：項目を１問ずつ削除\r\n"
               u"[Ctrl]+[↑]or[↓]：項目の移動"_s;
        QTest::newRow("answering")
            << u"howtos"_s << u"解答方法(&S)..."_s
            << u"「解答」ボタンを右クリックすると、「自信ありで解答」と「解答」を切り替えます。\r\n"
               u"「自信ありで解答」の状態で正解すると、通常よりも多く正答率を上げることが出来ます。"
               u"\r\n"
               u"逆に、「自信ありで解答」の状態で不正解だと、設定によって、通常よりも多く正答率が"
               u"下がります。\r\n"
               u"\r\n"
               u"「次へ」や「前へ」をクリックすると、その問題は出題しなかったことになります。"_s;
    }
    void helpBoxes() {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        window().setStatusText(u"前の表示"_s);
        // The answer is set up before the trigger, because the box is asked and answered within
        // that call.
        env_->prompter.answer(PromptAnswer::Ok);
        QCOMPARE(action(item)->text(), caption);
        action(item)->trigger();
        // Comparing the whole list also fails if a second box was asked.
        QCOMPARE(env_->prompter.asked,
                 (std::vector<Prompt>{
                     {text, PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok}}));
        // Unlike the version window, a help box leaves the status line alone.
        QCOMPARE(window().statusText(), u"前の表示"_s);
    }

    void versionWindowShowsItsFixedTexts() {
        QCOMPARE(action(u"versionj"_s)->text(), u"バージョン情報(&V)..."_s);
        window().setStatusText(u"前の表示"_s);
        QVERIFY(runVersionWindow([&](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), u"Tavrik -バージョン情報-"_s);
            QVERIFY(dialog.isModal());
            QCOMPARE(window().statusText(), u"バージョン情報表示中"_s);
            QVERIFY(!(dialog.windowFlags() &
                      (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            // Equal limits mean that the window cannot be resized.
            QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
            // pos() of a window counts from the outer corner of its frame, so the expected place
            // is worked out from frame sizes as well.
            QCOMPARE(dialog.pos(),
                     centreOverWindow(dialog.frameGeometry().size(), window().frameGeometry(),
                                      window().screen()->size()));

            // The two lists are matched by position, not by the numbers in the names: Label7
            // stands beside Text2, and Label2 beside Text3.
            const QList<std::pair<QString, QString>> captions{{u"Label1"_s, u"ソフト名："_s},
                                                              {u"Label7"_s, u"バージョン："_s},
                                                              {u"Label2"_s, u"著作："_s},
                                                              {u"Label3"_s, u"作者サイト："_s}};
            const QList<std::pair<QString, QString>> values{{u"Text1"_s, u"Tavrik （たぶりく）"_s},
                                                            {u"Text2"_s, u"1.5 （2007/12/1）"_s},
                                                            {u"Text3"_s, u"VORN （ヴォルン）"_s},
                                                            {u"Text4"_s, QString()}};
            for (int i = 0; i < 4; ++i) {
                auto* label = dialog.findChild<QLabel*>(captions[i].first);
                auto* value = dialog.findChild<QLineEdit*>(values[i].first);
                QCOMPARE(label->text(), captions[i].second);
                QCOMPARE(value->text(), values[i].second);
                // Captions end at one right edge, just left of their values, on their lines.
                QCOMPARE(label->geometry().right() + 1, 153);
                // A caption narrower than its size hint would have its text cut off.
                QVERIFY(label->width() >= label->sizeHint().width());
                QVERIFY(value->x() > label->geometry().right());
                QVERIFY(value->height() >= value->sizeHint().height());
                // The point lies one pixel inside the value's left edge, so its height decides:
                // the middle of the caption has to fall within the value's box.
                QVERIFY(value->geometry().contains(value->x() + 1, label->geometry().center().y()));
                // They read like captions: no frame, the button face behind them.
                QVERIFY(!value->hasFrame());
                // An ordinary line edit has a Base colour of its own; here it must equal the
                // Button colour.
                QCOMPARE(value->palette().color(QPalette::Base),
                         value->palette().color(QPalette::Button));
            }
            auto* image = dialog.findChild<QLabel*>(u"Image1"_s);
            QCOMPARE(image->geometry(), QRect(27, 27, 32, 32));
            QVERIFY(!image->pixmap().isNull());
            auto* close = dialog.findChild<QPushButton*>(u"Command1"_s);
            QCOMPARE(close->text(), u"閉じる(&C)"_s);
            // Halving whole pixels can put the two centres one apart.
            QVERIFY(std::abs(close->geometry().center().x() - dialog.width() / 2) <= 1);
            QVERIFY(close->geometry().bottom() < dialog.height());
            QCOMPARE(dialog.focusWidget(), close);

            // A value can be selected and copied.
            auto* name = dialog.findChild<QLineEdit*>(u"Text1"_s);
            name->selectAll();
            name->copy();
            QCOMPARE(QApplication::clipboard()->text(), u"Tavrik （たぶりく）"_s);
            // Overwrites the value just before closing, to give the second opening something it
            // must not show.
            name->setText(u"書き換え"_s);
            close->click();
            QVERIFY(!dialog.isVisible());
        }));
        QCOMPARE(window().statusText(), QString());
        // What was typed is gone at the next opening.
        QVERIFY(runVersionWindow([&](QDialog& dialog) {
            QCOMPARE(dialog.findChild<QLineEdit*>(u"Text1"_s)->text(), u"Tavrik （たぶりく）"_s);
        }));
        QCOMPARE(window().statusText(), QString());
    }

    // Every window takes the program's icon, drawn at each size a frame, a task bar or a
    // window switcher asks for; the desktop's menus take the installed icons, up to 256.
    void theIconComesAtEverySize() {
        const QIcon icon = programIcon();
        for (const int size : {16, 32, 48, 64, 128, 256}) {
            // The 256 size is checked as an image file below but not asked of the icon.
            if (size <= 128)
                QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
                         qPrintable(QString::number(size)));
            // Both %1 marks are replaced by the one argument, so 48 gives the folder 48x48.
            const QImage image(u":/icons/hicolor/%1x%1/apps/tavrik.png"_s.arg(size));
            // An image that fails to load has the size 0 by 0, so this also catches a missing
            // resource.
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY(image.hasAlphaChannel());
        }
        // Equal cache keys mean that the window and the application share one icon.
        QCOMPARE(QApplication::windowIcon().cacheKey(), window().windowIcon().cacheKey());
        // Two null icons would also have equal keys, so the comparison above needs this check
        // beside it.
        QVERIFY(!window().windowIcon().isNull());
    }
};

QTEST_MAIN(TestHelpWindows)
#include "tst_helpwindows.moc"
