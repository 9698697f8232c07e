// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/RecoveryCopy.h"

#include "storage/AtomicFile.h"
#include "storage/FileName.h"
#include "storage/GroupFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// The third header line of a copy begins so; the path follows, percent-encoded, so that any
// name (bytes that are neither Shift_JIS nor UTF-8, line ends) fits in one ASCII line.
constexpr QByteArrayView PathTag = "///path:";
// Enough for the header lines with the longest path the system takes, encoded.
constexpr qint64 HeaderBytes = 64 * 1024;

QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Like mkdir -p, but every folder it makes is for this user alone.
int makeFolder(const QByteArray& folder) {
    struct stat st {};
    if (::stat(folder.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash > 0)
        if (const int error = makeFolder(folder.left(slash)))
            return error;
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

// The three header lines: a line ends at CR LF or a lone CR, as the group reader has it.
std::optional<QByteArray> pathLine(const QByteArray& head) {
    qsizetype at = 0;
    for (int line = 0; line < 2; ++line) {
        const qsizetype cr = head.indexOf('\r', at);
        if (cr < 0)
            return std::nullopt;
        at = cr + 1 + (cr + 1 < head.size() && head[cr + 1] == '\n' ? 1 : 0);
    }
    const qsizetype end = head.indexOf('\r', at);
    if (end < 0)
        return std::nullopt;
    const QByteArray third = head.mid(at, end - at);
    if (!third.startsWith(PathTag))
        return std::nullopt;
    return third.mid(PathTag.size());
}

} // namespace

QString recoveryFolder() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value is to be ignored, as for every XDG folder.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + u"/.local/state"_s;
    return base + u"/tavrik"_s;
}

QString recoveryCopyPath(const QString& folder) {
    return folder + u"/recovery.txt"_s;
}

std::optional<QByteArray> recoveryCopyBytes(const std::vector<Item>& items,
                                            const QString& groupPath) {
    GroupEncoding encoded = encodeGroupFile(items);
    if (encoded.outcome.status != GroupWriteStatus::Written)
        return std::nullopt;
    // The writer's third line is empty: the path goes in its place.
    const qsizetype third = encoded.bytes.indexOf("\r\n\r\n");
    if (third < 0)
        return std::nullopt;
    const QByteArray path = PathTag.toByteArray() + fileNameBytes(groupPath).toPercentEncoding("/");
    encoded.bytes.insert(third + 2, path);
    return std::move(encoded.bytes);
}

QString writeRecoveryCopy(const QString& folder, const QByteArray& bytes) {
    if (const int error = makeFolder(fileNameBytes(folder)))
        return reasonOf(error);
    const AtomicWriteResult written = writeAtomically(recoveryCopyPath(folder), bytes);
    if (written.ok())
        return {};
    return written.error == AtomicWriteError::NotRegularFile ? u"通常のファイルではありません。"_s
                                                             : written.systemReason();
}

QString removeRecoveryCopy(const QString& folder) {
    if (::unlink(fileNameBytes(recoveryCopyPath(folder)).constData()) != 0 && errno != ENOENT)
        return reasonOf(errno);
    return {};
}

FoundRecoveryCopy findRecoveryCopy(const QString& folder) {
    FoundRecoveryCopy found;
    const QString path = recoveryCopyPath(folder);
    struct stat st {};
    if (::lstat(fileNameBytes(path).constData(), &st) != 0)
        return found; // nothing there (or a folder that cannot be searched: nothing to offer)
    found.state = RecoveryCopyState::Unreadable;
    found.written = QFileInfo(path).lastModified();
    if (!S_ISREG(st.st_mode))
        return found;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return found;
    const std::optional<QByteArray> encodedPath = pathLine(file.read(HeaderBytes));
    file.close();
    if (!encodedPath)
        return found;
    WholeGroup group = readWholeGroup(path);
    if (group.outcome.status != GroupReadStatus::Read &&
        group.outcome.status != GroupReadStatus::Empty)
        return found;
    found.state = RecoveryCopyState::Found;
    found.groupPath = fileNameFromBytes(QByteArray::fromPercentEncoding(*encodedPath));
    found.items = std::move(group.items);
    return found;
}

std::optional<QString> setRecoveryCopyAside(const QString& folder, QString* reason) {
    const QByteArray from = fileNameBytes(recoveryCopyPath(folder));
    for (int n = 1; n < 1000; ++n) {
        const QString to = folder + u"/recovery-unreadable-%1.txt"_s.arg(n);
        const QByteArray target = fileNameBytes(to);
        struct stat st {};
        if (::lstat(target.constData(), &st) == 0)
            continue;
        if (::rename(from.constData(), target.constData()) == 0)
            return to;
        if (reason)
            *reason = reasonOf(errno);
        return std::nullopt;
    }
    if (reason)
        *reason = reasonOf(EEXIST);
    return std::nullopt;
}

} // namespace tavrik
