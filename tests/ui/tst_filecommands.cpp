// SPDX-License-Identifier: GPL-3.0-or-later
// The file menu's commands, driven through the fakes: prompts, dialogs, bytes on disk.

#include "storage/AtomicFile.h"
#include "storage/GroupFile.h"
#include "support/FileBytes.h"
#include "support/MainWindowFixture.h"
#include "ui/FileCommands.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tavrik;

// Runs the new, open, append, save, import and export commands on a main window with real files in
// a scratch directory, while fakes stand in for prompts and file dialogs. A test queues its
// answers in prompter and files first, because a command runs to its end within one call. It then
// compares what was asked with the bytes on disk, the table, currentPath and the status text.
// Refused system calls go through the shared variable failing and the FailingCalls table, which
// saveWhileFailing installs for one save. The metatypes let prompts and answers be data columns.
Q_DECLARE_METATYPE(tavrik::PromptAnswer)
Q_DECLARE_METATYPE(tavrik::Prompt)

namespace tavrik {
// Readable failures for prompt lists.
char* toString(const std::vector<Prompt>& prompts) {
    QStringList lines;
    for (const Prompt& p : prompts)
        lines.append(u"[%1 icon %2 buttons %3 default %4]"_s.arg(p.text)
                         .arg(int(p.icon))
                         .arg(int(p.buttons))
                         .arg(int(p.defaultButton)));
    // QtTest releases the result of toString with delete[], so it must be a copy made by qstrdup
    // and not a pointer into this temporary byte array.
    return qstrdup(lines.join(u", "_s).toUtf8().constData());
}
// Declared in the namespace of Prompt, where QCOMPARE finds it by argument-dependent lookup.
char* toString(const Prompt& prompt) {
    return toString(std::vector<Prompt>{prompt});
}
} // namespace tavrik

namespace {

// Expected in the dialogs for groups; import and export expect ListFilter instead.
const QString Filter = u"テキストファイル(*.txt)|*.txt"_s;
const QString CrLf = u"\r\n"_s;

// The path of the fixture itself. A test whose command may write to the file takes Editor::copyOf
// instead, so that the fixture stays as it is for later tests.
QString fixture(const QString& name) {
    return QStringLiteral(TAVRIK_FIXTURES) + u"/files/"_s + name;
}

using test::readAll;

// Yes is the default button here, unlike in overwriteQuestion.
Prompt question(const QString& text) {
    return {text, PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::Yes};
}

// The path stands on a line of its own between the notice and the question. No is the default, so
// pressing Enter keeps the existing file.
Prompt overwriteQuestion(const QString& path) {
    return {u"既に存在する名前です。"_s + CrLf + path + CrLf + u"上書きしますか？"_s,
            PromptIcon::Question, PromptButtons::YesNoCancel, PromptAnswer::No};
}

// The save dialog, shown once.
std::vector<FileRequest> saveDialog(const QString& startName) {
    return {{u"グループを保存"_s, Filter, startName}};
}

// The system refusing one kind of call of a save, with one errno.
struct FailingCall {
    // One of the names that the FailingCalls table passes to fails(). "open" and "open folder" are
    // separate names, although both stand for the same system function.
    QString call;
    int error = 0;
};
// The functions in FailingCalls capture nothing and read this variable instead. While its call is
// empty it matches none of their names, so nothing is refused.
FailingCall failing;

// Acts as a failed system call does: errno is set and the caller then returns -1. Each call of the
// chosen kind fails, not just the first, so a retry would be refused too.
bool fails(const QString& call) {
    if (call != failing.call)
        return false;
    errno = failing.error;
    return true;
}

// The entries are matched to the members of FileCalls by position, so they must keep its order.
// Those given as systemFileCalls() members are never refused.
const FileCalls FailingCalls{
    systemFileCalls().lstat,
    [](const char* path, int flags, mode_t mode) {
        // The folder is opened for its sync, once the new file has its name.
        const bool folder = (flags & O_DIRECTORY) && (flags & O_TMPFILE) != O_TMPFILE;
        // O_TMPFILE includes the O_DIRECTORY bit, so that bit alone does not prove that a folder
        // is being opened. An open with the full O_TMPFILE pattern counts as "open", a plain
        // O_DIRECTORY open as "open folder".
        return fails(folder ? u"open folder"_s : u"open"_s)
                   ? -1
                   : systemFileCalls().open(path, flags, mode);
    },
    [](int fd, const void* data, size_t size) -> ssize_t {
        // Refused before the system is called, so not a single byte reaches the file.
        return fails(u"write"_s) ? -1 : systemFileCalls().write(fd, data, size);
    },
    systemFileCalls().fchown,
    systemFileCalls().fchmod,
    [](int fd) { return fails(u"fdatasync"_s) ? -1 : systemFileCalls().fdatasync(fd); },
    systemFileCalls().close,
    systemFileCalls().linkat,
    [](const char* from, const char* to) {
        // A refused rename is never passed on, so the old file keeps its name and its content.
        return fails(u"rename"_s) ? -1 : systemFileCalls().rename(from, to);
    },
    [](int fd) { return fails(u"fsync"_s) ? -1 : systemFileCalls().fsync(fd); },
    systemFileCalls().unlink,
};

// A main window on fakes, with a scratch directory for group files.
struct Editor : test::MainWindowFixture {
    // Deletes itself with everything in it when the Editor goes, so tests leave their files behind
    // without cleaning up.
    QTemporaryDir dir;

    Editor() { QVERIFY(showActive()); }

    // Puts the item straight into the table, without the cleaning or duplicate check of an apply.
    // A test that needs the row selected calls selectRow itself.
    void addItem(const QString& question, const QString& answer) {
        document.items().append(Item::withEmptyRecord(question, answer, {}, u"0"_s));
    }
    // A copy of a fixture in the scratch directory, free to be overwritten.
    QString copyOf(const QString& name, const QString& as = {}) {
        const QString target = path(as.isEmpty() ? name : as);
        // QFile::copy does not replace an existing target, so a second copy under the same name
        // would leave the first file in place.
        QFile::copy(fixture(name), target);
        // The copy takes over the fixture's permissions, which may be read-only, and a save has to
        // be able to replace it.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString field(const QString& name) { return window.findChild<QLineEdit*>(name)->text(); }
    // two_items.txt opened, without asking, and changed, so that a save has something to write.
    QString openTwoItemsAndRemoveOne() {
        // Also spares the later save its question: with kndr on, Ctrl+S on an existing file goes
        // straight to the write.
        setKndr(true);
        const QString opened = copyOf(u"two_items.txt"_s);
        files.answer(opened);
        openGroup(window.context());
        document.items().remove(1);
        return opened;
    }
    // A save while the system refuses one kind of its calls.
    void saveWhileFailing(const FailingCall& call, bool byCtrlS) {
        // Set before the table is installed, so that the save never runs with the call chosen by
        // an earlier test.
        failing = call;
        setFileCalls(&FailingCalls);
        // The key press also covers the shortcut's connection to the command, while save as is
        // called directly.
        if (byCtrlS)
            QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        else
            saveGroupAs(window.context());
        // Brings the system's own calls back. Left installed, the table would also refuse the
        // later writes, such as the writeGroupFile that makes expected.txt in
        // unconfirmedSaveSaysTheGroupIsWritten.
        setFileCalls(nullptr);
    }
};

} // namespace

// Each test builds its own Editor, with its own window and scratch directory, so the tests can run
// alone or in another order. The variable failing outlives a test, but saveWhileFailing sets it
// anew before each use.
class TestFileCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void discardQuestion_data();
    void discardQuestion();
    void openReplacesGroupAndSelectsFirstRow();
    void openRefusalKeepsGroup_data();
    void openRefusalKeepsGroup();
    void openEmptyGroupEmptiesView();
    void openRemovesWhatAKilledSaveLeftBeside();
    void appendAddsAfterExistingItems();
    void appendEmptyGroupKeepsTable();

    void saveRefusesEmptyGroup_data();
    void saveRefusesEmptyGroup();
    void saveAsWritesChosenNameAsTyped();
    void saveAsExistingName_data();
    void saveAsExistingName();
    void overwriteExistingFile_data();
    void overwriteExistingFile();
    void overwriteMissingFile_data();
    void overwriteMissingFile();
    void overwriteNewGroupAsksEvenWithKndr();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void refusedSaveWritesNothing_data();
    void refusedSaveWritesNothing();
    void ctrlSOnAFailingDiskShowsTheReason_data();
    void ctrlSOnAFailingDiskShowsTheReason();
    void unconfirmedSaveSaysTheGroupIsWritten_data();
    void unconfirmedSaveSaysTheGroupIsWritten();

    void importAppendsTheListAfterTheGroup();
    void importRefusalAddsNothing_data();
    void importRefusalAddsNothing();
    void exportWritesTheGroupAndKeepsItsPath();
    void exportAsksBeforeOverwritingAndSaysWhyItFails();
};

void TestFileCommands::initTestCase() {
    test::useScratchSettings();
}

using Command = void (*)(const MainContext&);

void TestFileCommands::discardQuestion_data() {
    QTest::addColumn<int>("command"); // 0 new, 1 open, 2 append
    QTest::addColumn<bool>("hasItems");
    QTest::addColumn<bool>("kndr");
    QTest::addColumn<PromptAnswer>("answer");
    // Whether the command gets past the question, or asks none.
    QTest::addColumn<bool>("goesOn");

    // Adds four rows for one command. The question is asked only when the table has items and kndr
    // is off; in the rows that ask nothing the answer is a filler that the test never queues.
    const auto both = [](const char* name, int command) {
        const QByteArray n(name);
        QTest::newRow(n + " empty table asks nothing")
            << command << false << false << PromptAnswer::Ok << true;
        QTest::newRow(n + " yes") << command << true << false << PromptAnswer::Yes << true;
        QTest::newRow(n + " no") << command << true << false << PromptAnswer::No << false;
        QTest::newRow(n + " kndr skips") << command << true << true << PromptAnswer::Ok << true;
    };
    both("new", 0);
    both("open", 1);
    both("append", 2);
}

// The question before discarding or adding to a group; open and append then cancel their
// dialog, which must leave the group as it was.
void TestFileCommands::discardQuestion() {
    QFETCH(int, command);
    QFETCH(bool, hasItems);
    QFETCH(bool, kndr);
    QFETCH(PromptAnswer, answer);
    QFETCH(bool, goesOn);

    // This array and the two below are indexed by the command column, so their order must stay
    // new, open, append.
    static const Command commands[] = {newGroup, openGroup, appendGroup};
    static const QString texts[] = {
        u"グループを新規作成します。現在のグループの編集内容を破棄しますか？"_s,
        u"既存のグループを開きます。現在のグループの編集内容を破棄しますか？"_s,
        u"現在のグループの末尾に既存のグループを追加します。実行しますか？"_s};
    // The first title is empty because the new command shows no dialog.
    static const QString titles[] = {{}, u"グループを開く"_s, u"グループを追加する"_s};

    Editor e;
    e.setKndr(kndr);
    if (hasItems) {
        e.addItem(u"q1"_s, u"a1"_s);
        e.window.selectRow(0);
    }
    // These three values are markers: the checks below tell from them what the command changed.
    // The two paths differ, so it also shows which one the dialog starts from.
    e.document.setCurrentPath(u"/groups/old.txt"_s);
    e.document.setLastChosenName(u"/groups/last.txt"_s);
    e.window.setStatusText(u"前の表示"_s);
    // An answer is queued only when a question is due, so a question asked without need counts as
    // unexpected.
    const bool asks = hasItems && !kndr;
    if (asks)
        e.prompter.answer(answer);
    // No value means that the user cancels the dialog. After No, or for the new command, no dialog
    // may appear and nothing is queued.
    if (goesOn && command != 0)
        e.files.answer(std::nullopt);

    commands[command](e.window.context());

    if (asks)
        QCOMPARE(e.prompter.asked, std::vector<Prompt>{question(texts[command])});
    else
        QVERIFY(e.prompter.asked.empty());
    QVERIFY(e.prompter.unexpected.isEmpty());
    QCOMPARE(e.files.unexpected, 0);

    if (command == 0) {
        QCOMPARE(e.document.items().count(), goesOn ? 0 : int(hasItems));
        QCOMPARE(e.document.currentPath(), goesOn ? QString() : u"/groups/old.txt"_s);
        // The earlier status text disappears even when the user answers No: the command clears it
        // and puts nothing in its place.
        QCOMPARE(e.window.statusText(), goesOn ? u"編集内容を初期化しました。"_s : QString());
        if (goesOn) {
            QCOMPARE(e.field(u"mondai"_s), QString());
            QCOMPARE(e.window.findChild<QLabel*>(u"Label1"_s)->text(), u"EMPTY"_s);
        }
        return;
    }
    // The dialog starts from lastChosenName and not from the file being edited, hence last.txt and
    // not old.txt.
    const std::vector<FileRequest> expected =
        goesOn ? std::vector<FileRequest>{{titles[command], Filter, u"/groups/last.txt"_s}}
               : std::vector<FileRequest>{};
    QCOMPARE(e.files.opened, expected);
    // The cancelled dialog leaves the item and both paths alone, although the user had agreed to
    // discard the group.
    QCOMPARE(e.document.items().count(), int(hasItems));
    QCOMPARE(e.document.currentPath(), u"/groups/old.txt"_s);
    QCOMPARE(e.document.lastChosenName(), u"/groups/last.txt"_s);
    QCOMPARE(e.window.statusText(), QString());
}

