// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's recovery copy: written after the commands that change the group, removed
// by a save, new, open and the user's exit, kept by the system's close, and offered at start.

#include "model/TimeTexts.h"
#include "storage/GroupFile.h"
#include "storage/RecoveryCopy.h"
#include "storage/RecoveryKeeper.h"
#include "support/FakeTimers.h"
#include "support/FileBytes.h"
#include "support/MainWindowFixture.h"
#include "support/NumberedItems.h"
#include "ui/EditCommands.h"
#include "ui/FileCommands.h"
#include "ui/Form2.h"
#include "ui/RecordCommands.h"
#include "ui/SessionEnd.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

using test::numbered;

// Timers that run only when the test says so, keeping what each would run.
class HeldTimers : public TickTimerFactory {
public:
    std::unique_ptr<TickTimer> create(QObject&, int intervalMs,
                                      std::function<void()> tick) override {
        intervals.push_back(intervalMs);
        auto timer = std::make_unique<test::ManualTimer>();
        held.push_back({timer.get(), std::move(tick)});
        return timer;
    }
    // Runs every timer that stands started; true when one did.
    bool fire() {
        bool fired = false;
        for (auto& [timer, tick] : held)
            if (timer->active) {
                tick();
                fired = true;
            }
        return fired;
    }
    std::vector<int> intervals;
    std::vector<std::pair<test::ManualTimer*, std::function<void()>>> held;
};

const QString recoveredText = u"前回の編集内容を復元しました。まだ保存されていません。"_s;

struct Recovering : test::MainWindowFixture {
    QTemporaryDir dir;
    HeldTimers timers;
    HeldTimers drillTimers;

