#pragma once
// The main window: the group editor, its menus and the item view of the selected item.

#include "model/ItemTable.h"

#include <QMainWindow>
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
class OptionsModel;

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
    // Stores the window position and the options, or removes the whole settings entry when
    // reji is set: what the close does before the program ends.
    void storeOrRemoveOptions();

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

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The menu items whose windows are not there yet stand disabled, F1 and F2 with them, so
    // that no command silently does nothing. Each window's work takes its item off the list.
    void disableUnbuiltCommands();
    void layOut();
    void placeLabel1();
    // The top-left that centres a window of outer size `outer` on the screen.
    QPoint centredPosition(QSize outer) const;
    void restorePosition();
    void connectCommands();
    void previousClicked();
    void nextClicked();
    bool fieldKeyPress(QLineEdit* field, QKeyEvent& event);
    void selectionChanged();
    double toTwips(int pixels, bool vertical) const;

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
};

} // namespace tavrik
