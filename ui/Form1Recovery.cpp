// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's recovery copy: kept while the program runs, offered at the next start when
// an earlier run ended without the user's choice.

#include "model/GroupDocument.h"
#include "model/TimeTexts.h"
#include "storage/RecoveryCopy.h"
#include "storage/RecoveryKeeper.h"
#include "ui/Form1.h"
#include "ui/Prompter.h"
#include "ui/Services.h"
#include "ui/TickTimer.h"
#include "ui_Form1.h"

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

const QString CrLf = u"\r\n"_s;

// Copies at most about this far apart while changes keep coming.
constexpr int recoveryIntervalMs = 1000;

} // namespace

void Form1::keepRecoveryCopies(const QString& folder, TickTimerFactory* timers) {
    recovery_.reset();
    TickTimerFactory& factory = timers ? *timers : QtTickTimerFactory::instance();
    recoveryTimer_ = factory.create(*this, recoveryIntervalMs, [this] {
        recoveryTimer_->stop();
        recovery_->writePending();
    });
    recovery_ = std::make_unique<RecoveryKeeper>(document_, folder, [this] {
        if (!recoveryTimer_->isActive())
            recoveryTimer_->start();
    });
    connect(recovery_.get(), &RecoveryKeeper::cannotKeepCopy, this, [this](const QString& reason) {
        services_.prompter.warn(
            u"復元用のコピーを作成できません。編集内容はこまめに保存してください。"_s + CrLf +
            recovery_->folder() + CrLf + reason);
    });
}

void Form1::flushRecovery() {
    if (recovery_ && !closed_)
        recovery_->flush();
}

void Form1::settleRecoveryOnClose() {
    if (!recovery_)
        return;
    // The user chose to leave without saving; any other end keeps the work for the next start.
    if (ui_->syuryo->isEnabled())
        document_.markWorkSettled();
    else
        recovery_->flush();
}

bool Form1::offerRecovery() {
    if (!recovery_)
        return false;
    FoundRecoveryCopy found = findRecoveryCopy(recovery_->folder());
    Prompter& prompter = services_.prompter;
    switch (found.state) {
    case RecoveryCopyState::None:
        return false;
    case RecoveryCopyState::Unreadable: {
        QString reason;
        const std::optional<QString> aside = setRecoveryCopyAside(recovery_->folder(), &reason);
        const QString text = u"前回の編集内容の復元用コピーを読み込めませんでした。"_s + CrLf;
        prompter.warn(aside ? text + u"コピーは次の名前で残してあります。"_s + CrLf + *aside
                            : text + recoveryCopyPath(recovery_->folder()) + CrLf + reason);
        return false;
    }
    case RecoveryCopyState::Found:
        break;
    }

    const QString group = found.groupPath.isEmpty() ? u"（新規グループ）"_s : found.groupPath;
    const bool yes = prompter.confirm(u"前回の終了時に保存されていない編集内容があります。"_s +
                                      CrLf + u"グループ："_s + group + CrLf + u"日時："_s +
                                      drillStartText(found.written) + CrLf + u"復元しますか？"_s);
    // Ended by the system while asking: the copy stays for the next start.
    if (closed_)
        return true;
    if (!yes) {
        recovery_->dropCopy();
        return false;
    }
    const bool empty = found.items.empty();
    document_.items().replaceAll(std::move(found.items));
    document_.setCurrentPath(found.groupPath);
    recovery_->adoptCopy();
    if (empty)
        clearItemView();
    else
        selectRow(0);
    setStatusText(u"前回の編集内容を復元しました。まだ保存されていません。"_s);
    return true;
}

} // namespace tavrik
