// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five colour schemes and their colour pairs.

#include "model/Options.h"

#include <optional>
#include <utility>

namespace tavrik {

struct SchemeColors {
    ColorValue back;
    ColorValue fore;
};

// Colours of scheme `index`; scheme 4 takes the custom pair given. nullopt for an index
// outside the list (nothing is applied then).
std::optional<SchemeColors> schemeColors(int index, ColorValue customBack, ColorValue customFore);

// Sets the options' scheme colours from their selected scheme (iroS), scheme 4 taking the
// custom pair given (the stored one); an index outside the list changes nothing.
void applyColorScheme(OptionsModel& options, ColorValue customBack, ColorValue customFore);

// Red, green and blue of a colour value.
inline int redOf(ColorValue v) {
    return int(v & 0xFF);
}
inline int greenOf(ColorValue v) {
    return int((v >> 8) & 0xFF);
}
inline int blueOf(ColorValue v) {
    return int((v >> 16) & 0xFF);
}
inline ColorValue colorValue(int r, int g, int b) {
    return ColorValue(r & 0xFF) | (ColorValue(g & 0xFF) << 8) | (ColorValue(b & 0xFF) << 16);
}

} // namespace tavrik