// Opening moves both currentPath and lastChosenName to the file, so the next save goes there.
// Appending and importing, tested further down, leave currentPath alone.
void TestFileCommands::openReplacesGroupAndSelectsFirstRow() {
    Editor e;
    e.setKndr(true);
    e.addItem(u"old"_s, u"item"_s);
    e.document.setCurrentPath(u"/groups/old.txt"_s);
    const QString path = e.copyOf(u"two_items.txt"_s);
    e.files.answer(path);

    openGroup(e.window.context());

    QCOMPARE(e.files.opened.front().startName, QString()); // nothing chosen before
    QCOMPARE(e.questions(), QStringList({u"りんご"_s, u"dog"_s}));
    // The stored record is read along with the words, not reset.
    QCOMPARE(e.document.items().at(0).correctRate, u"75"_s);
    QCOMPARE(e.window.selectedRow(), 0);
    QCOMPARE(e.field(u"mondai"_s), u"りんご"_s);
    QCOMPARE(e.field(u"bikou"_s), u"果物"_s);
    QCOMPARE(e.document.currentPath(), path);
    QCOMPARE(e.document.lastChosenName(), path);
    QCOMPARE(e.window.statusText(), QString());
    QVERIFY(e.prompter.asked.empty());
}

void TestFileCommands::openRefusalKeepsGroup_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Prompt>("box");
    const Prompt notTxt{u"ファイルはテキスト形式に限ります。"_s, PromptIcon::Information,
                        PromptButtons::Ok, PromptAnswer::Ok};
    const Prompt missing{u"指定されたファイルが存在しません。"_s, PromptIcon::Critical,
                         PromptButtons::Ok, PromptAnswer::Ok};
    // The file exists and holds a valid group, so the extension is the sole ground for refusing
    // it.
    QTest::newRow("other extension") << u"group.text"_s << notTxt;
    QTest::newRow("missing file") << u"missing.txt"_s << missing;
    // The name ends in .txt and something exists there, yet a directory gets the same message as a
    // missing file.
    QTest::newRow("directory") << u"folder.txt"_s << missing;
}

void TestFileCommands::openRefusalKeepsGroup() {
    QFETCH(QString, name);
    QFETCH(Prompt, box);
    Editor e;
    e.setKndr(true);
    e.copyOf(u"two_items.txt"_s, u"group.text"_s);
    QDir(e.dir.path()).mkdir(u"folder.txt"_s);
    e.addItem(u"kept"_s, u"item"_s);
    e.window.selectRow(0);
    e.document.setCurrentPath(u"/groups/old.txt"_s);
    e.files.answer(e.path(name));
    // A box with a single button needs a queued answer as well, or the fake would count it as
    // unexpected.
    e.prompter.answer(PromptAnswer::Ok);

    openGroup(e.window.context());

    QCOMPARE(e.prompter.asked, std::vector<Prompt>{box});
    QCOMPARE(e.questions(), QStringList{u"kept"_s});
    QCOMPARE(e.window.selectedRow(), 0);
    QCOMPARE(e.document.currentPath(), u"/groups/old.txt"_s);
    QCOMPARE(e.window.statusText(), QString());
}

// A file without items is still opened: it becomes the current path and the old item goes.
// Appending the same file leaves the table alone and says that the group was empty.
void TestFileCommands::openEmptyGroupEmptiesView() {
    Editor e;
    e.setKndr(true);
    e.addItem(u"old"_s, u"item"_s);
    e.window.selectRow(0);
    const QString path = e.copyOf(u"no_items.txt"_s);
    e.files.answer(path);

    openGroup(e.window.context());

    QVERIFY(e.document.items().isEmpty());
    QCOMPARE(e.document.currentPath(), path);
    QCOMPARE(e.window.statusText(), QString());
    QCOMPARE(e.field(u"mondai"_s), QString());
    QCOMPARE(e.window.findChild<QLabel*>(u"Label1"_s)->text(), u"EMPTY"_s);
}

// A save killed between naming its new file and the rename leaves that file beside the group;
// opening the group again removes it, and nothing of anyone else's. Appending removes nothing.
void TestFileCommands::openRemovesWhatAKilledSaveLeftBeside() {
    Editor e;
    e.setKndr(true);
    // Yields the number of a process that has ended. _exit keeps the child from running the
    // clean-up it inherited from the test program. The waitpid is needed because a child that has
    // not been waited for still holds its number and would look alive.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The prefix is followed by the process number and "-1": for a child 4321 the name ends in
    // "4321-1".
    const QString leftover =
        e.path(QString::fromLatin1(TemporaryFilePrefix) + QString::number(child) + u"-1"_s);
    // Carries no process number, so it must not be taken for a leftover.
    const QString other = e.path(u".tavrik-other"_s);
    const QString path = e.copyOf(u"two_items.txt"_s);
    for (const QString& name : {leftover, other}) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("Q:...") > 0);
    }

    // Append comes before open on purpose: once open has removed the leftover, nothing would be
    // left to show that append spares it.
    e.files.answer(path);
    appendGroup(e.window.context());
    QVERIFY(QFile::exists(leftover));
    e.files.answer(path);
    openGroup(e.window.context());

    QCOMPARE(e.questions(), QStringList({u"りんご"_s, u"dog"_s}));
    QVERIFY(!QFile::exists(leftover));
    QVERIFY(QFile::exists(other));
}

