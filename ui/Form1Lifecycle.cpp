// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's start-up and close sequences: placement, the options read at start and
// stored (or removed) at the end, the quit question and the system's close.

#include "model/Clock.h"
#include "model/ColorScheme.h"
#include "model/GroupDocument.h"
#include "model/Options.h"
#include "model/TimeTexts.h"
#include "storage/AtomicFile.h"
#include "storage/GroupReadAhead.h"
#include "storage/SettingsStore.h"
#include "ui/Form1.h"
#include "ui/GroupReadReport.h"
#include "ui/Prompter.h"
#include "ui/Services.h"
#include "ui/WindowPlacement.h"
#include "ui_Form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

constexpr double twipsPerInch = 1440.0;

} // namespace

QPoint Form1::centredPosition(QSize outer) const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0};
    const QRect area = screen->geometry();
    return {area.left() + (area.width() - outer.width()) / 2,
            area.top() + (area.height() - outer.height()) / 2};
}

double Form1::toTwips(int pixels, bool vertical) const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const double dpi = !screen    ? 96.0
                       : vertical ? screen->logicalDotsPerInchY()
                                  : screen->logicalDotsPerInchX();
    return pixels * twipsPerInch / dpi;
}

void Form1::restorePosition() {
    const StoredWindowPosition stored = services_.settings.loadWindowPosition();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    const auto toPixels = [](std::optional<double> twips, double dpi) -> std::optional<int> {
        if (!twips)
            return std::nullopt;
        const double px = std::round(*twips * dpi / twipsPerInch);
        if (!std::isfinite(px) || std::abs(px) > 1e6)
            return std::nullopt;
        return int(px);
    };
    const std::optional<int> left = toPixels(stored.left, dpiX);
    const std::optional<int> top = toPixels(stored.top, dpiY);
    // Worked out again once the frame is known: the centred edges depend on the outer size,
    // while a stored position is the frame's corner already.
    placeByOuterSize(*this, [this, left, top](QSize outer) {
        const QPoint centred = centredPosition(outer);
        const QPoint restored(left.value_or(centred.x()), top.value_or(centred.y()));
        // A position stored on a screen that is gone would hide the window: centre it then.
        const QRect window(restored, outer);
        bool onScreen = false;
        for (const QScreen* s : QGuiApplication::screens())
            onScreen = onScreen || s->geometry().intersects(window);
        return onScreen ? restored : centred;
    });
}

void Form1::startUp(const std::optional<QString>& groupFile, GroupReadAhead* readAhead) {
    layOut();
    move(centredPosition(frameGeometry().size()));
    placeLabel1();
    showRecordTexts({}, {}, {}, {});
    setStatusText(startUpTimeText(services_.clock.now()));
    restorePosition();

    options_.setValues(services_.settings.loadOptions());
    const auto [customBack, customFore] = services_.settings.loadCustomColors();
    applyColorScheme(options_, customBack, customFore);

    // A file given on the command line stands in for the start-up file; the option stays.
    const QString path = groupFile.value_or(options_.values().jopen);
    // Work an earlier run left unsaved comes first; taken, it stands in for the start-up group.
    if (offerRecovery())
        return;
    if (path.isEmpty())
        return;
    ItemTable& table = document_.items();
    const GroupReadOutcome outcome =
        readAhead ? readAhead->open(table, path) : openGroupFile(table, path);
    reportGroupRead(context(), path, outcome, false);
    // The group just read holds nothing unsaved.
    document_.markWorkSettled();
    // What a save killed in the group's folder left behind, once the event loop runs.
    if (outcome.status == GroupReadStatus::Read)
        QTimer::singleShot(0, this, [path] { removeSaveLeftoversBeside(path); });
}

void Form1::storeOrRemoveOptions() {
    SettingsStore& store = services_.settings;
    if (options_.values().reji) {
        store.removeAll();
        return;
    }
    const QPoint pos = frameGeometry().topLeft();
    store.save(options_.values(), options_.schemeBackColor(), options_.schemeForeColor(),
               toTwips(pos.x(), false), toTwips(pos.y(), true));
}

void Form1::closeForSystem() {
    if (askingToClose_) {
        // A window ignores a second close while the first asks its question: answer it No,
        // and close for the system once its event loop has ended.
        if (QWidget* question = QApplication::activeModalWidget())
            question->close();
        QTimer::singleShot(0, this, [this] {
            if (!closed_)
                closeForSystem();
        });
        return;
    }
    systemClose_ = true;
    close();
    systemClose_ = false;
}

void Form1::closeEvent(QCloseEvent* event) {
    // The menu's exit item stands disabled while the system closes the program.
    ui_->syuryo->setEnabled(!systemClose_);
    if (options_.values().kakunin && ui_->syuryo->isEnabled()) {
        askingToClose_ = true;
        const bool yes = services_.prompter.confirm(u"アプリケーションを終了しますか？"_s);
        askingToClose_ = false;
        if (!yes) {
            event->ignore();
            return;
        }
    }
    storeOrRemoveOptions();
    settleRecoveryOnClose();
    event->accept();
    closed_ = true;
    // Every other window goes with the main one, a drill window included.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != this && widget->isVisible())
            widget->hide();
    QCoreApplication::quit();
}

} // namespace tavrik
