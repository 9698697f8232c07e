// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the group editor, its menus and the item view of the selected item.

#include "ui/MainView.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QKeyEvent;

namespace Ui {
class Form1;
}

namespace tavrik {

struct DrillHost;
class Form2;
class GroupReadAhead;
class RecoveryKeeper;
class TickTimer;
class LongLineField;
class TickTimerFactory;
class Form3;

class Form1 : public QMainWindow, public MainView {
    Q_OBJECT
public:
    // The window edits `document`; it follows `options` (list colours, drill caption) for as
    // long as it lives.
    Form1(Services& services, OptionsModel& options, GroupDocument& document,
          QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up steps after the single-instance check: size, placement, status,
    // stored position and options, drill caption, start-up group (`groupFile` when the
    // command line names one, else the stored start-up file). The group comes from
    // `readAhead` when that was started on the same file.
    void startUp(const std::optional<QString>& groupFile = std::nullopt,
                 GroupReadAhead* readAhead = nullptr);
    // A close requested by the system (session end, SIGTERM): no question, options stored;
    // a quit question already open is answered No first.
    void closeForSystem();
    // Keeps a recovery copy of the group in `folder` from now on, the copies at most about a
    // second apart (by `timers`, the real ones when null). Called before startUp, which then
    // first offers a copy that an earlier run left.
    void keepRecoveryCopies(const QString& folder, TickTimerFactory* timers = nullptr);
    // nullptr while no copy is kept.
    RecoveryKeeper* recovery() const { return recovery_.get(); }
    // The session ends: a change not yet in the copy goes there now.
    void flushRecovery();
    // The close went through (options stored or removed): the program is ending, even when
    // the close came while start-up still had a message open and the window was never shown.
    bool isClosed() const { return closed_; }
    // Stores the window position and the options, or removes the whole settings entry when
    // reji is set: what the close does before the program ends.
    void storeOrRemoveOptions();

    // What the commands of this window, and the windows it opens, work on.
    MainContext context() { return {document_, options_, services_, *this}; }
    GroupDocument& document() { return document_; }
    OptionsModel& options() { return options_; }
    Services& services() { return services_; }

    QListView* list() const;

    // The Click of skaisi (F1): starts a drill over this window.
    void startDrill();
    // The running drill's window; nullptr when no drill runs.
    Form2* drillWindow() const;
    // The timers a drill runs on (tests tick them by hand).
    void setDrillTimers(TickTimerFactory& timers) { drillTimers_ = &timers; }

    // MainView
    int selectedRow() const override;
    void selectRow(int row) override;
    void refreshItemView() override;
    void clearItemView() override;
    QString fieldText(MainField field) const override;
    void setFieldText(MainField field, const QString& text) override;
    void selectFieldText(MainField field) override;
    void showRecordTexts(const QString& timesAsked, const QString& timesCorrect,
                         const QString& correctRate, const QString& averageTime) override;
    QString statusText() const override;
    void setStatusText(const QString& text) override;
    void focusControl(MainControl control) override;
    QWidget& widget() override { return *this; }

    // The settings window, created hidden with the main window and kept for the whole run.
    Form3& settingsWindow() const { return *settingsWindow_; }
    // The Click of settei (F2): the settings window, modally, over this one.
    void openSettingsWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Layout and wiring.
    void layOut();
    void placeLabel1();
    void connectCommands();
    // The list's colours and the drill menu item's caption, from the current options.
    void followOptions();
    QLineEdit* field(MainField field) const;
    LongLineField& longText(QLineEdit& field) const;

    // The item view.
    void previousClicked();
    void nextClicked();
    void selectionChanged();

    // The event filter's concerns: Alt+R shared by the run menu and modosu, the list's keys,
    // the list's mouse (it always keeps a selected row), and the item fields' typing rules.
    bool sharedAccessKey(QEvent& event);
    bool listEvent(QEvent& event);
    bool listMouseEvent(QEvent& event);
    bool fieldEvent(QLineEdit& field, QEvent& event);
    bool fieldKeyPress(QLineEdit* field, QKeyEvent& event);

    // Start-up and close (Form1Lifecycle.cpp).
    // The top-left that centres a window of outer size `outer` on the screen.
    QPoint centredPosition(QSize outer) const;
    void restorePosition();
    double toTwips(int pixels, bool vertical) const;

    // The recovery copy (Form1Recovery.cpp). True when start-up is over: the copy was taken,
    // or the program was closed while asking.
    bool offerRecovery();
    // The copy goes when the user leaves; any other close writes what is pending.
    void settleRecoveryOnClose();

    Services& services_;
    OptionsModel& options_;
    GroupDocument& document_;

    std::unique_ptr<Ui::Form1> ui_;
    QLabel* statusPanel_ = nullptr;
    // A window of its own, not a child: its controls' names must not shadow this window's.
    std::unique_ptr<Form3> settingsWindow_;
    // The four fields' texts, which a long text shows only in part (owned by their fields).
    LongLineField* fieldTexts_[4] = {};
    // True while selectRow changes the selection, which refreshes once itself.
    bool selecting_ = false;
    // The list ignored the last mouse press, so it ignores its release too.
    bool pressSwallowed_ = false;
    // The close comes from the system: no question.
    bool systemClose_ = false;
    bool askingToClose_ = false;
    bool closed_ = false;
    QPointer<QWidget> drill_;
    TickTimerFactory* drillTimers_;
    std::unique_ptr<TickTimer> recoveryTimer_;
    std::unique_ptr<RecoveryKeeper> recovery_;
};

} // namespace tavrik
