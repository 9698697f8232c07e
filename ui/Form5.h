#pragma once
// The add and insert dialog: enters new items one after another into the main window's group.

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

class Form1;

enum class AddInsertMode { Add, Insert };

// The Click of tuika (Add) or sounyuu (Insert) on the main window: runs the dialog modally.
void runAddInsertDialog(Form1& window, AddInsertMode mode);

class Form5 : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog for `mode` over `window`; the caller shows it (runAddInsertDialog
    // does the main window's part around it).
    Form5(Form1& window, AddInsertMode mode);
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
    bool importanceKey(QKeyEvent& key);
    bool importanceInput(QInputMethodEvent& input);
    void routeEnterFrom(QLineEdit* field);
    void switchClicked(QCheckBox* box, bool checked);
    void focusField(QLineEdit* field);
    // Stores the fields as a new row; false (and the refusal shown) when it cannot.
    bool storeAsNew();
    void replaceRow(int row);
    QString modeWord() const;

    Form1& window_;
    AddInsertMode mode_;
    std::unique_ptr<Ui::Form5> ui_;
    QLabel* statusPanel_ = nullptr;
    // Set while the filtered part of a composition is passed on to the importance field.
    bool forwardingInput_ = false;
};

} // namespace tavrik
