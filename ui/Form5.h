// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The add and insert dialog: enters new items one after another into the main window's group.

#include "model/ItemRules.h"
#include "ui/MainView.h"

#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class Form5;
}

namespace tavrik {

enum class AddInsertMode { Add, Insert };

// The Click of tuika (Add) or sounyuu (Insert) on the main window: runs the dialog modally.
void runAddInsertDialog(const MainContext& c, AddInsertMode mode);

class Form5 : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog for `mode` over the main view; the caller shows it (runAddInsertDialog
    // does the main window's part around it).
    Form5(const MainContext& c, AddInsertMode mode);
    ~Form5() override;

    AddInsertMode mode() const { return mode_; }
    QString statusText() const;
    void setStatusText(const QString& text);

    // The Click of Command1: checks the fields against the group and stores the item.
    void store();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool textFieldKey(QLineEdit* field, QKeyEvent& key);
    void routeEnterFrom(QLineEdit* field);
    void switchClicked(QCheckBox* box, bool checked);
    void focusField(QLineEdit* field);
    TypedItem typedItem() const;
    // Stores the fields as a new row; false (and the refusal shown) when it cannot.
    bool storeAsNew();
    void replaceRow(int row);
    QString modeWord() const;

    MainContext main_;
    AddInsertMode mode_;
    std::unique_ptr<Ui::Form5> ui_;
    QLabel* statusPanel_ = nullptr;
};

} // namespace tavrik