// Appending the same file twice holds each item twice; row 0 is shown again, discarding
// an unapplied edit, and the file being edited stays the one to save to.
void TestFileCommands::appendAddsAfterExistingItems() {
    Editor e;
    e.document.setCurrentPath(u"/groups/edited.txt"_s);
    const QString path = e.copyOf(u"two_items.txt"_s);
    // The table is still empty, so this first append asks nothing and no prompt answer is queued.
    // The second one, with two items present, needs the Yes.
    e.files.answer(path);
    appendGroup(e.window.context());
    QVERIFY(e.prompter.asked.empty());
    QCOMPARE(e.window.statusText(), u"既存のグループを追加しました。"_s);

    // Typed but not applied, so it exists in the field alone; it is gone once row 0 is shown
    // again.
    e.window.findChild<QLineEdit*>(u"mondai"_s)->setText(u"unapplied"_s);
    e.files.answer(path);
    e.prompter.answer(PromptAnswer::Yes);
    appendGroup(e.window.context());

    // The second dialog starts from the file chosen in the first, although currentPath names
    // another one.
    QCOMPARE(e.files.opened.back().startName, path);
    QCOMPARE(e.questions(), QStringList({u"りんご"_s, u"dog"_s, u"りんご"_s, u"dog"_s}));
    QCOMPARE(e.window.selectedRow(), 0);
    QCOMPARE(e.field(u"mondai"_s), u"りんご"_s);
    QCOMPARE(e.document.currentPath(), u"/groups/edited.txt"_s);
    QCOMPARE(e.window.statusText(), u"既存のグループを追加しました。"_s);
}

void TestFileCommands::appendEmptyGroupKeepsTable() {
    Editor e;
    e.setKndr(true);
    e.addItem(u"kept"_s, u"item"_s);
    e.files.answer(e.copyOf(u"no_items.txt"_s));

    appendGroup(e.window.context());

    QCOMPARE(e.questions(), QStringList{u"kept"_s});
    // No path was set before, and appending must not make the chosen file the one being edited.
    QCOMPARE(e.document.currentPath(), QString());
    QCOMPARE(e.window.statusText(), u"指定されたグループは空でした。"_s);
}

void TestFileCommands::saveRefusesEmptyGroup_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("save as") << false;
    QTest::newRow("overwrite-save") << true;
}

void TestFileCommands::saveRefusesEmptyGroup() {
    QFETCH(bool, overwrite);
    Editor e;
    // Gives the overwrite-save a file that exists, so the empty table is the reason for the
    // refusal and a write that went ahead would show in the bytes.
    e.document.setCurrentPath(e.copyOf(u"two_items.txt"_s));
    (overwrite ? overwriteSave : saveGroupAs)(e.window.context());

    QCOMPARE(e.window.statusText(), u"項目がありません。"_s);
    QCOMPARE(test::focusName(), u"tuika"_s);
    QVERIFY(e.prompter.asked.empty());
    // The refusal comes before the dialog: the user is not asked for a name that could not be
    // used.
    QVERIFY(e.files.saved.empty());
    QCOMPARE(readAll(e.document.currentPath()), readAll(fixture(u"two_items.txt"_s)));
}

// The name is used as chosen, without an extension, and the bytes are exactly those of the
// file that was opened.
void TestFileCommands::saveAsWritesChosenNameAsTyped() {
    Editor e;
    const QString opened = e.copyOf(u"two_items.txt"_s);
    e.files.answer(opened);
    openGroup(e.window.context());
    // Has no extension, so a program that added .txt would fail to produce this exact file.
    const QString target = e.path(u"copy"_s);
    e.files.answer(target);

    saveGroupAs(e.window.context());

    QCOMPARE(e.files.saved, saveDialog(opened));
    // Nothing was changed after opening, so reading and writing must give back the same bytes.
    QCOMPARE(readAll(target), readAll(fixture(u"two_items.txt"_s)));
    QCOMPARE(e.document.currentPath(), target);
    QCOMPARE(e.document.lastChosenName(), target);
    QCOMPARE(e.window.statusText(), u"保存しました。"_s);
    QVERIFY(e.prompter.asked.empty());
}

void TestFileCommands::saveAsExistingName_data() {
    QTest::addColumn<PromptAnswer>("answer");
    QTest::newRow("yes overwrites") << PromptAnswer::Yes;
    QTest::newRow("no shows the dialog again") << PromptAnswer::No;
    QTest::newRow("cancel ends") << PromptAnswer::Cancel;
}

