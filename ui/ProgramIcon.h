// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's icon, at every size it is drawn in.

#include <QIcon>

namespace tavrik {

// From the resources: 16 to 256 px, rendered from resources/icons/tavrik.svg.
QIcon programIcon();

} // namespace tavrik
