// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ColorChooser.h"

#include "model/ColorScheme.h"

#include <QApplication>
#include <QColorDialog>

namespace tavrik {

std::optional<ColorValue> DialogColorChooser::choose(ColorValue start) {
    QColorDialog dialog(QColor(redOf(start), greenOf(start), blueOf(start)),
                        QApplication::activeWindow());
    // Qt's own dialog: it speaks the program's language whatever the desktop's.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    // An invalid QColor reads as black, which would pass for the user's choice.
    if (!chosen.isValid())
        return std::nullopt;
    return colorValue(chosen.red(), chosen.green(), chosen.blue());
}

} // namespace tavrik
