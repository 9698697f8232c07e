// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/RecoveryKeeper.h"

#include "storage/RecoveryCopy.h"

#include <QMetaObject>
#include <system_error>

namespace tavrik {

namespace {

// Does one job; the reason when it failed.
QString perform(const QString& folder, bool write, const std::vector<Item>& items,
                const QString& groupPath) {
    if (!write)
        return removeRecoveryCopy(folder);
    // A group a save would refuse keeps its last copy that could be written; the next change
    // tries again.
    const std::optional<QByteArray> bytes = recoveryCopyBytes(items, groupPath);
    return bytes ? writeRecoveryCopy(folder, *bytes) : QString();
}

} // namespace

RecoveryKeeper::RecoveryKeeper(GroupDocument& document, QString folder,
                               std::function<void()> schedule)
    : document_(document), table_(&document.items()), folder_(std::move(folder)),
      schedule_(std::move(schedule)) {
    ItemTable& table = document_.items();
    // Every way the rows can change, whoever changes them (a command, the drill, a tool window).
    connect(&table, &QAbstractItemModel::dataChanged, this, &RecoveryKeeper::changed);
    connect(&table, &QAbstractItemModel::rowsInserted, this, &RecoveryKeeper::changed);
    connect(&table, &QAbstractItemModel::rowsRemoved, this, &RecoveryKeeper::changed);
    connect(&table, &QAbstractItemModel::rowsMoved, this, &RecoveryKeeper::changed);
    connect(&table, &QAbstractItemModel::modelReset, this, &RecoveryKeeper::changed);
    connect(&table, &QAbstractItemModel::layoutChanged, this, &RecoveryKeeper::changed);
    document_.setWatcher(this);
}

RecoveryKeeper::~RecoveryKeeper() {
    if (table_)
        document_.setWatcher(nullptr);
    if (!worker_)
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_->join();
}

void RecoveryKeeper::changed() {
    if (pending_)
        return;
    pending_ = true;
    schedule_();
}

void RecoveryKeeper::writePending() {
    if (!pending_ || !table_)
        return;
    pending_ = false;
    copyMayExist_ = true;
    // The rows' texts are shared, not copied: the thread reads a snapshot that later edits
    // leave alone.
    enqueue({true, document_.items().items(), document_.currentPath()});
}

void RecoveryKeeper::flush() {
    writePending();
    waitUntilIdle();
}

void RecoveryKeeper::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void RecoveryKeeper::adoptCopy() {
    pending_ = false;
    copyMayExist_ = true;
}

void RecoveryKeeper::dropCopy() {
    copyMayExist_ = true;
    workSettled();
}

void RecoveryKeeper::workSettled() {
    pending_ = false;
    if (!copyMayExist_)
        return;
    copyMayExist_ = false;
    enqueue({false, {}, {}});
}

void RecoveryKeeper::currentPathChanged() {
    // The copy names the group it belongs to: a new name is worth a new copy.
    if (copyMayExist_)
        changed();
}

void RecoveryKeeper::enqueue(Job job) {
    if (!worker_) {
        try {
            worker_.emplace([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the job is done here, late rather than never.
            const QString reason = perform(folder_, job.write, job.items, job.groupPath);
            if (!reason.isEmpty())
                failed(reason);
            return;
        }
    }
    {
        std::lock_guard lock(mutex_);
        // Only the latest state matters: a write still waiting is replaced.
        if (job.write && !jobs_.empty() && jobs_.back().write)
            jobs_.back() = std::move(job);
        else
            jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void RecoveryKeeper::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty())
            return; // stopping, with everything done
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        const QString reason = perform(folder_, job.write, job.items, job.groupPath);
        job = {}; // the snapshot goes on this thread, not later on the window's
        if (!reason.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, reason] { failed(reason); }, Qt::QueuedConnection);
        lock.lock();
        busy_ = false;
        if (jobs_.empty())
            idle_.notify_all();
    }
}

void RecoveryKeeper::failed(const QString& reason) {
    if (reported_)
        return;
    reported_ = true;
    emit cannotKeepCopy(reason);
}

} // namespace tavrik
