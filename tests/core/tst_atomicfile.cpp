// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file's contents when the system fails any call of it, when the process is killed
// in the middle, and on a real file system that is full.

#include "storage/AtomicFile.h"
#include "storage/GroupFile.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// What the injected calls do at one chosen call of a replacement.
enum class Fault {
    None,
    Fail,         // the call fails with `error`
    ShortWrite,   // a write takes half its bytes; later writes fail with `error` (0: succeed)
    Interrupt,    // the call fails with EINTR once
    RemoveFolder, // the folder and all in it go away, then the call runs
    TakeName,     // another program makes the file `folder` names, then the call runs
    Kill,         // the process dies by SIGKILL before the call
};

struct Injection {
    Fault fault = Fault::None;
    int at = 0; // 1-based number of the call that meets the fault
    int error = 0;
    QString folder;
    int calls = 0;
    QStringList log; // the calls made, in order
    bool shortened = false;
};

Injection injection;

// The errno with which the injected calls refuse to make an unnamed file, as a file system
// without them does; 0 lets the system decide. Reset for each test.
int unnamedFileRefusal = 0;
// How long a named temporary file waits between its creation and its lock, to give another
// save's clean-up the moment to meet it. Reset for each test.
useconds_t pauseAfterCreating = 0;

// True when this call is to fail; errno is then set.
bool meet(const char* name) {
    injection.log.append(QString::fromLatin1(name));
    if (++injection.calls != injection.at)
        return false;
    switch (injection.fault) {
    case Fault::Fail:
        errno = injection.error;
        return true;
    case Fault::Interrupt:
        errno = EINTR;
        return true;
    case Fault::RemoveFolder:
        QDir(injection.folder).removeRecursively();
        return false;
    case Fault::TakeName:
        test::writeBytes(injection.folder, "another program's");
        return false;
    case Fault::Kill:
        ::raise(SIGKILL);
        return false;
    case Fault::None:
    case Fault::ShortWrite:
        return false;
    }
    return false;
}

const FileCalls& real() {
    return systemFileCalls();
}

const FileCalls Injected{
    [](const char* path, struct stat* st) { return meet("lstat") ? -1 : real().lstat(path, st); },
    [](const char* path, int flags, mode_t mode) {
        if (meet("open"))
            return -1;
        if (unnamedFileRefusal && (flags & O_TMPFILE) == O_TMPFILE) {
            errno = unnamedFileRefusal;
            return -1;
        }
        const int fd = real().open(path, flags, mode);
        if (fd >= 0 && (flags & O_CREAT) && pauseAfterCreating)
            ::usleep(pauseAfterCreating);
        return fd;
    },
    [](int fd, const void* data, size_t size) -> ssize_t {
        if (injection.fault == Fault::ShortWrite) {
            injection.log.append(u"write"_s);
            if (++injection.calls == injection.at) {
                injection.shortened = true;
                return real().write(fd, data, size / 2);
            }
            if (injection.shortened && injection.error) {
                errno = injection.error;
                return -1;
            }
            return real().write(fd, data, size);
        }
        return meet("write") ? -1 : real().write(fd, data, size);
    },
    [](int fd, uid_t owner, gid_t group) {
        return meet("fchown") ? -1 : real().fchown(fd, owner, group);
    },
    [](int fd, mode_t mode) { return meet("fchmod") ? -1 : real().fchmod(fd, mode); },
    [](int fd) { return meet("fdatasync") ? -1 : real().fdatasync(fd); },
    [](int fd) {
        // A failed close still closes (as Linux does), so no descriptor leaks.
        const bool fail = meet("close");
        const int saved = errno;
        const int r = real().close(fd);
        errno = saved;
        return fail ? -1 : r;
    },
    [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
        return meet("linkat") ? -1 : real().linkat(fromFolder, from, toFolder, to, flags);
    },
    [](const char* from, const char* to) { return meet("rename") ? -1 : real().rename(from, to); },
    [](int fd) { return meet("fsync") ? -1 : real().fsync(fd); },
    [](const char* path) { return meet("unlink") ? -1 : real().unlink(path); },
};

// The injected calls in place for one scope.
struct InjectedCalls {
    InjectedCalls(Fault fault, int at, int error = 0, const QString& folder = {}) {
        injection = Injection{};
        injection.fault = fault;
        injection.at = at;
        injection.error = error;
        injection.folder = folder;
        setFileCalls(&Injected);
    }
    ~InjectedCalls() { setFileCalls(nullptr); }
};

