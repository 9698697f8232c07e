// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The outside world a window may use, handed down from main() (real) or a test (fakes).

namespace tavrik {

class Prompter;
class FileChooser;
class ColorChooser;
class Clock;
class RandomSource;
class SettingsStore;

struct Services {
    Prompter& prompter;
    FileChooser& files;
    ColorChooser& colors;
    Clock& clock;
    RandomSource& random;
    SettingsStore& settings;
};

} // namespace tavrik