// The name loop asks about an existing name even with kndr; No offers the dialog again,
// starting from the name just chosen.
void TestFileCommands::saveAsExistingName() {
    QFETCH(PromptAnswer, answer);
    Editor e;
    e.setKndr(true);
    // The group in memory comes from one_item.txt and the existing file from two_items.txt, so the
    // bytes on disk tell whether the group or the old content is there.
    e.files.answer(e.copyOf(u"one_item.txt"_s));
    openGroup(e.window.context());
    // A marker that differs from all the files used here, so that Cancel can be seen to leave the
    // current path alone.
    e.document.setCurrentPath(u"/groups/edited.txt"_s);
    const QString existing = e.copyOf(u"two_items.txt"_s);
    const QString other = e.path(u"other.txt"_s);
    // The answers follow the loop: a first name, the reply to the question and, after No alone, a
    // second name. After Yes or Cancel a second dialog would count as unexpected.
    e.files.answer(existing);
    e.prompter.answer(answer);
    if (answer == PromptAnswer::No)
        e.files.answer(other);

    saveGroupAs(e.window.context());

    QCOMPARE(e.prompter.asked, std::vector<Prompt>{overwriteQuestion(existing)});
    QCOMPARE(e.files.unexpected, 0);
    const QByteArray group = readAll(fixture(u"one_item.txt"_s));
    const QByteArray old = readAll(fixture(u"two_items.txt"_s));
    if (answer == PromptAnswer::Yes) {
        QCOMPARE(readAll(existing), group);
        QCOMPARE(e.document.currentPath(), existing);
    } else if (answer == PromptAnswer::No) {
        QCOMPARE(e.files.saved.size(), size_t(2));
        QCOMPARE(e.files.saved.back().startName, existing);
        QCOMPARE(readAll(existing), old);
        QCOMPARE(readAll(other), group);
        QCOMPARE(e.document.currentPath(), other);
    } else {
        QCOMPARE(readAll(existing), old);
        QCOMPARE(e.document.currentPath(), u"/groups/edited.txt"_s);
        QCOMPARE(e.window.statusText(), QString());
        return;
    }
    QCOMPARE(e.window.statusText(), u"保存しました。"_s);
}

void TestFileCommands::overwriteExistingFile_data() {
    QTest::addColumn<bool>("kndr");
    QTest::addColumn<PromptAnswer>("answer");
    QTest::newRow("yes") << false << PromptAnswer::Yes;
    QTest::newRow("no") << false << PromptAnswer::No;
    // Ok is not queued here, but since it is not No the test below expects the file to be written.
    QTest::newRow("kndr skips") << true << PromptAnswer::Ok;
}

// The file being edited is overwritten in place, without a dialog.
void TestFileCommands::overwriteExistingFile() {
    QFETCH(bool, kndr);
    QFETCH(PromptAnswer, answer);
    Editor e;
    e.setKndr(kndr);
    const QString path = e.copyOf(u"two_items.txt"_s);
    e.files.answer(path);
    openGroup(e.window.context());
    // Without its second item the group must be written exactly as one_item.txt, which therefore
    // serves as the expected content.
    e.document.items().remove(1);
    if (!kndr)
        e.prompter.answer(answer);

    overwriteSave(e.window.context());

    const std::vector<Prompt> asked =
        kndr ? std::vector<Prompt>{}
             : std::vector<Prompt>{
                   question(u"編集中のグループを上書き保存します。実行しますか？"_s)};
    QCOMPARE(e.prompter.asked, asked);
    QCOMPARE(e.files.saved.size(), size_t(0));
    const bool written = answer != PromptAnswer::No;
    QCOMPARE(readAll(path), readAll(fixture(written ? u"one_item.txt"_s : u"two_items.txt"_s)));
    QCOMPARE(e.document.currentPath(), path);
    QCOMPARE(e.window.statusText(), written ? u"保存しました。"_s : QString());
}

void TestFileCommands::overwriteMissingFile_data() {
    QTest::addColumn<PromptAnswer>("answer");
    QTest::newRow("yes leads to the dialog") << PromptAnswer::Yes;
    QTest::newRow("no ends") << PromptAnswer::No;
}

// The file being edited was deleted outside the program: asked even with kndr.
void TestFileCommands::overwriteMissingFile() {
    QFETCH(PromptAnswer, answer);
    Editor e;
    e.setKndr(true);
    const QString path = e.copyOf(u"one_item.txt"_s);
    e.files.answer(path);
    openGroup(e.window.context());
    // Removed after opening, so currentPath still names it while nothing is there any more.
    QFile::remove(path);
    const QString chosen = e.path(u"again.txt"_s);
    e.prompter.answer(answer);
    if (answer == PromptAnswer::Yes)
        e.files.answer(chosen);

    overwriteSave(e.window.context());

    // A critical box, unlike the question for a new group, and it names the missing path so the
    // user can see which file is gone.
    const Prompt box{u"編集中のファイルが存在しません。"_s + CrLf + path + CrLf +
                         u"新しく保存しますか？"_s,
                     PromptIcon::Critical, PromptButtons::YesNo, PromptAnswer::Yes};
    QCOMPARE(e.prompter.asked, std::vector<Prompt>{box});
    if (answer == PromptAnswer::Yes) {
        QCOMPARE(e.files.saved.size(), size_t(1));
        QCOMPARE(readAll(chosen), readAll(fixture(u"one_item.txt"_s)));
        QCOMPARE(e.document.currentPath(), chosen);
        QCOMPARE(e.window.statusText(), u"保存しました。"_s);
    } else {
        QVERIFY(e.files.saved.empty());
        // After No the file is not created again, yet the path stays the current one, so a later
        // save would meet the same question.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(e.document.currentPath(), path);
        QCOMPARE(e.window.statusText(), QString());
    }
}

// A new group: asked even with kndr, then the name loop with its own question.
void TestFileCommands::overwriteNewGroupAsksEvenWithKndr() {
    Editor e;
    e.setKndr(true);
    // The fixture itself can be used because appending only reads it. Appending fills the table
    // but leaves currentPath empty, which is what makes this a new group.
    e.files.answer(fixture(u"two_items.txt"_s));
    appendGroup(e.window.context());
    const QString existing = e.copyOf(u"one_item.txt"_s);
    // The first Yes agrees to save the new group, the second to overwrite the existing file. The
    // dialog comes between the two, once the first is given.
    e.prompter.answer(PromptAnswer::Yes);
    e.files.answer(existing);
    e.prompter.answer(PromptAnswer::Yes);

    overwriteSave(e.window.context());

    QCOMPARE(
        e.prompter.asked,
        (std::vector<Prompt>{question(u"現在、新規グループを編集中です。新しく保存しますか？"_s),
                             overwriteQuestion(existing)}));
    // The dialog starts from the appended file, the last name chosen, since a new group has no
    // path of its own.
    QCOMPARE(e.files.saved, saveDialog(fixture(u"two_items.txt"_s)));
    QCOMPARE(readAll(existing), readAll(fixture(u"two_items.txt"_s)));
    QCOMPARE(e.document.currentPath(), existing);
    QCOMPARE(e.window.statusText(), u"保存しました。"_s);
}