using test::readAll;
using test::writeBytes;

// Sorted by their bytes.
QStringList entries(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                               QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// More than one page, so that a short write leaves part of it unwritten.
QByteArray newBytes() {
    QByteArray bytes;
    for (int i = 0; bytes.size() < 20000; ++i)
        bytes += "new line " + QByteArray::number(i) + "\r\n";
    return bytes;
}

const QByteArray OldBytes("old contents\r\n");

QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The calls a replacement makes when nothing fails.
QStringList callsOfAPlainSave(const QString& target, const QByteArray& bytes) {
    InjectedCalls calls(Fault::None, 0);
    if (!writeAtomically(target, bytes).ok())
        qFatal("the plain save failed");
    return injection.log;
}

// The 1-based number of the call that gives the new file the target's name: the rename, or the
// link of an unnamed file to a name no file had.
int namingCall(const QStringList& plain) {
    return int(plain.contains(u"rename"_s) ? plain.indexOf(u"rename"_s)
                                           : plain.lastIndexOf(u"linkat"_s)) +
           1;
}

// The id of a process that has ended.
pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A row for a file system that makes unnamed files and one for a file system without them.
void addFileSystemRows() {
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("unnamed files") << true;
    QTest::newRow("without unnamed files") << false;
}

Item makeItem(const QString& q, const QString& a) {
    return Item{q, a, u"備考"_s, u"1"_s, u"3"_s, u"2"_s, u"66.7"_s, u"4.5"_s};
}

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void replacesOrCreates_data();
    void replacesOrCreates();
    void failingEachCallKeepsOldOrNew_data();
    void failingEachCallKeepsOldOrNew();
    void shortAndInterruptedWrites_data();
    void shortAndInterruptedWrites();
    void folderRemovedDuringTheSave();
    void newFileWhoseNameIsTakenMeanwhile();
    void interruptedAtEachCallStillSaves_data();
    void interruptedAtEachCallStillSaves();
    void fallsBackWhereUnnamedFilesAreMissing_data();
    void fallsBackWhereUnnamedFilesAreMissing();
    void killedAtEachCallLeavesNoTemporaryBehind_data();
    void killedAtEachCallLeavesNoTemporaryBehind();
    void clearsOnlyAbandonedTemporaries();
    void twoSaversInOneFolder_data();
    void twoSaversInOneFolder();
    void followsALinkInASharedFolderOnlyIfTrusted_data();
    void followsALinkInASharedFolderOnlyIfTrusted();
    void keepsOwnerAndMode();
    void refusesAFileTheUserMayNotWrite();
    void fileSizeLimitFailsTheSaveWithoutEndingTheProgram();
    void fullFileSystem();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestAtomicFile::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestAtomicFile::cleanup() {
    unnamedFileRefusal = 0;
    pauseAfterCreating = 0;
}

void TestAtomicFile::replacesOrCreates_data() {
    QTest::addColumn<bool>("existing");
    QTest::newRow("over an existing file") << true;
    QTest::newRow("a new file") << false;
}

void TestAtomicFile::replacesOrCreates() {
    QFETCH(bool, existing);
    const QString target = path(u"g.txt"_s);
    if (existing)
        QVERIFY(writeBytes(target, OldBytes));
    const mode_t mask = ::umask(022);
    const AtomicWriteResult r = writeAtomically(target, newBytes());
    ::umask(mask);
    QVERIFY(r.ok());
    QCOMPARE(readAll(target), newBytes());
    QCOMPARE(entries(dir_->path()), QStringList{u"g.txt"_s});
    if (!existing) // made as any new file is
        QCOMPARE(modeOf(target), mode_t(0644));
}

void TestAtomicFile::failingEachCallKeepsOldOrNew_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("unnamed"); // whether the file system makes unnamed files
    for (const auto& [error, name] : {std::pair{ENOSPC, "ENOSPC"},
                                      {EIO, "EIO"},
                                      {EDQUOT, "EDQUOT"},
                                      {EROFS, "EROFS"},
                                      {EACCES, "EACCES"}}) {
        for (const bool unnamed : {true, false}) {
            const char* fileSystem = unnamed ? "" : ", without unnamed files";
            QTest::addRow("%s over an existing file%s", name, fileSystem)
                << error << true << unnamed;
            QTest::addRow("%s making a new file%s", name, fileSystem) << error << false << unnamed;
        }
    }
}

