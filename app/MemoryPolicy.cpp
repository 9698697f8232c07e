// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryPolicy.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <cstdlib> // says whether this is glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

bool isFontFile(std::string_view path) {
    if (path.size() < 4 || path[path.size() - 4] != '.')
        return false;
    std::string suffix(path.substr(path.size() - 3));
    for (char& c : suffix)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : {"ttf", "ttc", "otf", "otc", "pfa", "pfb"})
        if (suffix == known)
            return true;
    return false;
}

} // namespace

long residentKiB(const char* field) {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}

void returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    // glibc's own starting value; setting it at all keeps it from moving.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

long giveBackFreeHeapPages() {
#if defined(__GLIBC__)
    const long before = residentKiB("RssAnon:");
    malloc_trim(0);
    return std::max(0L, before - residentKiB("RssAnon:"));
#else
    return 0;
#endif
}

long dropReadFontPages() {
#if defined(__linux__)
    // Read with plain calls and parsed in place: the list has hundreds of lines, and this runs
    // at every pause.
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::string text;
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0)
            text.append(chunk, size_t(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(fd);

    const long before = residentKiB("RssFile:");
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t newline = rest.find('\n');
        const std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        // start-end perms offset dev inode path
        const size_t slash = line.find('/');
        if (slash == std::string_view::npos || !isFontFile(line.substr(slash)))
            continue;
        // Only mappings nobody can write or run: their pages are the file's, never the
        // process's own, so dropping them loses nothing. Fonts are opened and closed on this
        // thread only, so no range read here can have become another mapping meanwhile.
        const size_t space = line.find(' ');
        if (space == std::string_view::npos || line.substr(space + 1, 3) != "r--")
            continue;
        const std::string range(line.substr(0, space));
        char* endOfStart = nullptr;
        const unsigned long long start = std::strtoull(range.c_str(), &endOfStart, 16);
        if (*endOfStart != '-')
            continue;
        const unsigned long long end = std::strtoull(endOfStart + 1, nullptr, 16);
        if (end > start)
            ::madvise(reinterpret_cast<void*>(start), size_t(end - start), MADV_DONTNEED);
    }
    return std::max(0L, before - residentKiB("RssFile:"));
#else
    return 0;
#endif
}

IdleMemoryRelease::IdleMemoryRelease() {
    pause_.setSingleShot(true);
    pause_.setInterval(PauseMs);
    connect(&pause_, &QTimer::timeout, this, &IdleMemoryRelease::release);
    QCoreApplication::instance()->installEventFilter(this);
}

void IdleMemoryRelease::release() {
    giveBackFreeHeapPages();
    // Reading the list of mappings costs more than half a millisecond: done only once the
    // fonts may have grown by as much as a few glyphs map.
    if (residentKiB("RssFile:") - fileKiBAfterRelease_ >= FileGrowthKiB) {
        dropReadFontPages();
        fileKiBAfterRelease_ = residentKiB("RssFile:");
    }
}

void IdleMemoryRelease::releaseSoon() {
    pause_.start();
}

bool IdleMemoryRelease::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        pause_.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavrik
