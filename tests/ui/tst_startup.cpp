// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ColorScheme.h"
#include "storage/AtomicFile.h"
#include "support/MainWindowFixture.h"
#include "ui/SessionEnd.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// Adds short lookups to the fixture. A test stores its settings first, then builds a Program,
// adjusts its clock or prompter, and calls startUp() itself. The lookups are used unchecked, so a
// name has to exist in the window.
struct Program : test::MainWindowFixture {
    QString label(const QString& name) const { return window.findChild<QLabel*>(name)->text(); }
    QAction* action(const QString& name) const { return window.findChild<QAction*>(name); }
    QPalette listPalette() const { return window.list()->palette(); }
};

const Prompt quitQuestion{u"アプリケーションを終了しますか？"_s, PromptIcon::Question,
                          PromptButtons::YesNo, PromptAnswer::Yes};

// Measured with the frame, title bar included, and from the screen's own origin, which need not be
// 0,0. A 641 wide frame on a 1920 wide screen gets x = 639, as the halves are integer divisions.
QPoint centredFor(const QWidget& window) {
    const QRect screen = window.screen()->geometry();
    return {screen.left() + (screen.width() - window.frameGeometry().width()) / 2,
            screen.top() + (screen.height() - window.frameGeometry().height()) / 2};
}

} // namespace

// Runs start-up and closing against a settings store on disk. init() empties the store, a test
// writes keys with storeValues(), a Program reads them in startUp(), and stored() opens the store
// anew to see what closing wrote. The tests share this one store, so the removal in init() is what
// keeps one test's values out of the next.
class TestStartup : public QObject {
    Q_OBJECT

    static QSettings store() {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, u"tavrik"_s);
    }
    static void storeValues(const QList<std::pair<QString, QString>>& values) {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, u"tavrik"_s);
        for (const auto& [key, value] : values)
            s.setValue(key, value);
        s.sync();
    }
    static QString stored(const QString& key) {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, u"tavrik"_s);
        // A missing key reads as an empty string, so a check for non-empty text also shows that
        // the key was written.
        return s.value(key).toString();
    }
    static bool storeExists() {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, u"tavrik"_s);
        return QFile::exists(s.fileName());
    }

private slots:
    void initTestCase() { test::useScratchSettings(); }
    void init() {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, u"tavrik"_s);
        // Cleared and synced before the file is removed, so this object has no pending change left
        // that its destructor could write back into a new file.
        s.clear();
        s.sync();
        QFile::remove(s.fileName());
    }

    void firstStartTakesEveryDefault() {
        Program p;
        p.window.startUp();
        QCOMPARE(p.options.values(), Options{});
        QCOMPARE(p.options.schemeBackColor(), ColorValue(0xFFFFFF));
        QCOMPARE(p.options.schemeForeColor(), ColorValue(0x000000));
        QCOMPARE(p.listPalette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(p.listPalette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(p.window.statusText(), u"12月1日9時5分"_s);
        QCOMPARE(p.action(u"skaisi"_s)->text(), u"出題開始(&S)\u3000-ストレート-"_s);
        QCOMPARE(p.window.pos(), centredFor(p.window));
        QCOMPARE(p.label(u"Label1"_s), u"EMPTY"_s);
        // With no item shown the record labels are blank, not "0" as after clearing a record.
        for (const QString& name : {u"syukaisu"_s, u"seikaisu"_s, u"seitou"_s, u"heikint"_s})
            QCOMPARE(p.label(name), QString());
        QVERIFY(p.document.items().isEmpty());
        QVERIFY(p.prompter.asked.empty());
        QVERIFY(!storeExists()); // starting writes nothing
    }

    void statusShowsTheStartTime_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("status");
        // Seconds are cut off, not rounded: 0:00:59 is still "0時0分".
        QTest::newRow("no leading zeros")
            << QDateTime(QDate(2027, 1, 2), QTime(0, 0, 59)) << u"1月2日0時0分"_s;
        QTest::newRow("two digits")
            << QDateTime(QDate(2026, 11, 30), QTime(23, 59)) << u"11月30日23時59分"_s;
    }
    void statusShowsTheStartTime() {
        QFETCH(QDateTime, now);
        QFETCH(QString, status);
        Program p;
        p.clock.time = now;
        p.window.startUp();
        QCOMPARE(p.window.statusText(), status);
    }

    void storedOptionsAreRestored() {
        // Stored values are text, with flags as "1" and "0". tover is left out, and must come back
        // with its default, off.
        storeValues({{u"settei/mode"_s, u"3"_s},
                     {u"settei/iroS"_s, u"2"_s},
                     {u"settei/time1"_s, u"15"_s},
                     {u"settei/time2"_s, u"7"_s},
                     {u"settei/loop"_s, u"1"_s},
                     {u"settei/anime"_s, u"0"_s},
                     {u"settei/kakunin"_s, u"0"_s},
                     {u"settei/jsaiten"_s, u"1"_s},
                     {u"settei/saisyuu"_s, u"2026年12月1日9時5分3秒"_s}});
        Program p;
        p.window.startUp();
        const Options& o = p.options.values();
        QCOMPARE(o.mode, 3);
        QCOMPARE(o.iroS, 2);
        QCOMPARE(o.time1, u"15"_s);
        QCOMPARE(o.time2, u"7"_s);
        QVERIFY(o.loop && !o.anime && !o.kakunin && o.jsaiten && !o.tover);
        QCOMPARE(o.saisyuu, u"2026年12月1日9時5分3秒"_s);
        QCOMPARE(p.action(u"skaisi"_s)->text(), u"出題開始(&S)\u3000-パスチェック-"_s);
        QCOMPARE(p.listPalette().color(QPalette::Base), QColor(192, 192, 255));
        QCOMPARE(p.listPalette().color(QPalette::Text), QColor(0, 0, 255));
    }

    // Scheme 4 takes its list colours from iroB (background) and iroF (text), stored as decimal
    // numbers.
    void customSchemeTakesTheStoredColours() {
        storeValues({{u"settei/iroS"_s, u"4"_s},
                     {u"settei/iroB"_s, QString::number(colorValue(10, 20, 30))},
                     {u"settei/iroF"_s, QString::number(colorValue(200, 100, 50))}});
        Program p;
        p.window.startUp();
        QCOMPARE(p.listPalette().color(QPalette::Base), QColor(10, 20, 30));
        QCOMPARE(p.listPalette().color(QPalette::Text), QColor(200, 100, 50));
    }

    // A bad value falls back by itself. The left position "abc" gives the centred x, while the
    // good top position still counts: 1500 twips at 96 dots per inch are 1500 * 96 / 1440 = 100
    // pixels.
    void unreadableValuesKeepTheDefaults() {
        storeValues({{u"settei/mode"_s, u"9"_s},
                     {u"settei/iroS"_s, u"-1"_s},
                     {u"settei/kakunin"_s, u"yes"_s},
                     {u"WinPos/f1left"_s, u"abc"_s},
                     {u"WinPos/f1top"_s, u"1500"_s}});
        Program p;
        p.window.startUp();
        QCOMPARE(p.options.values(), Options{});
        QCOMPARE(p.action(u"skaisi"_s)->text(), u"出題開始(&S)\u3000-ストレート-"_s);
        QCOMPARE(p.listPalette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(p.window.x(), centredFor(p.window).x());
        QCOMPARE(p.window.y(), qRound(1500 * p.window.screen()->logicalDotsPerInchY() / 1440));
    }

    // 1440 twips make an inch, so at 96 dots per inch the first row is x 100, y 200 and the second
    // x -200, y -10, which leaves part of the window on the screen. In the third, x is about
    // 66667.
    void storedPositionIsRestored_data() {
        QTest::addColumn<double>("leftTwips");
        QTest::addColumn<double>("topTwips");
        QTest::addColumn<bool>("restored");
        QTest::newRow("on the screen") << 1500.0 << 3000.0 << true;
        QTest::newRow("partly off the screen") << -3000.0 << -150.0 << true;
        QTest::newRow("past the right edge") << 1.0e6 << 1500.0 << false;
        QTest::newRow("above the screen") << 0.0 << -1.0e5 << false;
    }
    void storedPositionIsRestored() {
        QFETCH(double, leftTwips);
        QFETCH(double, topTwips);
        QFETCH(bool, restored);
        // QString::number() writes 1.0e6 as "1e+06", so the exponent form has to be read back as
        // well.
        storeValues({{u"WinPos/f1left"_s, QString::number(leftTwips)},
                     {u"WinPos/f1top"_s, QString::number(topTwips)}});
        Program p;
        p.window.startUp();
        const QScreen* screen = p.window.screen();
        const QPoint expected =
            restored ? QPoint(qRound(leftTwips * screen->logicalDotsPerInchX() / 1440),
                              qRound(topTwips * screen->logicalDotsPerInchY() / 1440))
                     : centredFor(p.window);
        QCOMPARE(p.window.pos(), expected);
    }

    void closeAsksWhenSoSet_data() {
        QTest::addColumn<bool>("kakunin");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("asked, yes") << true << int(PromptAnswer::Yes) << true;
        QTest::newRow("asked, no") << true << int(PromptAnswer::No) << false;
        QTest::newRow("not asked") << false << -1 << true;
    }
    void closeAsksWhenSoSet() {
        QFETCH(bool, kakunin);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        Program p;
        p.window.startUp();
        Options o = p.options.values();
        // Changed after start-up, in memory, so what is in the store at the end comes from the
        // close.
        o.kakunin = kakunin;
        o.time1 = u"20"_s;
        p.options.setValues(o);
        p.document.items().append(Item::withEmptyRecord(u"犬"_s, u"dog"_s, {}, u"0"_s));
        p.window.show();
        p.window.move(100, 200);
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        if (answer >= 0)
            p.prompter.answer(PromptAnswer(answer));

        p.action(u"syuryo"_s)->trigger();

        QCOMPARE(p.prompter.asked.size(), size_t(kakunin ? 1 : 0));
        if (kakunin)
            QCOMPARE(p.prompter.asked.front(), quitQuestion);
        QCOMPARE(p.window.isVisible(), !closes);
        QCOMPARE(p.window.isClosed(), closes);
        QCOMPARE(p.document.items().count(), 1); // the group is never saved nor dropped
        // A refused close must leave things as they were: no store written, and the quit action
        // ready to be used again. The rest concerns a real close.
        if (!closes) {
            QVERIFY(!storeExists());
            QVERIFY(p.action(u"syuryo"_s)->isEnabled());
            return;
        }
        const QPoint frame = p.window.frameGeometry().topLeft();
        // The frame's corner is stored in twips as a single-precision number, so the expected
        // value takes the same trip through float. At 96 dots per inch x = 100 becomes 1500.
        QCOMPARE(stored(u"WinPos/f1left"_s).toDouble(),
                 double(float(frame.x() * 1440 / p.window.screen()->logicalDotsPerInchX())));
        QCOMPARE(stored(u"WinPos/f1top"_s).toDouble(),
                 double(float(frame.y() * 1440 / p.window.screen()->logicalDotsPerInchY())));
        QCOMPARE(stored(u"settei/time1"_s), u"20"_s);
        QCOMPARE(stored(u"settei/kakunin"_s), kakunin ? u"1"_s : u"0"_s);
        // Defaults are written out too: anime is on and saisyuu reads "No Data" though the test
        // set neither.
        QCOMPARE(stored(u"settei/anime"_s), u"1"_s);
        QCOMPARE(stored(u"settei/saisyuu"_s), u"No Data"_s);
        QVERIFY(!store().contains(u"settei/iroB"_s)); // custom colours only for scheme 4
    }

    void systemCloseAsksNothingAndStores() {
        Program p;
        p.window.startUp();
        // Without this option on, the missing question below would prove nothing.
        QVERIFY(p.options.values().kakunin);
        p.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        p.window.closeForSystem();
        QVERIFY(p.prompter.asked.empty());
        QVERIFY(!p.window.isVisible());
        QCOMPARE(stored(u"settei/kakunin"_s), u"1"_s);
        QCOMPARE(stored(u"settei/mode"_s), u"0"_s);
    }

    // The session manager's "save yourself" comes at a checkpoint, and at a logout the user
    // may still cancel: it stores the options and leaves the program running. Only the
    // session's real end (its quit) closes it, as the system's close.
    void sessionSaveStoresAndOnlyItsEndCloses() {
        Program p;
        p.window.startUp();
        p.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        SessionEnd session(*qApp, p.window);
        // The mode is changed after start-up, so a stored "2" comes from saveYourself().
        Options values = p.options.values();
        values.mode = 2;
        p.options.setValues(values);

        session.saveYourself();
        QCOMPARE(stored(u"settei/mode"_s), u"2"_s);
        QVERIFY(!stored(u"WinPos/f1left"_s).isEmpty());
        QVERIFY(p.window.isVisible());
        QVERIFY(!p.window.isClosed());

        // Changed once more, so a stored "3" at the end shows that the close wrote the options
        // again and did not rely on the earlier save.
        values.mode = 3;
        p.options.setValues(values);
        // sendEvent() delivers the event before it returns, so the window has to be closed by the
        // next line and no waiting is needed.
        QEvent quit(QEvent::Quit);
        QVERIFY(QCoreApplication::sendEvent(qApp, &quit));
        QVERIFY(p.prompter.asked.empty()); // kakunin is on, yet nothing is asked
        QVERIFY(p.window.isClosed());
        QVERIFY(!p.window.isVisible());
        QCOMPARE(stored(u"settei/mode"_s), u"3"_s);
    }

    // The system ends the program while start-up waits on its message: the window was never
    // shown, yet it is closed for good and the options are stored.
    void systemCloseDuringAStartUpMessage() {
        storeValues({{u"settei/jopen"_s, QDir(test::useScratchSettings()).filePath(u"gone.txt"_s)},
                     {u"settei/mode"_s, u"3"_s}});
        Program p;
        p.prompter.answer(PromptAnswer::Ok);
        // Runs inside the prompt, so the window is closed while startUp() is still on the stack.
        // startUp() has to cope with that and not show the window afterwards.
        p.prompter.onAsk = [&p](const Prompt&) { p.window.closeForSystem(); };
        p.window.startUp();
        QCOMPARE(p.prompter.asked.size(), size_t(1)); // the missing file, nothing more
        QCOMPARE(p.prompter.asked[0].text, u"指定されたファイルが存在しません。"_s);
        QVERIFY(p.window.isClosed());
        QVERIFY(!p.window.isVisible());
        QCOMPARE(stored(u"settei/mode"_s), u"3"_s);
        QCOMPARE(stored(u"settei/kakunin"_s), u"1"_s);
        QVERIFY(!stored(u"WinPos/f1left"_s).isEmpty());
    }

    void rejiDeletesTheStoreAndTheNextStartFindsDefaults() {
        storeValues({{u"settei/reji"_s, u"1"_s},
                     {u"settei/mode"_s, u"2"_s},
                     {u"WinPos/f1left"_s, u"1500"_s},
                     {u"settei/kakunin"_s, u"0"_s}});
        {
            // The block destroys the first Program before the store is looked at, so its
            // destruction is covered as well as its closing.
            Program p;
            p.window.startUp();
            QVERIFY(p.options.values().reji);
            // With reji on, closing removes the store file instead of writing the options,
            // position included.
            p.window.close();
            QVERIFY(p.prompter.asked.empty());
        }
        QVERIFY(!storeExists());
        Program next;
        next.window.startUp();
        QCOMPARE(next.options.values(), Options{});
        QCOMPARE(next.window.pos(), centredFor(next.window));
    }

    void customColoursStayStoredUnderAnotherScheme() {
        storeValues({{u"settei/iroS"_s, u"1"_s},
                     {u"settei/iroB"_s, u"1193046"_s},
                     {u"settei/iroF"_s, u"65280"_s},
                     {u"settei/kakunin"_s, u"0"_s}});
        Program p;
        p.window.startUp();
        // Scheme 1 has its own black and grey, so the stored iroB and iroF have no effect on the
        // list, but closing must not drop them. Without such keys, closing under another scheme
        // adds no iroB, as closeAsksWhenSoSet() checks.
        QCOMPARE(p.listPalette().color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(p.listPalette().color(QPalette::Text), QColor(192, 192, 192));
        p.window.close();
        QCOMPARE(stored(u"settei/iroS"_s), u"1"_s);
        QCOMPARE(stored(u"settei/iroB"_s), u"1193046"_s);
        QCOMPARE(stored(u"settei/iroF"_s), u"65280"_s);
    }

    void startUpGroupIsOpened() {
        storeValues({{u"settei/jopen"_s, QStringLiteral(TAVRIK_FIXTURES) + u"/form1/start.txt"_s}});
        Program p;
        p.window.startUp();
        QVERIFY(p.prompter.asked.empty());
        QCOMPARE(p.document.items().count(), 2);
        QCOMPARE(p.window.selectedRow(), 0);
        QCOMPARE(p.document.currentPath(), p.options.values().jopen);
        QCOMPARE(p.window.statusText(), u"既存のグループを開きました。"_s);
        QCOMPARE(p.window.list()->model()->index(1, 0).data().toString(), u"猫"_s);
        QCOMPARE(p.label(u"Label1"_s), u"No.1"_s);
        QCOMPARE(p.window.findChild<QLineEdit*>(u"mondai"_s)->text(), u"犬"_s);
        QCOMPARE(p.label(u"seitou"_s), u"75%"_s);
        QCOMPARE(p.label(u"heikint"_s), u"2.5秒"_s);
    }

    // What a save killed beside the start-up group left goes once the window is up.
    void startUpRemovesWhatAKilledSaveLeftBeside() {
        QTemporaryDir dir;
        const QString group = dir.filePath(u"start.txt"_s);
        // Copied to a scratch directory because the program removes files beside the group it
        // opens, and the fixture must stay as it is.
        QVERIFY(QFile::copy(QStringLiteral(TAVRIK_FIXTURES) + u"/form1/start.txt"_s, group));
        // The child ends at once and is waited for, which yields the number of a process that is
        // no longer running, as a killed save would leave in its file name. _exit() ends the child
        // without running the exit handlers it inherited from the test program.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        const QString leftover = dir.filePath(QString::fromLatin1(TemporaryFilePrefix) +
                                              QString::number(child) + u"-1"_s);
        QFile f(leftover);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("Q:...") > 0);
        f.close();
        Program p;
        p.window.startUp(group);
        QCOMPARE(p.document.items().count(), 2);
        // The removal may come after startUp() has returned, once the event loop runs, so the
        // check is repeated until it holds or times out.
        QTRY_VERIFY(!QFile::exists(leftover));
    }

    // A file named on the command line is opened in place of the stored start-up file,
    // through the same checks and messages, and the stored option is left as it was.
    void commandLineFileStandsInForTheStartUpFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("items");
        // An empty message means that no prompt is expected.
        QTest::addColumn<QString>("message");
        QTest::newRow("a group") << QStringLiteral(TAVRIK_FIXTURES) + u"/form1/start.txt"_s << 2
                                 << QString();
        QTest::newRow("a missing file")
            << u"/nonexistent/gone.txt"_s << 0 << u"指定されたファイルが存在しません。"_s;
    }
    void commandLineFileStandsInForTheStartUpFile() {
        QFETCH(QString, file);
        QFETCH(int, items);
        QFETCH(QString, message);
        // The stored path does not exist either, so opening it by mistake would bring up a prompt
        // and fail the first row.
        storeValues({{u"settei/jopen"_s, u"/nonexistent/stored.txt"_s}});
        Program p;
        if (!message.isEmpty())
            p.prompter.answer(PromptAnswer::Ok);
        p.window.startUp(file);
        QCOMPARE(p.document.items().count(), items);
        QCOMPARE(p.prompter.asked.size(), size_t(message.isEmpty() ? 0 : 1));
        if (!message.isEmpty())
            QCOMPARE(p.prompter.asked[0].text, message);
        QCOMPARE(p.document.currentPath(), items ? file : QString());
        QCOMPARE(p.options.values().jopen, u"/nonexistent/stored.txt"_s);
    }

    void missingStartUpGroupLeavesAnEmptyGroup() {
        storeValues(
            {{u"settei/jopen"_s, QDir(test::useScratchSettings()).filePath(u"gone.txt"_s)}});
        Program p;
        p.prompter.answer(PromptAnswer::Ok);
        p.window.startUp();
        QCOMPARE(p.prompter.asked.size(), size_t(1));
        QCOMPARE(p.prompter.asked[0],
                 (Prompt{u"指定されたファイルが存在しません。"_s, PromptIcon::Critical,
                         PromptButtons::Ok, PromptAnswer::Ok}));
        QVERIFY(p.document.items().isEmpty());
        QCOMPARE(p.window.statusText(), u"12月1日9時5分"_s);
        QCOMPARE(p.document.currentPath(), QString());
        QCOMPARE(p.label(u"Label1"_s), u"EMPTY"_s);
    }

    void customSchemeStoresItsColours() {
        storeValues({{u"settei/iroS"_s, u"4"_s},
                     {u"settei/iroB"_s, u"1193046"_s},
                     {u"settei/kakunin"_s, u"0"_s}});
        Program p;
        p.window.startUp();
        // iroF was not stored at the start; closing under scheme 4 writes both colours. Red is the
        // low byte, so 0x0000FF is full red and is stored as decimal 255, while 0x00FF00 becomes
        // 65280.
        p.options.setSchemeColors(0x0000FF, 0x00FF00);
        p.window.close();
        QCOMPARE(stored(u"settei/iroB"_s), u"255"_s);
        QCOMPARE(stored(u"settei/iroF"_s), u"65280"_s);
    }
};

} // namespace tavrik

// The class lives in a namespace, hence the qualified name. The moc include below is needed
// because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tavrik::TestStartup)
#include "tst_startup.moc"