    Recovering() {
        settings.removeAll(); // no start-up group from another test
        window.setDrillTimers(drillTimers);
        window.keepRecoveryCopies(folder(), &timers);
    }
    QString folder() const { return dir.filePath(u"state/tavrik"_s); }
    QString copy() const { return recoveryCopyPath(folder()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    RecoveryKeeper& keeper() const { return *window.recovery(); }
    // A group as if opened from `file`: nothing unsaved.
    void openAs(const QString& file, int items = 3) {
        fill(numbered(items), 0);
        document.setCurrentPath(file);
        document.markWorkSettled();
    }
    void saveFile(const QString& file, std::vector<Item> items) {
        ItemTable table;
        table.replaceAll(std::move(items));
        QCOMPARE(writeGroupFile(table, file).status, GroupWriteStatus::Written);
    }
    // The timer's moment, and the write it starts.
    void tick() {
        timers.fire();
        keeper().waitUntilIdle();
    }
    FoundRecoveryCopy found() const { return findRecoveryCopy(folder()); }
    void setOption(const std::function<void(Options&)>& change) {
        Options o = options.values();
        change(o);
        options.setValues(o);
    }
    // A copy left by an earlier run.
    void leaveCopy(std::vector<Item> items, const QString& groupPath) {
        QCOMPARE(writeRecoveryCopy(folder(), *recoveryCopyBytes(items, groupPath)), QString());
    }
};

} // namespace

class TestForm1Recovery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::useScratchSettings(); }

    // The commands change the group through its table, and each change reaches the copy a
    // timer's while later, without the group file being touched.
    void commandsReachTheCopy_data() {
        QTest::addColumn<std::function<void(Recovering&)>>("command");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QString>("firstRecord");
        using C = std::function<void(Recovering&)>;
        const QStringList plain{u"q1"_s, u"q2"_s, u"q3"_s};
        QTest::newRow("drill judgement") << C([](Recovering& r) {
            r.setOption([](Options& o) { o.anime = false; });
            r.window.findChild<QAction*>(u"skaisi"_s)->trigger();
            Form2* drill = r.window.drillWindow();
            QVERIFY(drill);
            // The drill's slides and clock run a few ticks between the clicks.
            const auto run = [&r] {
                for (int i = 0; i < 5; ++i)
                    r.drillTimers.fire();
            };
            drill->findChild<QPushButton*>(u"Command1"_s)->click(); // 解答
            run();
            drill->findChild<QPushButton*>(u"Command4"_s)->click(); // 正解
            run();
        }) << plain << u"1,1,0"_s;
        QTest::newRow("edit") << C([](Recovering& r) {
            r.control<QLineEdit>(u"mondai"_s)->setText(u"changed"_s);
            applyEdit(r.window.context());
        }) << QStringList{u"changed"_s, u"q2"_s, u"q3"_s}
                              << u"0,0,0"_s;
        QTest::newRow("list key") << C([](Recovering& r) {
            r.window.list()->setFocus();
            QTest::keyClick(r.window.list(), Qt::Key_Down, Qt::ControlModifier);
        }) << QStringList{u"q2"_s, u"q1"_s, u"q3"_s}
                                  << u"0,0,0"_s;
        QTest::newRow("bulk") << C([](Recovering& r) {
            r.setKndr(true);
            r.document.items().setText(0, Column::Importance, u"5"_s);
            setAllImportancesToZero(r.window.context());
        }) << plain << u"0,0,0"_s;
        QTest::newRow("append") << C([](Recovering& r) {
            r.setKndr(true);
            const QString more = r.path(u"more.txt"_s);
            r.saveFile(more, {Item::withEmptyRecord(u"q4"_s, u"a4"_s, {}, u"0"_s)});
            r.files.answer(more);
            appendGroup(r.window.context());
        }) << QStringList{u"q1"_s, u"q2"_s, u"q3"_s, u"q4"_s}
                                << u"0,0,0"_s;
    }
    void commandsReachTheCopy() {
        QFETCH(std::function<void(Recovering&)>, command);
        QFETCH(QStringList, questions);
        QFETCH(QString, firstRecord);
        Recovering r;
        const QString group = r.path(u"group.txt"_s);
        r.saveFile(group, numbered(3));
        const QByteArray groupBytes = test::readAll(group);
        r.openAs(group);
        r.window.show();
        QCOMPARE(r.timers.intervals, std::vector<int>{1000});

        command(r);
        QVERIFY(r.keeper().changePending());
        QVERIFY(!QFileInfo::exists(r.copy()));
        r.tick();
        const FoundRecoveryCopy found = r.found();
        QCOMPARE(found.state, RecoveryCopyState::Found);
        QCOMPARE(found.groupPath, group);
        QCOMPARE(found.items, r.document.items().items());
        QCOMPARE(r.questions(), questions);
        const Item& first = found.items.front();
        QCOMPARE(first.timesAsked + u',' + first.timesCorrect + u',' + first.importance,
                 firstRecord);
        QCOMPARE(test::readAll(group), groupBytes);
        if (Form2* drill = r.window.drillWindow())
            drill->close();
    }

    // A save, a new group, another group opened and the user's own exit remove the copy, once
    // their questions were answered; a refusal or a No leaves it.
    void settledWorkRemovesTheCopy_data() {
        QTest::addColumn<std::function<void(Recovering&)>>("command");
        QTest::addColumn<bool>("removed");
        using C = std::function<void(Recovering&)>;
        QTest::newRow("overwrite-save") << C([](Recovering& r) {
            r.prompter.answer(PromptAnswer::Yes);
            overwriteSave(r.window.context());
        }) << true;
        QTest::newRow("save as") << C([](Recovering& r) {
            r.files.answer(r.path(u"other.txt"_s));
            saveGroupAs(r.window.context());
        }) << true;
        QTest::newRow("save that fails") << C([](Recovering& r) {
            r.files.answer(r.path(u"no/such/folder.txt"_s));
            r.prompter.answer(PromptAnswer::Ok);
            saveGroupAs(r.window.context());
        }) << false;
        QTest::newRow("new") << C([](Recovering& r) {
            r.prompter.answer(PromptAnswer::Yes);
            newGroup(r.window.context());
        }) << true;
        QTest::newRow("new, answered No") << C([](Recovering& r) {
            r.prompter.answer(PromptAnswer::No);
            newGroup(r.window.context());
        }) << false;
        QTest::newRow("open") << C([](Recovering& r) {
            r.prompter.answer(PromptAnswer::Yes);
            r.files.answer(r.path(u"group.txt"_s));
            openGroup(r.window.context());
        }) << true;
        QTest::newRow("open of a missing file") << C([](Recovering& r) {
            r.prompter.answer(PromptAnswer::Yes);
            r.files.answer(r.path(u"gone.txt"_s));
            r.prompter.answer(PromptAnswer::Ok);
            openGroup(r.window.context());
        }) << false;
        QTest::newRow("exit with the question") << C([](Recovering& r) {
            r.prompter.answer(PromptAnswer::Yes);
            r.window.close();
        }) << true;
        QTest::newRow("exit, answered No") << C([](Recovering& r) {
            r.prompter.answer(PromptAnswer::No);
            r.window.close();
        }) << false;
        QTest::newRow("exit without the question") << C([](Recovering& r) {
            r.setOption([](Options& o) { o.kakunin = false; });
            r.window.findChild<QAction*>(u"syuryo"_s)->trigger();
        }) << true;
    }
    void settledWorkRemovesTheCopy() {
        QFETCH(std::function<void(Recovering&)>, command);
        QFETCH(bool, removed);
        Recovering r;
        const QString group = r.path(u"group.txt"_s);
        r.saveFile(group, numbered(3));
        r.openAs(group);
        r.window.show();
        r.document.items().setText(0, Column::Note, u"unsaved"_s);
        r.tick();
        QVERIFY(QFileInfo::exists(r.copy()));
        r.document.items().setText(1, Column::Note, u"pending"_s); // not yet written

        command(r);
        r.keeper().waitUntilIdle();
        QCOMPARE(!QFileInfo::exists(r.copy()), removed);
        r.tick();
        QCOMPARE(!QFileInfo::exists(r.copy()), removed); // nothing pending is written later
    }

    // The system's close (SIGTERM, the session's end) keeps the copy, with the change that
    // was still waiting for the timer in it; so does the session's save request.
    void systemCloseKeepsTheCopy() {
        Recovering r;
        r.openAs(r.path(u"group.txt"_s));
        r.window.show();
        {
            SessionEnd session(*qApp, r.window);
            r.document.items().setText(1, Column::Note, u"checkpoint"_s);
            session.saveYourself(); // the program goes on running
            QVERIFY(!r.window.isClosed());
            QCOMPARE(r.found().items.at(1).note, u"checkpoint"_s);
        }
        r.document.items().setText(0, Column::Note, u"last"_s);
        r.window.closeForSystem();
        QVERIFY(r.window.isClosed());
        QCOMPARE(r.found().items.at(0).note, u"last"_s);
    }

    // A copy at start is offered before the start-up group is opened, naming the group and
    // the copy's time. Yes takes it as the group being edited, unsaved, and the start-up
    // group stays closed; No removes it and starts as usual.
    void copyIsOfferedAtStart_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("groupName");
        QTest::newRow("yes") << true << u"words.txt"_s;
        QTest::newRow("no") << false << u"words.txt"_s;
        QTest::newRow("yes, a group never saved") << true << QString();
    }
    void copyIsOfferedAtStart() {
        QFETCH(bool, yes);
        QFETCH(QString, groupName);
        Recovering r;
        const QString startUp = r.path(u"start.txt"_s);
        r.saveFile(startUp, numbered(2));
        r.setOption([&](Options& o) { o.jopen = startUp; });
        r.settings.save(r.options.values(), 0xFFFFFF, 0, 0, 0);
        const QString group = groupName.isEmpty() ? QString() : r.path(groupName);
        std::vector<Item> work = numbered(4);
        work[2].timesAsked = u"2"_s;
        work[2].timesCorrect = u"1"_s;
        work[2].correctRate = u"50"_s;
        r.leaveCopy(work, group);
        const QDateTime written = QFileInfo(r.copy()).lastModified();

        r.prompter.answer(yes ? PromptAnswer::Yes : PromptAnswer::No);
        r.window.startUp();
        QCOMPARE(r.prompter.asked.size(), size_t(1));
        const Prompt& offer = r.prompter.asked.front();
        QCOMPARE(offer.icon, PromptIcon::Question);
        QCOMPARE(offer.buttons, PromptButtons::YesNo);
        QCOMPARE(offer.defaultButton, PromptAnswer::Yes);
        QCOMPARE(offer.text, u"前回の終了時に保存されていない編集内容があります。\r\nグループ："_s +
                                 (group.isEmpty() ? u"（新規グループ）"_s : group) +
                                 u"\r\n日時："_s + drillStartText(written) +
                                 u"\r\n復元しますか？"_s);

        if (yes) {
            QCOMPARE(r.document.items().items(), work);
            QCOMPARE(r.document.currentPath(), group);
            QCOMPARE(r.window.statusText(), recoveredText);
            QCOMPARE(r.window.selectedRow(), 0);
            // Still unsaved: the copy stays, and nothing needs writing again.
            r.keeper().waitUntilIdle();
            QVERIFY(QFileInfo::exists(r.copy()));
            QVERIFY(!r.keeper().changePending());
        } else {
            QCOMPARE(r.questions(), (QStringList{u"q1"_s, u"q2"_s}));
            QCOMPARE(r.document.currentPath(), startUp);
            QCOMPARE(r.window.statusText(), u"既存のグループを開きました。"_s);
            r.keeper().waitUntilIdle();
            QVERIFY(!QFileInfo::exists(r.copy()));
        }
        // Either way the start-up group's own reading wrote nothing.
        r.tick();
        QCOMPARE(QFileInfo::exists(r.copy()), yes);
    }

    // Without a copy the start is as it always was: no question.
    void noCopyNoQuestion() {
        Recovering r;
        r.window.startUp();
        QVERIFY(r.prompter.asked.empty());
        QVERIFY(!r.keeper().changePending());
    }

    // A copy that cannot be read is reported and set aside, never dropped; start-up goes on.
    void unreadableCopyIsReportedAndSetAside() {
        Recovering r;
        QVERIFY(QDir().mkpath(r.folder()));
        QVERIFY(test::writeBytes(r.copy(), "not a group"));
        r.prompter.answer(PromptAnswer::Ok);
        r.window.startUp();
        QCOMPARE(r.prompter.asked.size(), size_t(1));
        const QString aside = r.folder() + u"/recovery-unreadable-1.txt"_s;
        QCOMPARE(r.prompter.asked.front(),
                 (Prompt{u"前回の編集内容の復元用コピーを読み込めませんでした。\r\n"
                         u"コピーは次の名前で残してあります。\r\n"_s +
                             aside,
                         PromptIcon::Warning, PromptButtons::Ok, PromptAnswer::Ok}));
        QCOMPARE(test::readAll(aside), QByteArray("not a group"));
        QVERIFY(!QFileInfo::exists(r.copy()));
    }

    // A folder that cannot hold the copy: the program goes on, and says so once.
    void folderThatCannotHoldTheCopyIsSaidOnce() {
        Recovering r;
        QVERIFY(test::writeBytes(r.path(u"state"_s), "a file where the folder should be"));
        r.window.startUp();
        r.openAs(r.path(u"group.txt"_s));
        r.prompter.answer(PromptAnswer::Ok);
        for (int i = 0; i < 3; ++i) {
            r.document.items().setText(0, Column::Note, QString::number(i));
            r.tick();
            QCoreApplication::processEvents();
        }
        QCOMPARE(r.prompter.asked.size(), size_t(1));
        const Prompt& said = r.prompter.asked.front();
        QCOMPARE(said.icon, PromptIcon::Warning);
        QCOMPARE(said.text,
                 u"復元用のコピーを作成できません。編集内容はこまめに保存してください。\r\n"_s +
                     r.folder() + u"\r\n"_s + QString::fromLocal8Bit(std::strerror(ENOTDIR)));
        QCOMPARE(r.document.items().at(0).note, u"2"_s);
    }
};

QTEST_MAIN(TestForm1Recovery)
#include "tst_form1_recovery.moc"
