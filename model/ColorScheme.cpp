// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ColorScheme.h"

namespace tavrik {

// Turns a scheme index into a back and fore pair, and passes the pair of the selected scheme on to
// the options. Red sits in the lowest byte, so 0xFF0000 is pure blue.
std::optional<SchemeColors> schemeColors(int index, ColorValue customBack, ColorValue customFore) {
    switch (index) {
    case 0:
        return SchemeColors{0xFFFFFF, 0x000000};
    case 1:
        return SchemeColors{0x000000, 0xC0C0C0};
    case 2:
        return SchemeColors{0xFFC0C0, 0xFF0000};
    case 3:
        return SchemeColors{0xFFC0FF, 0xFF00FF};
    case 4:
        // Only the low 24 bits of a custom colour survive: 0x01FFFFFF becomes 0xFFFFFF.
        return SchemeColors{customBack & 0xFFFFFF, customFore & 0xFFFFFF};
    default:
        return std::nullopt;
    }
}

void applyColorScheme(OptionsModel& options, ColorValue customBack, ColorValue customFore) {
    if (const auto colors = schemeColors(options.values().iroS, customBack, customFore))
        options.setSchemeColors(colors->back, colors->fore);
}

} // namespace tavrik
