// SPDX-License-Identifier: GPL-3.0-or-later
// The program's frame around the main window: one instance at a time, and SIGTERM
// turned into an event. Locks are held by child copies of this executable
// ("--hold-lock NAME"), so that a crash can be a real one.
#include "model/GroupDocument.h"
#include "model/Options.h"
#include "storage/GroupFile.h"
#include "storage/RecoveryCopy.h"
#include "storage/SettingsStore.h"
#include "support/Fakes.h"
#include "support/MainWindowFixture.h"
#include "support/ModalWatchdog.h"
#include "ui/Form1.h"
#include "ui/Services.h"
#include "ui/SingleInstance.h"
#include "ui/TerminationWatcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tavrik;

Q_DECLARE_METATYPE(tavrik::HolderLookup)

namespace {

// Child mode: takes the lock named NAME ("-": the default name), with the stand-in lock in
// FOLDER when one is given, says "held", "refused" or "failed", and keeps the lock until its
// standard input closes.
int holdLock(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QByteArray name(argv[2]);
    SingleInstance instance(name == "-" ? SingleInstance::defaultName() : name,
                            argc > 3 ? QByteArray(argv[3]) : QByteArray());
    switch (instance.tryAcquire()) {
    case InstanceLock::Held:
        break;
    case InstanceLock::HeldElsewhere:
        std::cout << "refused" << std::endl;
        return 3;
    case InstanceLock::Failed:
        std::cout << "failed" << std::endl;
        return 4;
    }
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

class LockHolder {
public:
    explicit LockHolder(const QByteArray& name,
                        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                        const char* mode = "--hold-lock", const QString& standInFolder = {}) {
        process_.setProgram(QCoreApplication::applicationFilePath());
        QStringList arguments{QString::fromLatin1(mode), QString::fromLatin1(name)};
        if (!standInFolder.isEmpty())
            arguments.append(standInFolder);
        process_.setArguments(arguments);
        process_.setProcessEnvironment(env);
        process_.start();
    }
    ~LockHolder() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // "held", "refused" or "failed" (empty if the child said nothing).
    QString answer() {
        while (!process_.canReadLine() && process_.state() != QProcess::NotRunning)
            process_.waitForReadyRead(5000);
        return QString::fromLatin1(process_.readLine()).trimmed();
    }
    void release() {
        process_.closeWriteChannel();
        process_.waitForFinished();
    }
    void crash() {
        process_.kill(); // SIGKILL: nothing cleans up
        process_.waitForFinished();
    }
    pid_t pid() const { return pid_t(process_.processId()); }

private:
    QProcess process_;
};

// Whether a process in this network namespace holds the abstract socket `name`.
bool nameInUse(const QByteArray& name) {
    QFile table(u"/proc/net/unix"_s);
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray entry = " @" + name + '\n';
    return table.readAll().contains(entry);
}

// The tests that start with the default name share it with every Tavrik of this user on the
// machine; ctest runs them in a network namespace of their own, where none runs.
#define SKIP_IF_DEFAULT_LOCK_IS_TAKEN()                                                            \
    do {                                                                                           \
        if (nameInUse(SingleInstance::defaultName()))                                              \
            QSKIP("a Tavrik of this user runs on this machine; run this test through ctest, "      \
                  "which gives it a network namespace of its own");                                \
    } while (false)

const QString CannotTell = u"起動に失敗しました。Tavrikが既に起動しているかを確かめられません。"_s;
const QString AlreadyRunning = u"起動に失敗しました。Tavrikは既に起動しています。"_s;

sockaddr_un abstractAddress(const QByteArray& name, socklen_t& length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
    return address;
}

// A connection to the abstract socket `name` (not accepted yet), or -1 once none is taken.
int knockAt(const QByteArray& name) {
    socklen_t length = 0;
    const sockaddr_un address = abstractAddress(name, length);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Holds the abstract name `name` as another user (nobody), as anyone on the machine can:
// listening, or only bound. Only root can become that user.
class ForeignHolder {
public:
    ForeignHolder(const QByteArray& name, bool listening) {
        if (::geteuid() != 0)
            return;
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            // Plain calls: no Qt object in a forked copy of the test.
            socklen_t length = 0;
            const sockaddr_un address = abstractAddress(name, length);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool bound =
                fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                (!listening || ::listen(fd, 8) == 0);
            const char answer = bound ? 'y' : 'n';
            if (::write(ready[1], &answer, 1) != 1)
                ::_exit(3);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 0;
        holds_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~ForeignHolder() { leave(); }
    ForeignHolder(const ForeignHolder&) = delete;
    ForeignHolder& operator=(const ForeignHolder&) = delete;
    bool holds() const { return holds_; }
    void leave() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool holds_ = false;
};

// Child mode: takes the lock named NAME the way the program does, before its application
// object exists; then makes one, answers "held" once the lock is asked again, and runs an event
// loop until its standard input closes.
int holdLockEarly(int argc, char** argv) {
    SingleInstance instance{QByteArray(argv[2])};
    if (instance.tryAcquire() != InstanceLock::Held)
        return 3;
    QCoreApplication app(argc, argv);
    if (instance.tryAcquire() != InstanceLock::Held)
        return 4;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    std::cout << "held" << std::endl;
    return app.exec();
}

using WiredWindow = test::RealBoxesWindow;

// The program itself, on the offscreen platform, with a home of its own below `root`.
struct RealProgram {
    explicit RealProgram(const QString& root)
        : program(QCoreApplication::applicationDirPath() + u"/../tavrik"_s),
          home(root + u"/home"_s), runtime(root + u"/run"_s) {}
    // False when the program or its folders are not there to be had.
    bool prepare() {
        if (!QFileInfo(program).isExecutable() || !QDir().mkpath(home + u"/.config"_s) ||
            !QDir().mkpath(runtime))
            return false;
        return QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    }
    bool start() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home);
        env.insert(u"XDG_CONFIG_HOME"_s, home + u"/.config"_s);
        env.remove(u"XDG_STATE_HOME"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, {});
        return process.waitForStarted();
    }
    QString program;
    QString home;
    QString runtime;
    QProcess process;
};

// Child mode: the main window as the program wires it, keeping its recovery copy in FOLDER,
// on the group GROUP. It changes the group once and says "written" when the copy holds the
// change; each line on its standard input changes it again at once ("changed"). SIGTERM is
// the system's close, as in the program.
int recoveryChild(int argc, char** argv) {
    holdTerminationSignal();
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + u"/settings"_s);
    WiredWindow wired;
    GroupDocument& document = wired.document;
    Form1& window = wired.window;
    TerminationWatcher termination;
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, &window,
                     [&window] { window.closeForSystem(); });
    window.keepRecoveryCopies(folder);
    window.startUp(QString::fromLocal8Bit(argv[3]));
    window.show();
    document.items().setText(0, Column::Note, u"first"_s);

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const FoundRecoveryCopy found = findRecoveryCopy(folder);
        if (!found.items.empty() && found.items.front().note == u"first") {
            poll.stop();
            std::cout << "written" << std::endl;
        }
    });
    poll.start(20);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    int changes = 0;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            return;
        }
        document.items().setText(1, Column::Note, u"change %1"_s.arg(++changes));
        std::cout << "changed" << std::endl;
    });
    return app.exec();
}

} // namespace

class AppTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // A name of this test run's own, away from the real one.
    QByteArray lockName() const {
        return "tavrik-test-" + QByteArray::number(QCoreApplication::applicationPid());
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    void heldLockRefusesASecondStart() {
        LockHolder first(lockName());
        QCOMPARE(first.answer(), u"held"_s);

        SingleInstance second(lockName());
        QCOMPARE(second.tryAcquire(), InstanceLock::HeldElsewhere);
        test::FakePrompter prompter;
        prompter.answer(PromptAnswer::Ok);
        QVERIFY(!second.acquireOrRefuse(prompter));
        QCOMPARE(prompter.asked.size(), size_t(1));
        QCOMPARE(prompter.asked[0],
                 (Prompt{u"起動に失敗しました。Tavrikは既に起動しています。"_s,
                         PromptIcon::Critical, PromptButtons::Ok, PromptAnswer::Ok}));

        // Once the first ends normally, the next start goes ahead quietly.
        first.release();
        test::FakePrompter quiet;
        QVERIFY(second.acquireOrRefuse(quiet));
        QVERIFY(quiet.asked.empty());
        QVERIFY(second.held());
    }

    void lockOfACrashedInstanceIsTakenOver() {
        {
            LockHolder crashed(lockName());
            QCOMPARE(crashed.answer(), u"held"_s);
            crashed.crash();
        }
        SingleInstance next(lockName());
        QCOMPARE(next.tryAcquire(), InstanceLock::Held);
        LockHolder later(lockName());
        QCOMPARE(later.answer(), u"refused"_s);
    }

    void simultaneousStartsLeaveOne() {
        std::vector<std::unique_ptr<LockHolder>> starts;
        for (int i = 0; i < 6; ++i)
            starts.push_back(std::make_unique<LockHolder>(lockName()));
        QStringList answers;
        for (auto& s : starts)
            answers.append(s->answer());
        QCOMPARE(answers.count(u"held"_s), 1);
        QCOMPARE(answers.count(u"refused"_s), 5);
    }

    // The holder takes the knocks of refused starts that cannot read the socket table off its
    // queue, so that however many starts were refused, the next one still learns who holds
    // the lock.
    void manyRefusedStartsStillMeetTheHolder() {
        SingleInstance first(lockName());
        QCOMPARE(first.tryAcquire(), InstanceLock::Held);
        for (int i = 0; i < 200; ++i) {
            SingleInstance again(lockName(), {}, HolderLookup::KnockOnly);
            QCOMPARE(again.tryAcquire(), InstanceLock::HeldElsewhere);
            if (i % 50 == 0)
                QCoreApplication::processEvents();
        }
    }

    // The program takes the lock before its application object exists, so the knocks are
    // watched only from its second call on: they must still be taken off the queue.
    void lockTakenBeforeTheApplicationStillTakesTheKnocks() {
        LockHolder holder(lockName(), QProcessEnvironment::systemEnvironment(),
                          "--hold-lock-early");
        QCOMPARE(holder.answer(), u"held"_s);
        // Far more than the queue holds (64), in bursts well within it, with pauses long
        // enough for a busy machine's holder to take each burst off.
        for (int i = 0; i < 200; ++i) {
            SingleInstance again(lockName(), {}, HolderLookup::KnockOnly);
            QCOMPARE(again.tryAcquire(), InstanceLock::HeldElsewhere);
            if (i % 40 == 39)
                QTest::qWait(300);
        }
    }

    void twoStartsOfOneUserMeetWhateverTheirEnvironment_data() {
        QTest::addColumn<QStringList>("first"); // NAME=value, or NAME alone to remove it
        QTest::addColumn<QStringList>("second");
        QTest::newRow("runtime directory unset, then set")
            << QStringList{u"XDG_RUNTIME_DIR"_s} << QStringList{u"XDG_RUNTIME_DIR=<dir>/run"_s};
        QTest::newRow("two runtime directories") << QStringList{u"XDG_RUNTIME_DIR=<dir>/a"_s}
                                                 << QStringList{u"XDG_RUNTIME_DIR=<dir>/b"_s};
        QTest::newRow("other home and temporary directory")
            << QStringList{u"TMPDIR"_s, u"HOME=<dir>"_s}
            << QStringList{u"TMPDIR=<dir>/tmp"_s, u"HOME=<dir>/other"_s};
    }
    void twoStartsOfOneUserMeetWhateverTheirEnvironment() {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        SKIP_IF_DEFAULT_LOCK_IS_TAKEN();
        const auto environment = [this](const QStringList& changes) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (QString change : changes) {
                change.replace(u"<dir>"_s, dir_->path());
                const qsizetype eq = change.indexOf(u'=');
                if (eq < 0)
                    env.remove(change);
                else
                    env.insert(change.first(eq), change.sliced(eq + 1));
            }
            return env;
        };
        LockHolder one("-", environment(first));
        QCOMPARE(one.answer(), u"held"_s);
        LockHolder two("-", environment(second));
        QCOMPARE(two.answer(), u"refused"_s);
    }

    // No descriptor left to make the lock with: the box says the check could not be made and
    // why, and does not claim that another instance runs.
    void lockThatCannotBeMadeIsNotBlamedOnAnotherInstance() {
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        const int lowestFree = ::dup(0);
        QVERIFY(lowestFree >= 0);
        ::close(lowestFree);
        rlimit none = saved;
        none.rlim_cur = rlim_t(lowestFree);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &none), 0);
        SingleInstance instance(lockName());
        test::FakePrompter prompter;
        prompter.answer(PromptAnswer::Ok);
        const bool acquired = instance.acquireOrRefuse(prompter);
        ::setrlimit(RLIMIT_NOFILE, &saved);

        QVERIFY(!acquired);
        QCOMPARE(instance.tryAcquire(), InstanceLock::Held); // once it can be made, it is
        const QString reason = QString::fromLocal8Bit(std::strerror(EMFILE));
        QCOMPARE(prompter.asked,
                 (std::vector<Prompt>{{CannotTell + u"\r\n"_s + reason, PromptIcon::Critical,
                                       PromptButtons::Ok, PromptAnswer::Ok}}));
    }

    // A holder that is stopped takes no knocks, and its queue fills: every start still learns
    // that Tavrik runs.
    void stoppedHolderStillRefusesEveryStart() {
        LockHolder holder(lockName());
        QCOMPARE(holder.answer(), u"held"_s);
        QCOMPARE(::kill(holder.pid(), SIGSTOP), 0);
        struct Resume {
            pid_t pid;
            ~Resume() { ::kill(pid, SIGCONT); }
        } resume{holder.pid()};
        // Fill its queue as the knocks of many earlier starts would.
        std::vector<int> knocks;
        for (int i = 0; i < 200; ++i) {
            const int fd = knockAt(lockName());
            if (fd < 0)
                break;
            knocks.push_back(fd);
        }
        QVERIFY(knocks.size() < 200);
        for (int i = 0; i < 3; ++i) {
            SingleInstance again(lockName());
            test::FakePrompter prompter;
            prompter.answer(PromptAnswer::Ok);
            QVERIFY(!again.acquireOrRefuse(prompter));
            QCOMPARE(prompter.asked, (std::vector<Prompt>{{AlreadyRunning, PromptIcon::Critical,
                                                           PromptButtons::Ok, PromptAnswer::Ok}}));
        }
        for (int fd : knocks)
            ::close(fd);
    }

    // Another user who takes this user's name first neither stops this user's start nor lets
    // a second start through, and leaving the name to this user later does not either.
    void nameTakenByAnotherUserLeavesTheStartToAStandIn_data() {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<HolderLookup>("lookup");
        QTest::newRow("listening") << true << HolderLookup::SocketTable;
        QTest::newRow("bound, not listening") << false << HolderLookup::SocketTable;
        QTest::newRow("listening, asked by a knock") << true << HolderLookup::KnockOnly;
    }
    void nameTakenByAnotherUserLeavesTheStartToAStandIn() {
        QFETCH(bool, listening);
        QFETCH(HolderLookup, lookup);
        const QByteArray name = lockName();
        const QString folder = dir_->filePath(u"state/tavrik"_s);
        ForeignHolder squatter(name, listening);
        if (!squatter.holds())
            QSKIP("only root can hold a name as another user");

        auto mine = std::make_unique<SingleInstance>(name, QFile::encodeName(folder), lookup);
        test::FakePrompter quiet;
        QVERIFY(mine->acquireOrRefuse(quiet));
        QVERIFY(quiet.asked.empty());
        QVERIFY(mine->heldByStandIn());
        struct stat made {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &made), 0);
        QCOMPARE(made.st_mode & 0777, mode_t(0700));

        LockHolder second(name, QProcessEnvironment::systemEnvironment(), "--hold-lock", folder);
        QCOMPARE(second.answer(), u"refused"_s);

        squatter.leave();
        SingleInstance third(name, QFile::encodeName(folder));
        test::FakePrompter prompter;
        prompter.answer(PromptAnswer::Ok);
        QVERIFY(!third.acquireOrRefuse(prompter));
        QCOMPARE(prompter.asked, (std::vector<Prompt>{{AlreadyRunning, PromptIcon::Critical,
                                                       PromptButtons::Ok, PromptAnswer::Ok}}));
        QVERIFY(!nameInUse(name)); // the refused start gave the name back

        // Once the instance ends, the next start holds the name itself.
        mine.reset();
        SingleInstance fourth(name, QFile::encodeName(folder));
        QCOMPARE(fourth.tryAcquire(), InstanceLock::Held);
        QVERIFY(!fourth.heldByStandIn());
    }

    // With the name taken by another user and no stand-in to be had, the box says that the
    // check could not be made, who holds the name and why the stand-in cannot be used.
    void standInThatCannotBeMadeSaysWhy_data() {
        QTest::addColumn<QString>("folder"); // in the test's folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("under a file")
            << u"file/tavrik"_s << QString::fromLocal8Bit(std::strerror(ENOTDIR));
        QTest::newRow("open to others")
            << u"open"_s << u"ほかのユーザーも書き込めるフォルダーです"_s;
    }
    void standInThatCannotBeMadeSaysWhy() {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        const QByteArray name = lockName();
        ForeignHolder squatter(name, true);
        if (!squatter.holds())
            QSKIP("only root can hold a name as another user");
        QFile file(dir_->filePath(u"file"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QDir(dir_->path()).mkdir(u"open"_s));
        QCOMPARE(::chmod(QFile::encodeName(dir_->filePath(u"open"_s)).constData(), 0777), 0);

        SingleInstance mine(name, QFile::encodeName(dir_->filePath(folder)));
        test::FakePrompter prompter;
        prompter.answer(PromptAnswer::Ok);
        QVERIFY(!mine.acquireOrRefuse(prompter));
        QCOMPARE(prompter.asked.size(), size_t(1));
        const QString text = prompter.asked[0].text;
        QVERIFY2(
            text.startsWith(CannotTell + u"\r\n"_s + QString::fromLatin1(name) +
                            u" は別のユーザー（uid 65534）が使っています。\r\n代わりのロック "_s +
                            dir_->filePath(folder) + u'/'),
            qPrintable(text));
        QVERIFY2(text.endsWith(u" を使えません（"_s + reason + u"）。"_s), qPrintable(text));
        QCOMPARE(prompter.asked[0].icon, PromptIcon::Critical);
        QVERIFY(!mine.held());
    }

    void sigtermArrivesInTheEventLoop() {
        TerminationWatcher watcher;
        QVERIFY(watcher.isActive());
        QSignalSpy spy(&watcher, &TerminationWatcher::terminationRequested);
        QCOMPARE(::raise(SIGTERM), 0);
        QCOMPARE(spy.count(), 0); // nothing runs inside the handler
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.count(), 1);

        // A burst before the loop runs is one request, and the watcher keeps working.
        ::raise(SIGTERM);
        ::raise(SIGTERM);
        QVERIFY(spy.wait(5000));
        // Both bytes were read at once: nothing is left to report another request.
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 2);
        ::raise(SIGTERM);
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.count(), 3);
    }

    // The program itself: SIGTERM is the system's close, with no question even though
    // kakunin asks for one, and the options are stored. So too while start-up still shows
    // its message about a missing start-up group, before the window was ever shown.
    void programEndsOnSigtermAndStoresItsOptions_data() {
        QTest::addColumn<bool>("startUpMessage");
        QTest::newRow("window open") << false;
        QTest::newRow("start-up message open") << true;
    }
    void programEndsOnSigtermAndStoresItsOptions() {
        QFETCH(bool, startUpMessage);
        SKIP_IF_DEFAULT_LOCK_IS_TAKEN();
        RealProgram real(dir_->path());
        QVERIFY2(real.prepare(), qPrintable(real.program));
        const QString& home = real.home;
        const QString conf = home + u"/.config/tavrik.conf"_s;
        {
            QFile f(conf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[settei]\nkakunin=1\nmode=2\n");
            if (startUpMessage)
                f.write("jopen=" + QFile::encodeName(home) + "/gone.txt\n");
        }

        QVERIFY(real.start());
        QProcess& tavrik = real.process;

        // SIGTERM is held back from the first line of main, so it may come as soon as the
        // program shows any sign of life.
        const QByteArray lock = SingleInstance::defaultName();
        QVERIFY(QTest::qWaitFor([&] { return nameInUse(lock); }, 20000));
        QCOMPARE(tavrik.state(), QProcess::Running);

        QCOMPARE(::kill(pid_t(tavrik.processId()), SIGTERM), 0);
        QVERIFY(tavrik.waitForFinished(20000));
        QCOMPARE(tavrik.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tavrik.exitCode(), 0);
        QVERIFY(!nameInUse(lock));

        QSettings stored(conf, QSettings::IniFormat);
        QCOMPARE(stored.value(u"settei/mode"_s).toString(), u"2"_s);
        QCOMPARE(stored.value(u"settei/kakunin"_s).toString(), u"1"_s);
        QVERIFY(stored.contains(u"WinPos/f1left"_s));
        QVERIFY(stored.contains(u"WinPos/f1top"_s));
    }

    // The recovery copy in a real process: a kill leaves the last copy written; SIGTERM, the
    // system's close, also writes the change still waiting for its timer. The group file is
    // never touched.
    void recoveryCopySurvivesTheSignals_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGKILL") << int(SIGKILL);
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }
    void recoveryCopySurvivesTheSignals() {
        QFETCH(int, signal);
        const QString group = dir_->filePath(u"group.txt"_s);
        {
            ItemTable table;
            table.replaceAll({Item::withEmptyRecord(u"q1"_s, u"a1"_s, {}, u"0"_s),
                              Item::withEmptyRecord(u"q2"_s, u"a2"_s, {}, u"0"_s)});
            QCOMPARE(writeGroupFile(table, group).status, GroupWriteStatus::Written);
        }
        QFile groupFile(group);
        QVERIFY(groupFile.open(QIODevice::ReadOnly));
        const QByteArray groupBytes = groupFile.readAll();
        groupFile.close();
        const QString folder = dir_->filePath(u"state"_s);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {u"--recovery-child"_s, folder, group});
        const auto line = [&child] {
            while (!child.canReadLine() && child.state() != QProcess::NotRunning)
                child.waitForReadyRead(5000);
            return QString::fromLatin1(child.readLine()).trimmed();
        };
        QCOMPARE(line(), u"written"_s);
        QString second;
        if (signal == SIGTERM) {
            child.write("\n");
            QCOMPARE(line(), u"changed"_s);
            second = u"change 1"_s;
        }
        QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
        QVERIFY(child.waitForFinished(20000));
        if (signal == SIGTERM) {
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
        } else {
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        }

        const FoundRecoveryCopy found = findRecoveryCopy(folder);
        QCOMPARE(found.state, RecoveryCopyState::Found);
        QCOMPARE(found.groupPath, group);
        QCOMPARE(found.items.size(), size_t(2));
        QCOMPARE(found.items[0].note, u"first"_s);
        QCOMPARE(found.items[1].note, second);
        QVERIFY(groupFile.open(QIODevice::ReadOnly));
        QCOMPARE(groupFile.readAll(), groupBytes);
    }

    // The program itself, ended by the system or killed while it offers a copy at start:
    // the copy stays, byte for byte.
    void programKeepsTheCopyItOffersThroughTheSignals_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGKILL") << int(SIGKILL);
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }
    void programKeepsTheCopyItOffersThroughTheSignals() {
        QFETCH(int, signal);
        SKIP_IF_DEFAULT_LOCK_IS_TAKEN();
        RealProgram real(dir_->path());
        QVERIFY2(real.prepare(), qPrintable(real.program));
        const QString& home = real.home;
        const QString state = home + u"/.local/state/tavrik"_s;
        const std::optional<QByteArray> bytes = recoveryCopyBytes(
            {Item::withEmptyRecord(u"q"_s, u"a"_s, {}, u"0"_s)}, home + u"/g.txt"_s);
        QCOMPARE(writeRecoveryCopy(state, *bytes), QString());

        QVERIFY(real.start());
        QProcess& tavrik = real.process;
        const QByteArray lock = SingleInstance::defaultName();
        QVERIFY(QTest::qWaitFor([&] { return nameInUse(lock); }, 20000));
        QTest::qWait(500); // the offer is open by now, as a rule
        QCOMPARE(tavrik.state(), QProcess::Running);

        QCOMPARE(::kill(pid_t(tavrik.processId()), signal), 0);
        QVERIFY(tavrik.waitForFinished(20000));
        if (signal == SIGTERM) {
            QCOMPARE(tavrik.exitStatus(), QProcess::NormalExit);
            QCOMPARE(tavrik.exitCode(), 0);
        }
        QFile copy(recoveryCopyPath(state));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), *bytes);
    }

    // SIGTERM while the quit question is open: the question goes, the system's close follows.
    void sigtermDuringTheQuitQuestionEndsTheProgram() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_->path());
        WiredWindow wired;
        Form1& window = wired.window;
        const OptionsModel& options = wired.options;
        window.startUp();
        QVERIFY(options.values().kakunin);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        TerminationWatcher watcher;
        connect(&watcher, &TerminationWatcher::terminationRequested, &window,
                [&window] { window.closeForSystem(); });
        QString question;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                box && question.isEmpty()) {
                question = box->text();
                ::raise(SIGTERM);
            }
        });
        poll.start(10);
        test::ModalWatchdog watchdog; // never block on a real box

        window.close(); // the question opens; SIGTERM arrives while it is open
        QCOMPARE(question, u"アプリケーションを終了しますか？"_s);
        QTRY_VERIFY(!window.isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QSettings stored(dir_->filePath(u"tavrik.conf"_s), QSettings::IniFormat);
        QVERIFY(stored.contains(u"WinPos/f1left"_s));
        QCOMPARE(stored.value(u"settei/kakunin"_s).toString(), u"1"_s);
    }

    // A SIGTERM before the watcher is in, as during start-up, waits for it and is not lost.
    void sigtermHeldBackUntilTheWatcherIsIn() {
        holdTerminationSignal();
        QCOMPARE(::raise(SIGTERM), 0); // held: its default action would end the test here
        TerminationWatcher watcher;
        QVERIFY(watcher.isActive());
        QSignalSpy spy(&watcher, &TerminationWatcher::terminationRequested);
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.count(), 1);
    }

    void watcherRestoresThePreviousHandler() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction before {};
        QCOMPARE(::sigaction(SIGTERM, &ignore, &before), 0);
        {
            TerminationWatcher watcher;
            QVERIFY(watcher.isActive());
            TerminationWatcher another; // the signal has one watcher at a time
            QVERIFY(!another.isActive());
        }
        struct sigaction now {};
        QCOMPARE(::sigaction(SIGTERM, &before, &now), 0);
        QVERIFY(now.sa_handler == SIG_IGN);
    }
};

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--hold-lock") == 0)
        return holdLock(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--hold-lock-early") == 0)
        return holdLockEarly(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--recovery-child") == 0)
        return recoveryChild(argc, argv);
    QApplication app(argc, argv);
    AppTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app.moc"
