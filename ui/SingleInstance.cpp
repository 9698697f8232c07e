#include "ui/SingleInstance.h"

#include "ui/Prompter.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tavrik {

QString SingleInstance::defaultLockPath() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QDir().mkpath(runtime))
        return QDir(runtime).filePath(u"tavrik.lock"_s);
    // A shared directory: the user's id keeps other users' locks apart.
    return QDir(QDir::tempPath()).filePath(u"tavrik-%1.lock"_s.arg(::getuid()));
}

SingleInstance::SingleInstance(const QString& lockPath) : path_(lockPath), lock_(lockPath) {
    // Age alone never makes a lock stale: a running instance keeps it for days.
    lock_.setStaleLockTime(0);
}

bool SingleInstance::tryAcquire() {
    if (lock_.isLocked())
        return true;
    return lock_.tryLock(0);
}

bool SingleInstance::acquireOrRefuse(Prompter& prompter) {
    if (tryAcquire())
        return true;
    prompter.critical(u"起動に失敗しました。Tavrikは既に起動しています。"_s);
    return false;
}

} // namespace tavrik
