// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copy: its bytes and their reading back, the folder it lives in, and the keeper
// that writes it after every kind of change to the group and removes it when the work settles.

#include "model/GroupDocument.h"
#include "storage/AtomicFile.h"
#include "storage/GroupFile.h"
#include "storage/RecoveryCopy.h"
#include "storage/RecoveryKeeper.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

std::vector<Item> sample() {
    return {Item{u"犬"_s, u"dog"_s, u"動物"_s, u"2"_s, u"3"_s, u"2"_s, u"66.7"_s, u"4.5"_s},
            Item::withEmptyRecord(u"猫"_s, u"cat"_s, {}, u"0"_s)};
}

int errorToMeet = 0;
ssize_t failingWrite(int, const void*, size_t) {
    errno = errorToMeet;
    return -1;
}
int failingOpen(const char*, int, mode_t) {
    errno = errorToMeet;
    return -1;
}

// The system's calls with one replaced; put back when it goes.
struct FailingCalls {
    explicit FailingCalls(int error, bool atOpen) {
        errorToMeet = error;
        calls = systemFileCalls();
        if (atOpen)
            calls.open = failingOpen;
        else
            calls.write = failingWrite;
        setFileCalls(&calls);
    }
    ~FailingCalls() { setFileCalls(nullptr); }
    FileCalls calls;
};