// Each call of the save fails in turn (looking at the target too): the failure comes back with
// the system's reason, the target is the old file byte for byte (or still absent) until the new
// file took its name and the complete new one after it, and no temporary file stays.
void TestAtomicFile::failingEachCallKeepsOldOrNew() {
    QFETCH(int, error);
    QFETCH(bool, existing);
    QFETCH(bool, unnamed);
    unnamedFileRefusal = unnamed ? 0 : EOPNOTSUPP;
    const QString target = path(u"g.txt"_s);
    const QByteArray bytes = newBytes();
    const auto prepare = [&] {
        QFile::remove(target);
        return !existing || writeBytes(target, OldBytes);
    };
    QVERIFY(prepare());
    const QStringList plain = callsOfAPlainSave(target, bytes);
    if (unnamed && !plain.contains(u"linkat"_s))
        QSKIP("the file system of the test folder makes no unnamed files");
    // An unnamed new file takes a free name by its link alone.
    QVERIFY2(plain.startsWith(u"lstat"_s) && plain.contains(u"fdatasync"_s) &&
                 plain.contains(u"rename"_s) == (existing || !unnamed) &&
                 plain.contains(u"fsync"_s) && plain.contains(u"fchmod"_s) == existing,
             qPrintable(plain.join(u' ')));
    const int renameAt = namingCall(plain);

    for (int at = 1; at <= plain.size(); ++at) {
        const QString call = plain[at - 1];
        if (call == u"fchown"_s)
            continue; // giving the file away is attempted, never required
        QVERIFY(prepare());
        AtomicWriteResult r;
        {
            InjectedCalls calls(Fault::Fail, at, error);
            r = writeAtomically(target, bytes);
        }
        const QByteArray context = call.toLatin1() + " (call " + QByteArray::number(at) + ")";
        QVERIFY2(!r.ok(), context);
        QCOMPARE(r.systemError, error);
        QCOMPARE(r.systemReason(), reasonOf(error));
        // Once the new file has its name, only the folder's sync can fail, and it says so.
        QCOMPARE(r.error,
                 at > renameAt ? AtomicWriteError::NotConfirmed : AtomicWriteError::System);
        if (at > renameAt)
            QVERIFY2(readAll(target) == bytes, context);
        else if (existing)
            QVERIFY2(readAll(target) == OldBytes, context);
        else
            QVERIFY2(!QFile::exists(target), context);
        const QStringList left = entries(dir_->path());
        QVERIFY2(left == (QFile::exists(target) ? QStringList{u"g.txt"_s} : QStringList()),
                 context + ": " + left.join(u' ').toUtf8());
    }
}

void TestAtomicFile::shortAndInterruptedWrites_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("thenError"); // what the writes after a short one meet
    QTest::addColumn<bool>("ok");
    QTest::newRow("short write, the rest follows") << int(Fault::ShortWrite) << 0 << true;
    QTest::newRow("short write, then the disk is full")
        << int(Fault::ShortWrite) << ENOSPC << false;
    QTest::newRow("short write, then over quota") << int(Fault::ShortWrite) << EDQUOT << false;
    QTest::newRow("interrupted write") << int(Fault::Interrupt) << 0 << true;
}

void TestAtomicFile::shortAndInterruptedWrites() {
    QFETCH(int, fault);
    QFETCH(int, thenError);
    QFETCH(bool, ok);
    const QString target = path(u"g.txt"_s);
    const QByteArray bytes = newBytes();
    QVERIFY(writeBytes(target, OldBytes));
    const int writeAt = int(callsOfAPlainSave(target, bytes).indexOf(u"write"_s)) + 1;
    QVERIFY(writeBytes(target, OldBytes));

    AtomicWriteResult r;
    {
        InjectedCalls calls(Fault(fault), writeAt, thenError);
        r = writeAtomically(target, bytes);
    }
    QCOMPARE(r.ok(), ok);
    QCOMPARE(readAll(target), ok ? bytes : OldBytes);
    if (!ok)
        QCOMPARE(r.systemReason(), reasonOf(thenError));
    QCOMPARE(entries(dir_->path()), QStringList{u"g.txt"_s});
}

