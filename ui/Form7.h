#pragma once
// The version window: the program's name, version and author, in texts that can be copied.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class Form7;
}

namespace tavrik {

class Form7 : public QDialog {
    Q_OBJECT
public:
    explicit Form7(QWidget* parent = nullptr);
    ~Form7() override;

private:
    void layOut();

    std::unique_ptr<Ui::Form7> ui_;
};

// The Click of versionj: the version window, modally over `mainWindow`, with the status text
// it shows while open.
void runVersionWindow(QWidget& mainWindow, const std::function<void(const QString&)>& setStatus);

} // namespace tavrik