// A keeper on a document, with its schedule counted instead of timed.
struct Kept {
    explicit Kept(const QString& folder) : keeper(document, folder, [this] { ++scheduled; }) {}
    // What the timer would do, then waits for the write.
    void tick() {
        keeper.writePending();
        keeper.waitUntilIdle();
    }
    GroupDocument document;
    int scheduled = 0;
    RecoveryKeeper keeper;
};

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QString folder() const { return dir_->filePath(u"state/tavrik"_s); }
    QString copy() const { return recoveryCopyPath(folder()); }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    void folderFollowsXdgStateHome_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        const QString home = QDir::homePath();
        QTest::newRow("set") << QByteArray("/srv/state") << u"/srv/state/tavrik"_s;
        QTest::newRow("unset") << QByteArray() << home + u"/.local/state/tavrik"_s;
        QTest::newRow("relative, ignored")
            << QByteArray("state") << home + u"/.local/state/tavrik"_s;
    }
    void folderFollowsXdgStateHome() {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        const QByteArray before = qgetenv("XDG_STATE_HOME");
        const bool had = qEnvironmentVariableIsSet("XDG_STATE_HOME");
        if (value.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", value);
        const QString folder = recoveryFolder();
        if (had)
            qputenv("XDG_STATE_HOME", before);
        else
            qunsetenv("XDG_STATE_HOME");
        QCOMPARE(folder, expected);
    }

    // The copy is a group file (the program's own reader takes it) whose third line names the
    // group; any name goes there and comes back, line ends and stray bytes included.
    void copyReadsBackWithItsGroupPath_data() {
        QTest::addColumn<QString>("groupPath");
        QTest::newRow("plain") << u"/home/u/words.txt"_s;
        QTest::newRow("japanese and spaces") << u"/home/u/単語 帳/英単語.txt"_s;
        QTest::newRow("line ends and percent") << u"/tmp/a\r\nb%41.txt"_s;
        QTest::newRow("byte that is not UTF-8") << u"/tmp/"_s + QChar(0xDCE9) + u".txt"_s;
        QTest::newRow("never saved") << QString();
    }
    void copyReadsBackWithItsGroupPath() {
        QFETCH(QString, groupPath);
        const std::optional<QByteArray> bytes = recoveryCopyBytes(sample(), groupPath);
        QVERIFY(bytes);
        QCOMPARE(writeRecoveryCopy(folder(), *bytes), QString());
        const FoundRecoveryCopy found = findRecoveryCopy(folder());
        QCOMPARE(found.state, RecoveryCopyState::Found);
        QCOMPARE(found.groupPath, groupPath);
        QCOMPARE(found.items, sample());
        QCOMPARE(found.written, QFileInfo(copy()).lastModified());

        // Apart from its third line, the bytes a save writes.
        ItemTable table;
        table.replaceAll(sample());
        const QString saved = dir_->filePath(u"saved.txt"_s);
        QCOMPARE(writeGroupFile(table, saved).status, GroupWriteStatus::Written);
        QList<QByteArray> lines = test::readAll(copy()).split('\n');
        QVERIFY(lines[2].startsWith("///path:"));
        QVERIFY(!lines[2].sliced(8).chopped(1).contains('\r'));
        lines[2] = "\r";
        QCOMPARE(lines.join('\n'), test::readAll(saved));
        // And the program's open takes it as the group it is.
        ItemTable opened;
        QCOMPARE(openGroupFile(opened, copy()).status, GroupReadStatus::Read);
        QCOMPARE(opened.items(), sample());
    }

    void emptyGroupIsACopyToo() {
        QCOMPARE(writeRecoveryCopy(folder(), *recoveryCopyBytes({}, u"/g.txt"_s)), QString());
        const FoundRecoveryCopy found = findRecoveryCopy(folder());
        QCOMPARE(found.state, RecoveryCopyState::Found);
        QVERIFY(found.items.empty());
        QCOMPARE(found.groupPath, u"/g.txt"_s);
    }

    // A group a save would refuse has no copy in the file format.
    void groupASaveRefusesHasNoBytes() {
        std::vector<Item> items = sample();
        items[1].note = u"😀"_s;
        QVERIFY(!recoveryCopyBytes(items, {}));
    }

    // Made for this user alone, missing parents included; an existing folder keeps its mode.
    void folderIsMadeForTheUserAlone() {
        QCOMPARE(writeRecoveryCopy(folder(), "x"), QString());
        QCOMPARE(modeOf(folder()), mode_t(0700));
        QCOMPARE(modeOf(dir_->filePath(u"state"_s)), mode_t(0700));
        const QString open = dir_->filePath(u"open"_s);
        QVERIFY(QDir().mkdir(open));
        ::chmod(QFile::encodeName(open).constData(), 0755);
        QCOMPARE(writeRecoveryCopy(open, "x"), QString());
        QCOMPARE(modeOf(open), mode_t(0755));
    }

    void nothingThereIsNone() {
        QCOMPARE(findRecoveryCopy(folder()).state, RecoveryCopyState::None);
        QCOMPARE(removeRecoveryCopy(folder()), QString()); // nothing to remove is no failure
    }

    // What is not a whole copy is never offered, and is set aside under a name of its own
    // rather than dropped; a second one does not take the first one's name.
    void unreadableCopyIsSetAside_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no path line")
            << QByteArray("///Tavrik\r\n///x\r\n\r\nQ:a\r\nA:b\r\n\r\n0\r\n0,0,0\r\n\r\n");
        QTest::newRow("format error")
            << QByteArray("///Tavrik\r\n///x\r\n///path:/g.txt\r\nQ:\r\n");
        QTest::newRow("cut in the header") << QByteArray("///Tavrik\r\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("bad numbers line") << QByteArray(
            "///Tavrik\r\n///x\r\n///path:/g.txt\r\nQ:a\r\nA:b\r\n\r\n0\r\n0\r\n\r\n");
    }
    void unreadableCopyIsSetAside() {
        QFETCH(QByteArray, bytes);
        QVERIFY(QDir().mkpath(folder()));
        for (int n = 1; n <= 2; ++n) {
            QVERIFY(test::writeBytes(copy(), bytes));
            QCOMPARE(findRecoveryCopy(folder()).state, RecoveryCopyState::Unreadable);
            QString reason;
            const std::optional<QString> aside = setRecoveryCopyAside(folder(), &reason);
            QCOMPARE(aside, folder() + u"/recovery-unreadable-%1.txt"_s.arg(n));
            QCOMPARE(test::readAll(*aside), bytes);
            QVERIFY(!QFileInfo::exists(copy()));
        }
    }

    void folderInThePlaceOfTheCopyIsUnreadable() {
        QVERIFY(QDir().mkpath(copy()));
        QCOMPARE(findRecoveryCopy(folder()).state, RecoveryCopyState::Unreadable);
        QVERIFY(setRecoveryCopyAside(folder(), nullptr));
    }

    // Every way the item table changes asks for one copy, however many changes follow before
    // it is written; the copy then holds the group as it is at the write.
    void everyKindOfChangeIsWritten_data() {
        QTest::addColumn<std::function<void(ItemTable&)>>("change");
        using F = std::function<void(ItemTable&)>;
        QTest::newRow("judgement (one field)")
            << F([](ItemTable& t) { t.setText(0, Column::AverageTime, u"3.5"_s); });
        QTest::newRow("drill row") << F([](ItemTable& t) {
            Item i = t.at(1);
            i.timesAsked = u"1"_s;
            t.setItem(1, i);
        });
        QTest::newRow("add") << F(
            [](ItemTable& t) { t.append(Item::withEmptyRecord(u"q"_s, u"a"_s, {}, u"0"_s)); });
        QTest::newRow("insert") << F(
            [](ItemTable& t) { t.insert(0, Item::withEmptyRecord(u"q"_s, u"a"_s, {}, u"0"_s)); });
        QTest::newRow("append a file") << F([](ItemTable& t) { t.appendAll(sample()); });
        QTest::newRow("delete") << F([](ItemTable& t) { t.remove(0); });
        QTest::newRow("delete many") << F([](ItemTable& t) { t.removeRows({0, 1}); });
        QTest::newRow("move") << F([](ItemTable& t) { t.swapWithNext(0); });
        QTest::newRow("sort") << F([](ItemTable& t) { t.reorder({1, 0}); });
        QTest::newRow("bulk") << F(
            [](ItemTable& t) { t.updateAll([](Item& i) { i.clearRecord(); }); });
        QTest::newRow("replace") << F([](ItemTable& t) { t.replaceAll({sample()[1]}); });
        QTest::newRow("clear") << F([](ItemTable& t) { t.clear(); });
    }
    void everyKindOfChangeIsWritten() {
        QFETCH(std::function<void(ItemTable&)>, change);
        Kept k(folder());
        k.document.items().replaceAll(sample());
        k.document.setCurrentPath(u"/g.txt"_s);
        k.document.markWorkSettled(); // as after an open
        QVERIFY(!k.keeper.changePending());
        const int before = k.scheduled;

        change(k.document.items());
        QVERIFY(k.keeper.changePending());
        QCOMPARE(k.scheduled, before + 1);
        k.document.items().setText(0, Column::Note, u"later"_s); // before the timer: no second ask
        QCOMPARE(k.scheduled, before + 1);
        QVERIFY(!QFileInfo::exists(copy())); // nothing is written before the timer
        k.tick();

        const FoundRecoveryCopy found = findRecoveryCopy(folder());
        QCOMPARE(found.state, RecoveryCopyState::Found);
        QCOMPARE(found.items, k.document.items().items());
        QCOMPARE(found.groupPath, u"/g.txt"_s);
        QVERIFY(!k.keeper.changePending());
        // The next change asks again.
        k.document.items().append(Item::withEmptyRecord(u"x"_s, u"y"_s, {}, u"0"_s));
        QCOMPARE(k.scheduled, before + 2);
    }

    // Settling removes the copy and forgets what was pending; with nothing written there is
    // nothing to remove, and the copy of another run is not touched.
    void settlingRemovesTheCopy() {
        Kept k(folder());
        k.document.items().replaceAll(sample());
        k.tick();
        QVERIFY(QFileInfo::exists(copy()));
        k.document.items().remove(0);
        k.document.markWorkSettled();
        k.tick();
        QVERIFY(!QFileInfo::exists(copy()));
        QVERIFY(!k.keeper.changePending());

        QVERIFY(test::writeBytes(copy(), "another run's"));
        k.document.markWorkSettled();
        k.keeper.waitUntilIdle();
        QVERIFY(QFileInfo::exists(copy()));
        k.keeper.dropCopy(); // unless the user declined it
        k.keeper.waitUntilIdle();
        QVERIFY(!QFileInfo::exists(copy()));
    }

    // The copy names the group it belongs to: a new name while work is unsaved is written.
    void newPathWhileUnsavedIsWritten() {
        Kept k(folder());
        k.document.setCurrentPath(u"/a.txt"_s); // nothing unsaved: nothing to write
        QVERIFY(!k.keeper.changePending());
        k.document.items().replaceAll(sample());
        k.tick();
        k.document.setCurrentPath(u"/b.txt"_s);
        QVERIFY(k.keeper.changePending());
        k.tick();
        QCOMPARE(findRecoveryCopy(folder()).groupPath, u"/b.txt"_s);
    }

    // What is pending at a flush is on disk when it returns; the destructor finishes the rest.
    void flushAndDestructionFinishTheWork() {
        {
            Kept k(folder());
            k.document.items().replaceAll(sample());
            k.keeper.flush();
            QCOMPARE(findRecoveryCopy(folder()).items, sample());
            k.document.markWorkSettled();
        }
        QVERIFY(!QFileInfo::exists(copy()));
    }

    // A full or read-only folder: said once, and the keeper goes on trying.
    void failureIsSaidOnce_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("atOpen");
        QTest::newRow("full") << ENOSPC << false;
        QTest::newRow("read-only") << EROFS << true;
    }
    void failureIsSaidOnce() {
        QFETCH(int, error);
        QFETCH(bool, atOpen);
        Kept k(folder());
        QSignalSpy said(&k.keeper, &RecoveryKeeper::cannotKeepCopy);
        {
            FailingCalls failing(error, atOpen);
            for (int i = 0; i < 3; ++i) {
                k.document.items().replaceAll(sample());
                k.tick();
            }
        }
        QTRY_COMPARE(said.count(), 1);
        QCOMPARE(said.at(0).at(0).toString(), QString::fromLocal8Bit(std::strerror(error)));
        QVERIFY(!QFileInfo::exists(copy()));
        // Room again: the next change is kept, and nothing more is said.
        k.document.items().remove(0);
        k.tick();
        QCOMPARE(findRecoveryCopy(folder()).items.size(), size_t(1));
        QCoreApplication::processEvents();
        QCOMPARE(said.count(), 1);
    }

    // A folder the user may not write to, as a user other than root meets it.
    void readOnlyFolderOnDisk() {
        if (::geteuid() == 0)
            QSKIP("root writes to a read-only folder; the failing calls above stand in");
        QVERIFY(QDir().mkpath(folder()));
        ::chmod(QFile::encodeName(folder()).constData(), 0500);
        QVERIFY(!writeRecoveryCopy(folder(), "x").isEmpty());
        ::chmod(QFile::encodeName(folder()).constData(), 0700);
    }

    // A place where no folder can be made.
    void folderThatCannotBeMade() {
        QVERIFY(test::writeBytes(dir_->filePath(u"state"_s), "a file"));
        QCOMPARE(writeRecoveryCopy(folder(), "x"), QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    }
};

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