void TestFileCommands::failedWriteKeepsOldFile_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("underOldFile"); // else the name is a directory
    QTest::newRow("save as, parent is a file") << false << true;
    QTest::newRow("save as, name is a directory") << false << false;
    QTest::newRow("overwrite-save, parent is a file") << true << true;
}

// The system refuses the write: the user is told why, nothing on disk changes, and the
// status text and currentPath are what they were before the write began.
void TestFileCommands::failedWriteKeepsOldFile() {
    QFETCH(bool, overwrite);
    QFETCH(bool, underOldFile);
    Editor e;
    e.setKndr(true);
    const QString old = e.copyOf(u"two_items.txt"_s);
    e.files.answer(old);
    openGroup(e.window.context());
    e.document.items().remove(1);
    // With no current path the overwrite-save goes through its question and the dialog, where the
    // failing name can be chosen. With the path kept, it would write to the old file and succeed.
    if (overwrite)
        e.document.setCurrentPath({});
    QDir(e.dir.path()).mkdir(u"folder.txt"_s);
    // Either a name below a regular file, where the system cannot create anything, or the name of
    // the directory itself.
    const QString target = underOldFile ? old + u"/inside.txt"_s : e.path(u"folder.txt"_s);
    if (overwrite)
        e.prompter.answer(PromptAnswer::Yes);
    e.files.answer(target);
    e.prompter.answer(PromptAnswer::Ok);

    (overwrite ? overwriteSave : saveGroupAs)(e.window.context());

    // The overwrite-save asks its question about the new group before the error box; save as shows
    // the error box alone.
    QCOMPARE(e.prompter.asked.size(), size_t(overwrite ? 2 : 1));
    const Prompt& box = e.prompter.asked.back();
    QCOMPARE(box.icon, PromptIcon::Critical);
    QCOMPARE(box.buttons, PromptButtons::Ok);
    const QString head = u"保存できませんでした。"_s + CrLf + target + CrLf;
    // Only the start is fixed, because the reason after it is the system's own wording. For a
    // directory the reason is the program's text and is compared in full below.
    QVERIFY2(box.text.startsWith(head), qPrintable(box.text));
    QVERIFY2(box.text.size() > head.size(), "the system's reason is missing");
    if (!underOldFile)
        QCOMPARE(box.text, head + u"通常のファイルではありません。"_s);
    QCOMPARE(readAll(old), readAll(fixture(u"two_items.txt"_s)));
    QVERIFY(QFileInfo(e.path(u"folder.txt"_s)).isDir());
    // The directory must still be empty: no temporary file may be left inside it.
    QCOMPARE(QDir(e.path(u"folder.txt"_s)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    // The two commands differ here. The overwrite-save has already taken the chosen name as
    // currentPath and shown its progress text when the write fails, while save as leaves both as
    // they were.
    if (overwrite) {
        QCOMPARE(e.document.currentPath(), target);
        QCOMPARE(e.window.statusText(), u"保存中..."_s);
    } else {
        QCOMPARE(e.document.currentPath(), old);
        QCOMPARE(e.window.statusText(), QString());
    }
}

void TestFileCommands::refusedSaveWritesNothing_data() {
    QTest::addColumn<bool>("overwrite");
    // Holds a Column value as a number; the test casts it back.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("box");

    const QString unencodable = u"Shift_JISで保存できない文字が含まれています。"_s + CrLf;
    // Only the first character that cannot be stored is named, 한 out of three. Items are counted
    // from 1 in the message, so row 1 of the table is No.2.
    QTest::newRow("save as, character outside Shift_JIS")
        << false << int(Column::Question) << u"한국어"_s << unencodable + u"問題No.2：한"_s;
    // This character takes two UTF-16 units. The box must show it whole, not one half of the pair,
    // and the plain "x" before it is passed over.
    QTest::newRow("overwrite-save, character outside Shift_JIS")
        << true << int(Column::Note) << u"x\U0001F600"_s << unencodable + u"問題No.2：\U0001F600"_s;
    // A carriage return would be invisible in the box, so its code is shown instead.
    QTest::newRow("carriage return shown by its code")
        << true << int(Column::Answer) << u"a\rb"_s << unencodable + u"問題No.2：U+000D"_s;
    QTest::newRow("empty answer") << false << int(Column::Answer) << u""_s
                                  << u"解答が空の項目があるため保存できません。"_s + CrLf +
                                         u"問題No.2"_s;
}

// A group the file could not hold is refused before anything is written.
void TestFileCommands::refusedSaveWritesNothing() {
    QFETCH(bool, overwrite);
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(QString, box);
    Editor e;
    e.setKndr(true);
    const QString old = e.copyOf(u"two_items.txt"_s);
    e.files.answer(old);
    openGroup(e.window.context());
    // Written straight into the table, since an apply would refuse the empty answer before it got
    // there.
    e.document.items().setText(1, Column(column), value);
    const QString target = e.path(u"new.txt"_s);
    if (!overwrite)
        e.files.answer(target);
    e.prompter.answer(PromptAnswer::Ok);

    (overwrite ? overwriteSave : saveGroupAs)(e.window.context());

    const Prompt expected{box, PromptIcon::Warning, PromptButtons::Ok, PromptAnswer::Ok};
    QCOMPARE(e.prompter.asked, std::vector<Prompt>{expected});
    // The refusal must come before the file is opened for writing, or the old bytes would be lost.
    QCOMPARE(readAll(old), readAll(fixture(u"two_items.txt"_s)));
    QVERIFY(!QFile::exists(target));
    QCOMPARE(e.document.currentPath(), old);
    // The overwrite-save has already shown its progress text when the group is refused; save as
    // has not.
    QCOMPARE(e.window.statusText(), overwrite ? u"保存中..."_s : QString());
}

void TestFileCommands::ctrlSOnAFailingDiskShowsTheReason_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("error");
    // The three rows stop the save at successive stages: writing the new file, syncing it, and
    // giving it the final name. The old file is not replaced until the last of these succeeds.
    QTest::newRow("disk full while writing") << u"write"_s << ENOSPC;
    QTest::newRow("sync fails") << u"fdatasync"_s << EIO;
    QTest::newRow("read-only file system at the rename") << u"rename"_s << EROFS;
}

// Ctrl+S while the system refuses the save: the critical box gives the system's reason, the
// file being edited keeps its old bytes, and the status text stays at "保存中...".
void TestFileCommands::ctrlSOnAFailingDiskShowsTheReason() {
    QFETCH(QString, call);
    QFETCH(int, error);
    Editor e;
    const QString path = e.openTwoItemsAndRemoveOne();
    e.prompter.answer(PromptAnswer::Ok);

    e.saveWhileFailing({call, error}, true);

    // The reason is the text for the errno that fails() set, so it shows that the error came
    // through the save code unchanged.
    const Prompt box{u"保存できませんでした。"_s + CrLf + path + CrLf +
                         QString::fromLocal8Bit(std::strerror(error)),
                     PromptIcon::Critical, PromptButtons::Ok, PromptAnswer::Ok};
    QCOMPARE(e.prompter.asked, std::vector<Prompt>{box});
    QCOMPARE(readAll(path), readAll(fixture(u"two_items.txt"_s)));
    // Hidden files are listed too, so that a temporary file with a leading dot could not stay
    // behind unnoticed.
    QCOMPARE(QDir(e.dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"two_items.txt"_s});
    QCOMPARE(e.window.statusText(), u"保存中..."_s);
    QCOMPARE(e.document.currentPath(), path);
}

void TestFileCommands::unconfirmedSaveSaysTheGroupIsWritten_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("error");
    // Both calls refused in these rows come after the rename, so the new content already stands
    // under the target name when they fail. That is why the box is a warning and not an error.
    QTest::newRow("Ctrl+S, the folder cannot be opened") << true << u"open folder"_s << EIO;
    QTest::newRow("Ctrl+S, the folder's sync fails") << true << u"fsync"_s << EIO;
    QTest::newRow("save as, the folder's sync fails") << false << u"fsync"_s << ENOSPC;
}

