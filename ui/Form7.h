// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The version window: the program's name, version and author, in texts that can be copied.

#include <QDialog>
#include <memory>

namespace Ui {
class Form7;
}

namespace tavrik {

struct MainContext;

class Form7 : public QDialog {
    Q_OBJECT
public:
    explicit Form7(QWidget* parent = nullptr);
    ~Form7() override;

private:
    void layOut();

    std::unique_ptr<Ui::Form7> ui_;
};

// The Click of versionj: the version window, modally over the main window, with the status text
// the main window shows while it is open.
void runVersionWindow(const MainContext& context);

} // namespace tavrik
