// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings window: its controls edit the live options, so every change counts at once.

#include "model/Options.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QLineEdit;

namespace Ui {
class Form3;
}

namespace tavrik {

struct Services;

class Form3 : public QDialog {
    Q_OBJECT
public:
    // Created hidden once, at start-up; it follows the options while it is hidden.
    Form3(Services& services, OptionsModel& options, QWidget* parent = nullptr);
    ~Form3() override;

    // The closing steps (the OK button and the close box): the two limit fields normalised and
    // checked; false, with the window left open, when the per-question limit is the longer.
    bool tryClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape closes as the close box does.
    void reject() override;

private:
    void showOptions();
    void showSchemeColors();
    void edit(const std::function<void(Options&)>& change);
    void connectControls();
    void schemeSelected(int index);
    void browse();
    bool limitFieldKeyPress(QLineEdit* field, QKeyEvent& key);

    Services& services_;
    OptionsModel& options_;
    std::unique_ptr<Ui::Form3> ui_;
    // True while the controls are set from the options, which must not write them back.
    bool showing_ = false;
    // The name the browse dialog offers next: the one chosen last.
    QString lastBrowsed_;
};

} // namespace tavrik