void TestAtomicFile::interruptedAtEachCallStillSaves_data() {
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("over an existing file") << true << true;
    QTest::newRow("a new file") << false << true;
    QTest::newRow("over an existing file, without unnamed files") << true << false;
    QTest::newRow("a new file, without unnamed files") << false << false;
}

// A signal interrupts each call in turn: the call is made again, as the writes are, and the save
// succeeds with the old file's mode and nothing left beside it.
void TestAtomicFile::interruptedAtEachCallStillSaves() {
    QFETCH(bool, existing);
    QFETCH(bool, unnamed);
    unnamedFileRefusal = unnamed ? 0 : EOPNOTSUPP;
    const QString target = path(u"g.txt"_s);
    const QByteArray bytes = newBytes();
    const auto prepare = [&] {
        QFile::remove(target);
        return !existing || (writeBytes(target, OldBytes) &&
                             ::chmod(QFile::encodeName(target).constData(), 0640) == 0);
    };
    QVERIFY(prepare());
    const QStringList plain = callsOfAPlainSave(target, bytes);
    for (int at = 1; at <= plain.size(); ++at) {
        QVERIFY(prepare());
        AtomicWriteResult r;
        {
            InjectedCalls calls(Fault::Interrupt, at);
            r = writeAtomically(target, bytes);
        }
        const QByteArray context = plain[at - 1].toLatin1() + " (call " + QByteArray::number(at) +
                                   "): " + r.systemReason().toUtf8();
        QVERIFY2(r.ok(), context);
        QVERIFY2(readAll(target) == bytes, context);
        if (existing)
            QCOMPARE(modeOf(target), mode_t(0640));
        QVERIFY2(entries(dir_->path()) == QStringList{u"g.txt"_s}, context);
    }
}

void TestAtomicFile::fallsBackWhereUnnamedFilesAreMissing_data() {
    QTest::addColumn<int>("refusal");
    QTest::newRow("file system without them") << EOPNOTSUPP;
    QTest::newRow("kernel without them, taken for a folder") << EISDIR;
    QTest::newRow("kernel without them, flags refused") << EINVAL;
}

// Where no unnamed file can be made, the save goes through a named temporary file as before.
void TestAtomicFile::fallsBackWhereUnnamedFilesAreMissing() {
    QFETCH(int, refusal);
    unnamedFileRefusal = refusal;
    const QString target = path(u"g.txt"_s);
    QVERIFY(writeBytes(target, OldBytes));
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const QStringList plain = callsOfAPlainSave(target, newBytes());
    QVERIFY2(!plain.contains(u"linkat"_s) && plain.count(u"open"_s) == 3,
             qPrintable(plain.join(u' '))); // the refused one, the named file, the folder
    QCOMPARE(readAll(target), newBytes());
    QCOMPARE(modeOf(target), mode_t(0640));
    QCOMPARE(entries(dir_->path()), QStringList{u"g.txt"_s});
}

// The folder disappears at each call in turn: the save fails with a reason (or, once the new
// file was in place, may succeed) and never brings the folder back.
void TestAtomicFile::folderRemovedDuringTheSave() {
    const QString folder = path(u"folder"_s);
    const QString target = folder + u"/g.txt"_s;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeBytes(target, OldBytes));
    const QStringList plain = callsOfAPlainSave(target, newBytes());
    const int renameAt = namingCall(plain);
    for (int at = 1; at <= plain.size(); ++at) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes(target, OldBytes));
        AtomicWriteResult r;
        {
            InjectedCalls calls(Fault::RemoveFolder, at, 0, folder);
            r = writeAtomically(target, newBytes());
        }
        if (at <= renameAt) {
            QVERIFY2(!r.ok(), qPrintable(plain[at - 1]));
            QVERIFY(r.systemError != 0);
            QVERIFY(!r.systemReason().isEmpty());
        }
        QVERIFY(!QFileInfo::exists(folder));
    }
}

void TestAtomicFile::killedAtEachCallLeavesNoTemporaryBehind_data() {
    addFileSystemRows();
}

