// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user settings store: application "tavrik", sections "WinPos" and "settei".

#include "model/Options.h"

#include <QPointF>
#include <QSettings>
#include <memory>
#include <optional>

namespace tavrik {

struct StoredWindowPosition {
    std::optional<double> left; // units of 1/1440 inch
    std::optional<double> top;
};

class SettingsStore {
public:
    // The real store: QSettings, NativeFormat, user scope, ~/.config/tavrik.conf. When
    // something other than a file (or a link to one) stands there, the store is left alone:
    // loading gives the defaults, and saving and removing do nothing.
    SettingsStore();

    // Reads every option; a missing or unconvertible value, or an index outside
    // its list, leaves the default given.
    Options loadOptions(const Options& defaults = {}) const;
    StoredWindowPosition loadWindowPosition() const;
    // The stored custom colours (defaults white and black).
    std::pair<ColorValue, ColorValue> loadCustomColors() const;

    // Stores in the fixed order; iroB/iroF only when the scheme is 4.
    void save(const Options& options, ColorValue schemeBack, ColorValue schemeFore,
              double leftTwips, double topTwips);
    // Deletes the program's whole entry, the file included.
    void removeAll();

private:
    void rewriteAsRead();

    std::unique_ptr<QSettings> settings_; // null when the store is left alone
};

} // namespace tavrik
