// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileChooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// "Description|pattern[|Description|pattern…]" becomes Qt's "Description(pattern);;…".
// A description that already ends with its patterns in parentheses is shown as it is.
QString qtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ').simplified();
        if (description.endsWith(u'(' + patterns + u')'))
            entries.append(description);
        else
            entries.append(description + u" ("_s + patterns + u')');
    }
    if (entries.isEmpty() && !filter.isEmpty())
        entries.append(filter);
    return entries.join(u";;"_s);
}

std::optional<QString> run(const FileRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(QApplication::activeWindow(), request.title);
    // Qt's own dialog: it speaks the program's language whatever the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode);
    // Any name may be chosen; the commands check existence themselves.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(qtFilter(request.filter));
    if (!request.startName.isEmpty()) {
        const QFileInfo start(request.startName);
        if (start.isAbsolute() || request.startName.contains(u'/'))
            dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return std::nullopt;
    return chosen.front();
}

} // namespace

std::optional<QString> DialogFileChooser::openFile(const FileRequest& request) {
    return run(request, QFileDialog::AcceptOpen);
}

std::optional<QString> DialogFileChooser::saveFile(const FileRequest& request) {
    return run(request, QFileDialog::AcceptSave);
}

} // namespace tavrik