// A file takes the new file's name after the save found none: the save still puts the new file
// there, as a rename would, and leaves nothing beside it.
void TestAtomicFile::newFileWhoseNameIsTakenMeanwhile() {
    const QString target = path(u"g.txt"_s);
    const QStringList plain = callsOfAPlainSave(target, newBytes());
    if (!plain.contains(u"linkat"_s))
        QSKIP("the file system of the test folder makes no unnamed files");
    QVERIFY(QFile::remove(target));
    AtomicWriteResult r;
    {
        InjectedCalls calls(Fault::TakeName, namingCall(plain), 0, target);
        r = writeAtomically(target, newBytes());
    }
    QVERIFY(r.ok());
    QCOMPARE(readAll(target), newBytes());
    QCOMPARE(entries(dir_->path()), QStringList{u"g.txt"_s});
}

// A kill at any call leaves the old file or the complete new one. An unnamed new file leaves
// nothing, except when the kill comes between its naming and the rename; whatever temporary file
// the dead save left, the next save into the folder removes.
void TestAtomicFile::killedAtEachCallLeavesNoTemporaryBehind() {
    QFETCH(bool, unnamed);
    unnamedFileRefusal = unnamed ? 0 : EOPNOTSUPP;
    const QString target = path(u"g.txt"_s);
    const QByteArray bytes = newBytes();
    QVERIFY(writeBytes(target, OldBytes));
    const QStringList plain = callsOfAPlainSave(target, bytes);
    if (unnamed && !plain.contains(u"linkat"_s))
        QSKIP("the file system of the test folder makes no unnamed files");
    const int renameAt = namingCall(plain);
    bool someLeftBehind = false;
    for (int at = 1; at <= plain.size(); ++at) {
        QVERIFY(writeBytes(target, OldBytes));
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            InjectedCalls calls(Fault::Kill, at);
            writeAtomically(target, bytes);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QCOMPARE(readAll(target), at <= renameAt ? OldBytes : bytes);
        const bool leftBehind = entries(dir_->path()).size() > 1;
        QVERIFY2(!unnamed || !leftBehind || plain[at - 1] == u"rename"_s,
                 qPrintable(plain[at - 1]));
        someLeftBehind = someLeftBehind || leftBehind;

        QVERIFY(writeAtomically(path(u"other.txt"_s), "x").ok());
        QCOMPARE(entries(dir_->path()), (QStringList{u"g.txt"_s, u"other.txt"_s}));
        QFile::remove(path(u"other.txt"_s));
    }
    QVERIFY2(someLeftBehind, "no kill came while a temporary file existed");
}

// Only our own temporary files that are provably abandoned go: unlocked (a save in progress
// holds its file locked) and either of a process that has ended or older than this program. A
// young unlocked file of a living process may be a save between its file's creation and its
// lock. Other names, links and folders are not ours.
void TestAtomicFile::clearsOnlyAbandonedTemporaries() {
    const QString prefix = QString::fromLatin1(TemporaryFilePrefix);
    const QString gone = QString::number(goneProcess());
    const QString alive = QString::number(::getpid());
    QVERIFY(writeBytes(path(prefix + gone + u"-1"_s), "abandoned"));
    QVERIFY(writeBytes(path(prefix + gone + u"-2"_s), "in progress"));
    QVERIFY(writeBytes(path(prefix + alive + u"-3"_s), "just made"));
    QVERIFY(writeBytes(path(prefix + alive + u"-4"_s), "made before this program"));
    QVERIFY(writeBytes(path(prefix + u"x-5"_s), "of no known process"));
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path(prefix + alive + u"-4"_s)).constData(),
                         anHourAgo, 0),
             0);
    QVERIFY(writeBytes(path(u".tavrik-other"_s), "not ours"));
    QVERIFY(writeBytes(path(u"kept.txt"_s), "kept"));
    QVERIFY(QFile::link(path(u"kept.txt"_s), path(prefix + u"link"_s)));
    QVERIFY(QDir().mkdir(path(prefix + u"folder"_s)));
    const int held =
        ::open(QFile::encodeName(path(prefix + gone + u"-2"_s)).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);

    QVERIFY(writeAtomically(path(u"g.txt"_s), "new").ok());
    ::close(held);
    QStringList kept{u".tavrik-other"_s,
                     prefix + gone + u"-2"_s,
                     prefix + alive + u"-3"_s,
                     prefix + u"folder"_s,
                     prefix + u"link"_s,
                     prefix + u"x-5"_s,
                     u"g.txt"_s,
                     u"kept.txt"_s};
    kept.sort();
    QCOMPARE(entries(dir_->path()), kept);
    QCOMPARE(readAll(path(u"kept.txt"_s)), QByteArray("kept"));
}

