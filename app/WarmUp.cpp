#include "WarmUp.h"

#include <system_error>

#ifdef TAVRIK_HAVE_DBUS
#include <QDBusConnection>
#endif

#ifdef TAVRIK_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace tavrik {

namespace {

// No thread to be had: Qt does the work itself when it needs it, as it would without this.
template <class F> std::thread threadOrNone(F work) {
    try {
        return std::thread(std::move(work));
    } catch (const std::system_error&) {
        return {};
    }
}

} // namespace

FontWarmUp::FontWarmUp() {
#ifdef TAVRIK_HAVE_FONTCONFIG
    // Kept by fontconfig as its current configuration, which Qt's font database then finds
    // ready. Nothing to check: Qt makes its own call, and reports its own trouble.
    thread_ = threadOrNone([] { FcInit(); });
#endif
}

void FontWarmUp::finish() {
    if (thread_.joinable())
        thread_.join();
}

SessionBusWarmUp::SessionBusWarmUp() {
    // Qt keeps the connection, made or failed, for every later caller; a desktop without a
    // bus costs a failed attempt to start one, made here instead of in the way.
#ifdef TAVRIK_HAVE_DBUS
    thread_ = threadOrNone([] { (void)QDBusConnection::sessionBus(); });
#endif
}

SessionBusWarmUp::~SessionBusWarmUp() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace tavrik
