// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A colour chooser that starts from a given colour; nullopt when the user cancels.

#include "model/Options.h"

#include <optional>

namespace tavrik {

class ColorChooser {
public:
    virtual ~ColorChooser() = default;
    virtual std::optional<ColorValue> choose(ColorValue start) = 0;
};

class DialogColorChooser : public ColorChooser {
public:
    std::optional<ColorValue> choose(ColorValue start) override;
};

} // namespace tavrik