void TestAtomicFile::twoSaversInOneFolder_data() {
    addFileSystemRows();
}

// Two processes save into one folder again and again, each to its own file: neither's clean-up
// takes the other's new file, however long it waits for its lock, and no save fails.
void TestAtomicFile::twoSaversInOneFolder() {
    QFETCH(bool, unnamed);
    unnamedFileRefusal = unnamed ? 0 : EOPNOTSUPP;
    pauseAfterCreating = 300;
    const QByteArray bytes = newBytes();
    pid_t savers[2];
    for (int k = 0; k < 2; ++k) {
        savers[k] = ::fork();
        QVERIFY(savers[k] >= 0);
        if (savers[k] == 0) {
            const QString target = path(u"g%1.txt"_s.arg(k));
            int failed = 0;
            for (int i = 0; i < 200; ++i) {
                InjectedCalls calls(Fault::None, 0);
                failed += writeAtomically(target, bytes).ok() ? 0 : 1;
            }
            ::_exit(std::min(failed, 100));
        }
    }
    for (const pid_t saver : savers) {
        int status = 0;
        QCOMPARE(::waitpid(saver, &status, 0), saver);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0); // the number of failed saves
    }
    QCOMPARE(entries(dir_->path()), (QStringList{u"g0.txt"_s, u"g1.txt"_s}));
    QCOMPARE(readAll(path(u"g0.txt"_s)), bytes);
    QCOMPARE(readAll(path(u"g1.txt"_s)), bytes);
}

void TestAtomicFile::followsALinkInASharedFolderOnlyIfTrusted_data() {
    QTest::addColumn<bool>("sticky");
    QTest::addColumn<QString>("linkOwner"); // "other", "user" or "folder owner"
    QTest::addColumn<bool>("follows");
    QTest::newRow("another user's link in a shared folder") << true << u"other"_s << false;
    QTest::newRow("the user's own link in a shared folder") << true << u"user"_s << true;
    QTest::newRow("the folder owner's link in a shared folder")
        << true << u"folder owner"_s << true;
    QTest::newRow("another user's link in a folder without the sticky bit")
        << false << u"other"_s << true;
}

// In a folder that all may write to but only owners delete from (such as /tmp), anyone may plant
// a link where the group was: followed only when the user or the folder's owner made it, so no
// save overwrites a file the link's maker chose.
void TestAtomicFile::followsALinkInASharedFolderOnlyIfTrusted() {
    QFETCH(bool, sticky);
    QFETCH(QString, linkOwner);
    QFETCH(bool, follows);
    if (::geteuid() != 0)
        QSKIP("giving the link another owner needs root");
    const QString shared = path(u"shared"_s);
    QVERIFY(QDir().mkdir(shared));
    const QByteArray sharedName = QFile::encodeName(shared);
    QCOMPARE(::chmod(sharedName.constData(), sticky ? 01777 : 0777), 0);
    const uid_t folderOwner = 4242;
    const uid_t other = 4343;
    QCOMPARE(::chown(sharedName.constData(), folderOwner, folderOwner), 0);
    const QString victim = path(u"victim.txt"_s);
    QVERIFY(writeBytes(victim, OldBytes));
    const QString link = shared + u"/g.txt"_s;
    QVERIFY(QFile::link(victim, link));
    const uid_t owner = linkOwner == u"other"_s  ? other
                        : linkOwner == u"user"_s ? ::geteuid()
                                                 : folderOwner;
    QCOMPARE(::lchown(QFile::encodeName(link).constData(), owner, owner), 0);

    const AtomicWriteResult r = writeAtomically(link, newBytes());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(entries(shared), QStringList{u"g.txt"_s});
    if (follows) {
        QVERIFY(r.ok());
        QCOMPARE(readAll(victim), newBytes());
        return;
    }
    QCOMPARE(r.error, AtomicWriteError::ForeignLink);
    QCOMPARE(readAll(victim), OldBytes);
    // The group's save says why.
    ItemTable table;
    table.append(makeItem(u"q"_s, u"a"_s));
    const GroupWriteOutcome o = writeGroupFile(table, link);
    QCOMPARE(o.status, GroupWriteStatus::IoError);
    QCOMPARE(o.fault, AtomicWriteError::ForeignLink);
    QCOMPARE(readAll(victim), OldBytes);
}

