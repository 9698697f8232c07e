#pragma once
// Parts of the start that need no window, done on threads of their own while the main thread
// opens the display and builds the windows.

#include <thread>

namespace tavrik {

// Fontconfig's configuration and font caches: several milliseconds of parsing that the first
// window would otherwise wait for. Needs no display, so it can start with the program.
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

// The connection to the session bus, which the menu bar asks for as it is made (to learn
// whether the desktop shows menus of its own). Made once the application object exists; must
// end before that object goes, which declaring it after the object sees to.
class SessionBusWarmUp {
public:
    SessionBusWarmUp();
    ~SessionBusWarmUp();
    SessionBusWarmUp(const SessionBusWarmUp&) = delete;
    SessionBusWarmUp& operator=(const SessionBusWarmUp&) = delete;

private:
    std::thread thread_;
};

} // namespace tavrik
