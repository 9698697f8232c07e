// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WindowManagerSession.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrik::test {

namespace {

using Clock = std::chrono::steady_clock;
// Runs an X server and a window manager on it as child processes, and stops them on destruction.
// start() finds the tools, starts the server, reads its display number and then starts the
// manager, storing a reason in whyNot_ at the step where it gives up; the constructor ends
// whatever is running if the session is not ready. Both waits share one deadline, this long after
// the server's launch. useForQt() must come before the application object is created, because Qt
// reads those variables then.
constexpr auto startLimit = std::chrono::seconds(20);

// Runs `program` with `args`; the child ends when this process does. `keepFd` stays open in it.
pid_t spawn(const QByteArray& program, const std::vector<QByteArray>& args, int keepFd = -1) {
    const pid_t pid = ::fork();
    // Taken by the parent and also when fork() fails; the -1 returned then is a value end()
    // ignores.
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int devNull = ::open("/dev/null", O_RDWR);
    ::dup2(devNull, STDIN_FILENO);
    ::dup2(devNull, STDOUT_FILENO);
    ::dup2(devNull, STDERR_FILENO);
    // Clears close-on-exec in the child alone, so the descriptor survives execvp() here but does
    // not leak into other programs.
    if (keepFd >= 0)
        ::fcntl(keepFd, F_SETFD, 0);
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

void end(pid_t& pid) {
    // kill() treats 0 and negative numbers as process groups or as every process it may signal, so
    // they must not get through.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    // Makes a second call harmless: after a failed start both the constructor and the destructor
    // come here.
    pid = -1;
}

bool exited(pid_t pid) {
    // waitpid() gives 0 while the child runs. Once it returns the pid the child is reaped, and the
    // caller has to forget that pid.
    return ::waitpid(pid, nullptr, WNOHANG) == pid;
}

} // namespace

WindowManagerSession::WindowManagerSession() {
    start();
    if (!ready()) {
        end(manager_);
        end(server_);
    }
}

WindowManagerSession::~WindowManagerSession() {
    // The manager is a client of the server, so it goes first.
    end(manager_);
    end(server_);
    if (!directory_.isEmpty())
        QDir(directory_).removeRecursively();
}

void WindowManagerSession::start() {
    for (const char* tool : {"Xvfb", "openbox"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            whyNot_ =
                QString::fromLatin1(tool) + u" is not installed (script/bootstrap installs it)"_s;
            return;
        }

    // Xvfb writes the number of the display it found free into this pipe once it listens.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        whyNot_ = u"no pipe for Xvfb"_s;
        return;
    }
    // The parent closes its copy of the write end right afterwards; otherwise read() would not see
    // end of file when Xvfb dies early.
    server_ = spawn("Xvfb",
                    {"-displayfd", QByteArray::number(fds[1]), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", "-noreset"},
                    fds[1]);
    ::close(fds[1]);
    QByteArray number;
    const auto deadline = Clock::now() + startLimit;
    // Polls in steps of 200 ms so that the deadline is noticed even when nothing arrives. The
    // newline marks the number as complete.
    while (!number.endsWith('\n') && Clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            continue;
        char c;
        if (::read(fds[0], &c, 1) != 1)
            break;
        number += c;
    }
    ::close(fds[0]);
    if (!number.endsWith('\n')) {
        whyNot_ = u"Xvfb did not start"_s;
        return;
    }
    // If the pipe delivered "7" and a newline, this becomes ":7".
    display_ = u":"_s + QString::fromLatin1(number.trimmed());

    // openbox runs its start-up command once it manages the screen: that file says it is ready.
    directory_ = QDir::tempPath() + u"/tavrik-wm-"_s + QString::number(::getpid());
    QDir().mkpath(directory_);
    const QString readyFile = directory_ + u"/ready"_s;
    ::setenv("DISPLAY", display_.toLocal8Bit().constData(), 1);
    // The manager inherits the DISPLAY set just above, which is how it finds this server.
    manager_ =
        spawn("openbox", {"--sm-disable", "--startup", "touch " + QFile::encodeName(readyFile)});
    while (!QFile::exists(readyFile) && Clock::now() < deadline) {
        if (exited(manager_)) {
            // Already reaped by exited(), so end() must not signal or wait for this pid again.
            manager_ = -1;
            whyNot_ = u"openbox ended at once"_s;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!QFile::exists(readyFile))
        whyNot_ = u"openbox did not come up"_s;
}

void WindowManagerSession::useForQt() const {
    qputenv("DISPLAY", display_.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace tavrik::test
