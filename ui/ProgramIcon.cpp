// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProgramIcon.h"

using namespace Qt::StringLiterals;

// The resources live in a static library: nothing would pull them into the program unless they
// are registered by name, outside any namespace.
static void registerResources() {
    Q_INIT_RESOURCE(tavrik);
}

namespace tavrik {

QIcon programIcon() {
    static const bool registered = (registerResources(), true);
    Q_UNUSED(registered);
    // Each size is decoded at once and sent to the window system with every window, so the
    // window icon stops at 128: the installed icons serve the desktop's larger sizes.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128})
        icon.addFile(u":/icons/hicolor/%1x%1/apps/tavrik.png"_s.arg(size), QSize(size, size));
    return icon;
}

} // namespace tavrik
