#pragma once
// The main window: the group editor, its menus and the item view of the selected item.

#include "model/ItemTable.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QKeyEvent;

namespace Ui {
class Form1;
}

namespace tavrik {

struct Services;
struct DrillHost;
class Form2;
class OptionsModel;
class TickTimerFactory;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    Form1(Services& services, OptionsModel& options, QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up steps after the single-instance check: size, placement, status,
    // stored position and options, drill caption, start-up group.
    void startUp();
    // A close requested by the system (session end, SIGTERM): no question, options stored;
    // a quit question already open is answered No first.
    void closeForSystem();
    // The close went through (options stored or removed): the program is ending, even when
    // the close came while start-up still had a message open and the window was never shown.
    bool isClosed() const { return closed_; }

    ItemTable& items() { return items_; }
    Services& services() { return services_; }
    OptionsModel& options() { return options_; }

    // The path of the group being edited; empty for a new group.
    const QString& currentPath() const { return currentPath_; }
    void setCurrentPath(const QString& path) { currentPath_ = path; }
    // The name last chosen in a file dialog, offered again by the next one.
    const QString& lastChosenName() const { return lastChosenName_; }
    void setLastChosenName(const QString& name) { lastChosenName_ = name; }

    QListView* list() const;
    // -1 while no row is selected.
    int selectedRow() const;
    // Selects `row` (refreshItemView runs) or clears the selection for -1.
    void selectRow(int row);
    void refreshItemView();
    void clearItemView();
    // Puts the texts into the record labels (times asked, times correct, correct rate,
    // average time), each label sized to its text.
    void showRecordTexts(const QString& timesAsked, const QString& timesCorrect,
                         const QString& correctRate, const QString& averageTime);

    QString statusText() const;
    void setStatusText(const QString& text);

    // Sets schemeBackColor/schemeForeColor from the selected scheme (nothing for an
    // index outside the list); scheme 4 takes the stored custom colours.
    void applyColorScheme();
    // Gives List1 the current scheme colours.
    void applySchemeToList();
    // Rebuilds the drill menu item's caption from the current mode.
    void updateDrillCaption();

    // The Click of skaisi (F1): starts a drill over this window.
    void startDrill();
    // The running drill's window; nullptr when no drill runs.
    Form2* drillWindow() const;
    // The timers a drill runs on (tests tick them by hand).
    void setDrillTimers(TickTimerFactory& timers) { drillTimers_ = &timers; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void placeLabel1();
    QPoint centredPosition() const;
    void restorePosition();
    void connectCommands();
    void previousClicked();
    void nextClicked();
    bool fieldKeyPress(QLineEdit* field, QKeyEvent& event);
    void selectionChanged();
    void storeOrRemoveOptions();
    double toTwips(int pixels, bool vertical) const;
    // Everything of this window a drill uses.
    DrillHost drillHost();

    Services& services_;
    OptionsModel& options_;
    ItemTable items_;
    QString currentPath_;
    QString lastChosenName_;

    std::unique_ptr<Ui::Form1> ui_;
    QLabel* statusPanel_ = nullptr;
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
};

} // namespace tavrik