// The new file took the old one's place, but the system could not confirm that its name reached
// the disk: one box says just that, and the save stands as done.
void TestFileCommands::unconfirmedSaveSaysTheGroupIsWritten() {
    QFETCH(bool, overwrite);
    QFETCH(QString, call);
    QFETCH(int, error);
    Editor e;
    const QString old = e.openTwoItemsAndRemoveOne();
    const QString target = overwrite ? old : e.path(u"new.txt"_s);
    if (!overwrite)
        e.files.answer(target);
    // With kndr on and a target that is either the current file or a new name, the warning is the
    // one prompt due.
    e.prompter.answer(PromptAnswer::Ok);

    e.saveWhileFailing({call, error}, overwrite);

    const Prompt box{u"グループを保存しましたが、ディスクに書き込まれたことをシステムが"
                     u"確認できませんでした。"_s +
                         CrLf + target + CrLf + QString::fromLocal8Bit(std::strerror(error)),
                     PromptIcon::Warning, PromptButtons::Ok, PromptAnswer::Ok};
    QCOMPARE(e.prompter.asked, std::vector<Prompt>{box});
    // Written from the same table with the system's calls back in place, which gives the bytes a
    // full save would have produced.
    const QString expected = e.path(u"expected.txt"_s);
    QCOMPARE(writeGroupFile(e.document.items(), expected).status, GroupWriteStatus::Written);
    QCOMPARE(readAll(target), readAll(expected));
    // The same text as after a save without trouble, and the target becomes the current path. The
    // failures in the previous test stay at "保存中...".
    QCOMPARE(e.window.statusText(), u"保存しました。"_s);
    QCOMPARE(e.document.currentPath(), target);
}

namespace {
// Import and export share this filter; the patterns after the bar repeat those shown to the user.
const QString ListFilter = u"CSV・タブ区切りファイル(*.csv;*.tsv;*.txt)|*.csv;*.tsv;*.txt"_s;
} // namespace

void TestFileCommands::importAppendsTheListAfterTheGroup() {
    Editor e;
    e.document.setCurrentPath(u"/groups/edited.txt"_s);
    e.addItem(u"kept"_s, u"item"_s);
    const QString list = e.path(u"words.csv"_s);
    // Covers several rules at once: the byte order mark is skipped, the line of column names is
    // not taken as an item, a quoted comma stays in the question, and an empty importance becomes
    // "0".
    QVERIFY(test::writeBytes(list, "\xEF\xBB\xBF" + u"問題,解答,備考,重要度\r\n"
                                                    u"りんご,apple,果物,3\r\n"
                                                    u"\"犬, 動物\",dog,,\r\n"_s.toUtf8()));
    e.prompter.answer(PromptAnswer::Yes);
    e.files.answer(list);

    importList(e.window.context());

    QCOMPARE(e.prompter.asked,
             std::vector<Prompt>{
                 question(u"現在のグループの末尾にファイルの項目を追加します。実行しますか？"_s)});
    // The start name is empty because no file has been chosen yet; the path of the group being
    // edited is not offered.
    QCOMPARE(e.files.opened, (std::vector<FileRequest>{{u"インポート"_s, ListFilter, QString()}}));
    QCOMPARE(e.questions(), (QStringList{u"kept"_s, u"りんご"_s, u"犬, 動物"_s}));
    QCOMPARE(e.document.items().at(1),
             Item::withEmptyRecord(u"りんご"_s, u"apple"_s, u"果物"_s, u"3"_s));
    QCOMPARE(e.document.items().at(2).importance, u"0"_s);
    // The first imported row is selected: one item was there before, so its index is 1.
    QCOMPARE(e.window.selectedRow(), 1);
    QCOMPARE(e.field(u"mondai"_s), u"りんご"_s);
    QCOMPARE(e.window.statusText(), u"2件の項目をインポートしました。"_s);
    QCOMPARE(e.document.currentPath(), u"/groups/edited.txt"_s);
    // The list is remembered for the next dialog but does not become the file to save to, so a
    // save cannot overwrite it with a group.
    QCOMPARE(e.document.lastChosenName(), list);

    // A list of column names alone adds nothing and says so.
    QVERIFY(test::writeBytes(list, "question,answer\r\n"));
    // The table holds three items by now, so without kndr the import would ask again.
    e.setKndr(true);
    e.files.answer(list);
    importList(e.window.context());
    QCOMPARE(e.document.items().count(), 3);
    QCOMPARE(e.window.statusText(), u"インポートする項目がありませんでした。"_s);
}

