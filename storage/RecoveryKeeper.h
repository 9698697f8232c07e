// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the recovery copy in step with the group in memory: written a while after the group
// changes, removed when the work is settled (saved, or let go by the user), and kept when the
// program ends any other way. The writes run on a thread of their own, so that no key press
// waits for the disk.

#include "model/GroupDocument.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tavrik {

class RecoveryKeeper : public QObject, public GroupWatcher {
    Q_OBJECT
public:
    // Watches `document` (its rows and its path) from now on; the copy lives in `folder`.
    // `schedule` asks for writePending() to be called a while later: it is called on the first
    // change after a write, so the copies are as far apart as that while.
    RecoveryKeeper(GroupDocument& document, QString folder, std::function<void()> schedule);
    // Finishes what was asked for (a write, a removal), so nothing is cut off halfway.
    ~RecoveryKeeper() override;
    RecoveryKeeper(const RecoveryKeeper&) = delete;
    RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

    const QString& folder() const { return folder_; }
    // A change is waiting for writePending().
    bool changePending() const { return pending_; }

    // The scheduled moment: the group as it is now becomes the copy.
    void writePending();
    // The program ends without the user's choice: what is pending is written now, and waited for.
    void flush();
    // Waits until every write and removal asked for so far is done. Their failures reach the
    // signal through the event loop.
    void waitUntilIdle();

    // The group was just taken from the copy: the copy stays (nothing was saved), and holds
    // what memory holds.
    void adoptCopy();
    // The user declined the copy.
    void dropCopy();

    // GroupWatcher
    void workSettled() override;
    void currentPathChanged() override;

signals:
    // A copy could not be written or removed; said once in a run, whatever fails after.
    void cannotKeepCopy(const QString& reason);

private:
    struct Job {
        bool write = false; // else remove
        std::vector<Item> items;
        QString groupPath;
    };

    void changed();
    void enqueue(Job job);
    void run();
    void failed(const QString& reason);

    GroupDocument& document_;
    // Gone with the document: a test may let the document go first.
    QPointer<ItemTable> table_;
    QString folder_;
    std::function<void()> schedule_;
    bool pending_ = false;
    // A copy may be on disk (or about to be): settling has something to remove.
    bool copyMayExist_ = false;
    bool reported_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::optional<std::thread> worker_;
};

} // namespace tavrik