// The new file has the old one's mode exactly, whatever the umask, and (where the saver may
// give files away) its owner and group.
void TestAtomicFile::keepsOwnerAndMode() {
    const QString target = path(u"g.txt"_s);
    QVERIFY(writeBytes(target, OldBytes));
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0664), 0);
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &before), 0);

    const mode_t mask = ::umask(077);
    const AtomicWriteResult r = writeAtomically(target, newBytes());
    ::umask(mask);
    QVERIFY(r.ok());
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &after), 0);
    QCOMPARE(after.st_mode & 07777, mode_t(0664));
    QVERIFY(after.st_ino != before.st_ino); // replaced, not written in place
    if (root) {
        QCOMPARE(after.st_uid, uid_t(65534));
        QCOMPARE(after.st_gid, gid_t(65534));
    }
}

void TestAtomicFile::refusesAFileTheUserMayNotWrite() {
    if (::geteuid() == 0)
        QSKIP("root may write any file, so no file is read-only to this test");
    const QString target = path(u"g.txt"_s);
    QVERIFY(writeBytes(target, OldBytes));
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner));
    const AtomicWriteResult r = writeAtomically(target, newBytes());
    QCOMPARE(r.systemError, EACCES);
    QCOMPARE(readAll(target), OldBytes);
    QCOMPARE(entries(dir_->path()), QStringList{u"g.txt"_s});
}

// The default action of SIGXFSZ would end the program and lose the group in memory.
void TestAtomicFile::fileSizeLimitFailsTheSaveWithoutEndingTheProgram() {
    const QString target = path(u"g.txt"_s);
    QVERIFY(writeBytes(target, OldBytes));
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const AtomicWriteResult r = writeAtomically(target, newBytes());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    QCOMPARE(r.systemError, EFBIG);
    QCOMPARE(readAll(target), OldBytes);
    struct sigaction now {};
    QCOMPARE(::sigaction(SIGXFSZ, nullptr, &now), 0);
    QVERIFY(now.sa_handler == SIG_DFL); // put back after the save
}

// A real file system with no room left: a small group (one the system buffers whole) and a
// large one are both refused with the system's reason, and the old file stays.
void TestAtomicFile::fullFileSystem() {
    const QString mountPoint = path(u"full"_s);
    QVERIFY(QDir().mkdir(mountPoint));
    const QByteArray point = QFile::encodeName(mountPoint);
    if (::mount("tavrik-test", point.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=64k,mode=0700") != 0)
        QSKIP(qPrintable(u"a tmpfs cannot be mounted here (%1); run the tests as root for the "
                         u"full file system case"_s.arg(reasonOf(errno))));
    struct Unmount {
        QByteArray point;
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount{point};

    ItemTable table;
    for (int i = 0; i < 7; ++i)
        table.append(makeItem(u"問題"_s + QString::number(i), u"解答"_s));
    const QString target = mountPoint + u"/g.txt"_s;
    QCOMPARE(writeGroupFile(table, target).status, GroupWriteStatus::Written);
    const QByteArray old = readAll(target);
    QVERIFY(old.size() < 4096);

    // Fill every block that is left.
    {
        QFile filler(mountPoint + u"/filler"_s);
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
    }

    ItemTable small;
    for (int i = 0; i < 7; ++i)
        small.append(makeItem(u"新しい問題"_s + QString::number(i), u"解答"_s));
    ItemTable large;
    for (int i = 0; i < 3000; ++i)
        large.append(makeItem(u"新しい問題"_s + QString::number(i), u"解答"_s));
    for (const ItemTable* t : {&small, &large}) {
        const GroupWriteOutcome o = writeGroupFile(*t, target);
        QCOMPARE(o.status, GroupWriteStatus::IoError);
        QCOMPARE(o.reason, reasonOf(ENOSPC));
        QCOMPARE(readAll(target), old);
        QCOMPARE(entries(mountPoint), (QStringList{u"filler"_s, u"g.txt"_s}));
    }

    QVERIFY(QFile::remove(mountPoint + u"/filler"_s));
    QCOMPARE(writeGroupFile(small, target).status, GroupWriteStatus::Written);
    QVERIFY(readAll(target) != old);
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
