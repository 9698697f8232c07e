// The program's frame around the main window: one instance at a time, and SIGTERM
// turned into an event. Locks are held by child copies of this executable
// ("--hold-lock PATH"), so that a crash can be a real one.
#include "model/GroupDocument.h"
#include "model/Options.h"
#include "storage/SettingsStore.h"
#include "support/Fakes.h"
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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Child mode: takes the lock, says "held" or "refused", and keeps the lock until its
// standard input closes.
int holdLock(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SingleInstance instance(QString::fromLocal8Bit(argv[2]));
    if (!instance.tryAcquire()) {
        std::cout << "refused" << std::endl;
        return 3;
    }
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

class LockHolder {
public:
    explicit LockHolder(const QString& path) {
        process_.setProgram(QCoreApplication::applicationFilePath());
        process_.setArguments({u"--hold-lock"_s, path});
        process_.start();
    }
    ~LockHolder() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // "held" or "refused" (empty if the child said nothing).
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

private:
    QProcess process_;
};

} // namespace

class AppTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QString lockPath() const { return dir_->filePath(u"tavrik.lock"_s); }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    void lockLivesInTheRuntimeDirectory() {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        QVERIFY(!runtime.isEmpty());
        QCOMPARE(QFileInfo(SingleInstance::defaultLockPath()).absolutePath(),
                 QFileInfo(runtime).absoluteFilePath());
    }

    void heldLockRefusesASecondStart() {
        LockHolder first(lockPath());
        QCOMPARE(first.answer(), u"held"_s);

        SingleInstance second(lockPath());
        QVERIFY(!second.tryAcquire());
        test::FakePrompter prompter;
        prompter.answer(PromptAnswer::Ok);
        QVERIFY(!second.acquireOrRefuse(prompter));
        QCOMPARE(prompter.asked.size(), size_t(1));
        QCOMPARE(prompter.asked[0],
                 (Prompt{u"起動に失敗しました。Tavrikは既に起動しています。"_s,
                         PromptIcon::Critical, PromptButtons::Ok, PromptAnswer::Ok}));

        // Once the first ends normally, the next start goes ahead quietly.
        first.release();
        QVERIFY(!QFile::exists(lockPath()));
        test::FakePrompter quiet;
        QVERIFY(second.acquireOrRefuse(quiet));
        QVERIFY(quiet.asked.empty());
    }

    void oldLockOfARunningInstanceStillHolds() {
        LockHolder first(lockPath());
        QCOMPARE(first.answer(), u"held"_s);
        QFile file(lockPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-3),
                                 QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(!SingleInstance(lockPath()).tryAcquire());
    }

    void lockOfACrashedInstanceIsTakenOver() {
        {
            LockHolder crashed(lockPath());
            QCOMPARE(crashed.answer(), u"held"_s);
            crashed.crash();
        }
        QVERIFY(QFile::exists(lockPath())); // left behind
        SingleInstance next(lockPath());
        QVERIFY(next.tryAcquire());
        LockHolder later(lockPath());
        QCOMPARE(later.answer(), u"refused"_s);
    }

    void simultaneousStartsLeaveOne() {
        std::vector<std::unique_ptr<LockHolder>> starts;
        for (int i = 0; i < 6; ++i)
            starts.push_back(std::make_unique<LockHolder>(lockPath()));
        QStringList answers;
        for (auto& s : starts)
            answers.append(s->answer());
        QCOMPARE(answers.count(u"held"_s), 1);
        QCOMPARE(answers.count(u"refused"_s), 5);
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
        const QString program = QCoreApplication::applicationDirPath() + u"/../tavrik"_s;
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        const QString home = dir_->filePath(u"home"_s);
        const QString runtime = dir_->filePath(u"run"_s);
        QVERIFY(QDir().mkpath(home + u"/.config"_s) && QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
        const QString conf = home + u"/.config/tavrik.conf"_s;
        {
            QFile f(conf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[settei]\nkakunin=1\nmode=2\n");
            if (startUpMessage)
                f.write("jopen=" + QFile::encodeName(home) + "/gone.txt\n");
        }

        QProcess tavrik;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home);
        env.insert(u"XDG_CONFIG_HOME"_s, home + u"/.config"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        tavrik.setProcessEnvironment(env);
        tavrik.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tavrik.start(program, {});
        QVERIFY(tavrik.waitForStarted());

        // SIGTERM is held back from the first line of main, so it may come as soon as the
        // program shows any sign of life.
        QFile lock(runtime + u"/tavrik.lock"_s);
        QVERIFY(QTest::qWaitFor([&] { return lock.exists() && lock.size() > 0; }, 20000));
        QCOMPARE(tavrik.state(), QProcess::Running);

        QCOMPARE(::kill(pid_t(tavrik.processId()), SIGTERM), 0);
        QVERIFY(tavrik.waitForFinished(20000));
        QCOMPARE(tavrik.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tavrik.exitCode(), 0);
        QVERIFY(!lock.exists());

        QSettings stored(conf, QSettings::IniFormat);
        QCOMPARE(stored.value(u"settei/mode"_s).toString(), u"2"_s);
        QCOMPARE(stored.value(u"settei/kakunin"_s).toString(), u"1"_s);
        QVERIFY(stored.contains(u"WinPos/f1left"_s));
        QVERIFY(stored.contains(u"WinPos/f1top"_s));
    }

    // SIGTERM while the quit question is open: the question goes, the system's close follows.
    void sigtermDuringTheQuitQuestionEndsTheProgram() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_->path());
        MessageBoxPrompter prompter;
        test::FakeFileChooser files;
        test::FakeColorChooser colors;
        test::FakeClock clock;
        test::FakeRandomSource random;
        SettingsStore settings;
        Services services{prompter, files, colors, clock, random, settings};
        OptionsModel options;
        GroupDocument document;
        Form1 window(services, options, document);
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
    if (argc == 3 && std::strcmp(argv[1], "--hold-lock") == 0)
        return holdLock(argc, argv);
    QApplication app(argc, argv);
    AppTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app.moc"
