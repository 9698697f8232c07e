// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fontconfig's start, done on a thread of its own while the main thread opens the display.

#include <thread>

namespace tavrik {

// Fontconfig's configuration and font caches take several milliseconds of parsing, which the
// first window would otherwise wait for. They need no display, so they can start with the
// program.
class FontWarmUp {
public:
    // Does nothing where the program is built without fontconfig or no thread can be had.
    FontWarmUp();
    // Waits for the reading to end. Called before any window uses a font, so that Qt never
    // reads the configuration a second time beside it.
    void finish();
    ~FontWarmUp() { finish(); }
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread thread_;
};

} // namespace tavrik