void TestFileCommands::importRefusalAddsNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("present"); // items in the group before
    QTest::addColumn<QString>("text");
    const QString refused = u"インポートできませんでした。"_s + CrLf;
    QTest::newRow("open quote") << "q,a\n\"q2,a2\n"_ba << 1
                                << refused + u"2行目：引用符が閉じられていません。"_s;
    QTest::newRow("no question") << "q,a\n,a2\n"_ba << 1
                                 << refused + u"2行目：問題が入力されていません。"_s;
    QTest::newRow("no answer") << "q,a\nq2\n"_ba << 1
                               << refused + u"2行目：解答が入力されていません。"_s;
    QTest::newRow("a character Shift_JIS lacks")
        << u"q,a\nq2,a\u00e9\n"_s.toUtf8() << 1
        << u"Shift_JISで保存できない文字が含まれています。"_s + CrLf + u"2行目：\u00e9"_s + CrLf +
               u"インポートできませんでした。"_s;
    QTest::newRow("no room") << "q,a\nq2,a2\n"_ba << ItemTable::MaxItems - 1
                             << refused + u"2行目：これ以上追加できません。"_s;
    // The byte 0x82 cannot begin a character in UTF-8, and in Shift_JIS it needs a second byte
    // that a line feed cannot be.
    QTest::newRow("not text") << "q,a\n\x82\n"_ba << 1
                              << refused + u"2行目：文字として読めないバイトがあります。"_s;
}

void TestFileCommands::importRefusalAddsNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, present);
    QFETCH(QString, text);
    Editor e;
    e.setKndr(true);
    // The same item repeated; appendAll does not look for duplicates, which lets a single item
    // fill the table almost to its limit.
    e.document.items().appendAll(std::vector<Item>(
        size_t(present), Item::withEmptyRecord(u"kept"_s, u"item"_s, {}, u"0"_s)));
    const QString list = e.path(u"bad.csv"_s);
    QVERIFY(test::writeBytes(list, bytes));
    e.files.answer(list);
    e.prompter.answer(PromptAnswer::Ok);

    importList(e.window.context());

    QCOMPARE(e.prompter.asked, (std::vector<Prompt>{{text, PromptIcon::Warning, PromptButtons::Ok,
                                                     PromptAnswer::Ok}}));
    // An import is all or nothing: the good first line is not kept when the second is refused.
    QCOMPARE(e.document.items().count(), present);
    QCOMPARE(e.window.statusText(), QString());
}

void TestFileCommands::exportWritesTheGroupAndKeepsItsPath() {
    Editor e;
    e.document.setCurrentPath(u"/groups/edited.txt"_s);
    e.addItem(u"りんご"_s, u"apple"_s);
    e.addItem(u"a,b"_s, u"x"_s);
    const QString list = e.path(u"out.csv"_s);
    e.files.answer(list);

    exportList(e.window.context());

    QVERIFY(e.prompter.asked.empty());
    QCOMPARE(e.files.saved, (std::vector<FileRequest>{{u"エクスポート"_s, ListFilter, QString()}}));
    // The file starts with a byte order mark and a line of column names. Only the question that
    // contains a comma is quoted, and an empty note leaves two commas side by side.
    QCOMPARE(readAll(list),
             "\xEF\xBB\xBF" + u"問題,解答,備考,重要度,出題回数,正解回数,正答率,平均所要時間\r\n"
                              u"りんご,apple,,0,0,0,0,0\r\n\"a,b\",x,,0,0,0,0,0\r\n"_s.toUtf8());
    QCOMPARE(e.window.statusText(), u"エクスポートしました。"_s);
    QCOMPARE(e.document.currentPath(), u"/groups/edited.txt"_s);

    // Exported and imported again, the group holds each item twice.
    e.setKndr(true);
    e.files.answer(list);
    importList(e.window.context());
    // Four items and not five: the exported line of column names is recognised on the way back in.
    QCOMPARE(e.questions(), (QStringList{u"りんご"_s, u"a,b"_s, u"りんご"_s, u"a,b"_s}));
}

void TestFileCommands::exportAsksBeforeOverwritingAndSaysWhyItFails() {
    Editor e;
    // With no items the command stops before the dialog, so no file answer is queued.
    exportList(e.window.context());
    QCOMPARE(e.window.statusText(), u"項目がありません。"_s);
    QVERIFY(e.files.saved.empty());

    e.addItem(u"q"_s, u"a"_s);
    const QString existing = e.path(u"old.tsv"_s);
    QVERIFY(test::writeBytes(existing, "old"));
    e.files.answer(existing);
    // Cancel ends the export with the old file untouched; after No, the name loop would show the
    // dialog again.
    e.prompter.answer(PromptAnswer::Cancel);
    exportList(e.window.context());
    QCOMPARE(e.prompter.asked, std::vector<Prompt>{overwriteQuestion(existing)});
    QCOMPARE(readAll(existing), "old"_ba);

    // The fake keeps what it was asked across commands, so the list is emptied for the next
    // comparison to see the new box alone.
    e.prompter.asked.clear();
    // The folder "gone" does not exist. There is thus no file to ask about overwriting, and the
    // write fails with ENOENT.
    const QString nowhere = e.path(u"gone/list.csv"_s);
    e.files.answer(nowhere);
    e.prompter.answer(PromptAnswer::Ok);
    exportList(e.window.context());
    QCOMPARE(e.prompter.asked,
             (std::vector<Prompt>{{u"エクスポートできませんでした。"_s + CrLf + nowhere + CrLf +
                                       QString::fromLocal8Bit(std::strerror(ENOENT)),
                                   PromptIcon::Critical, PromptButtons::Ok, PromptAnswer::Ok}}));
    QCOMPARE(e.window.statusText(), QString());
}

QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
