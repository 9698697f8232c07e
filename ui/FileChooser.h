// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Open and save dialogs; nullopt when the user cancels.

#include <QString>
#include <optional>

namespace tavrik {

struct FileRequest {
    QString title;
    QString filter;    // as the commands give it: "テキストファイル(*.txt)|*.txt"
    QString startName; // the last chosen name (may be empty)

    bool operator==(const FileRequest&) const = default;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual std::optional<QString> openFile(const FileRequest& request) = 0;
    // Adds no extension and asks nothing about overwriting: the commands do their own checks.
    virtual std::optional<QString> saveFile(const FileRequest& request) = 0;
};

// The real dialogs: QFileDialog, parented to the active window.
class DialogFileChooser : public FileChooser {
public:
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
};

} // namespace tavrik
