// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TerminationWatcher.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavrik {

namespace {

std::atomic<int> writeEnd{-1};
struct sigaction previousAction;

// Only async-signal-safe work here: one byte into the socket, errno kept.
extern "C" void onTerminate(int) {
    const int saved = errno;
    const int fd = writeEnd.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

void letTerminationSignalThrough() {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ::pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
}

} // namespace

void holdTerminationSignal() {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &term, nullptr);
}

TerminationWatcher::TerminationWatcher(QObject* parent) : QObject(parent) {
    if (writeEnd.load() >= 0) {
        letTerminationSignalThrough(); // to the watcher that holds it
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds_) != 0) {
        fds_[0] = fds_[1] = -1;
        letTerminationSignalThrough(); // with the default action, as without a watcher
        return;
    }
    writeEnd.store(fds_[1]);

    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &previousAction) != 0) {
        writeEnd.store(-1);
        ::close(fds_[0]);
        ::close(fds_[1]);
        fds_[0] = fds_[1] = -1;
        letTerminationSignalThrough();
        return;
    }
    installed_ = true;
    notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationWatcher::drain);
    // A signal held back until now reaches the handler here and waits in the socket.
    letTerminationSignalThrough();
}

TerminationWatcher::~TerminationWatcher() {
    if (installed_)
        ::sigaction(SIGTERM, &previousAction, nullptr);
    if (fds_[1] >= 0) {
        writeEnd.store(-1);
        ::close(fds_[1]);
    }
    delete notifier_;
    if (fds_[0] >= 0)
        ::close(fds_[0]);
}

void TerminationWatcher::drain() {
    // Several signals before the loop ran are one request.
    char buffer[64];
    bool any = false;
    while (::read(fds_[0], buffer, sizeof buffer) > 0)
        any = true;
    if (any)
        emit terminationRequested();
}

} // namespace tavrik
