// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontWarmUp.h"

#include <system_error>

#ifdef TAVRIK_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace tavrik {

FontWarmUp::FontWarmUp() {
#ifdef TAVRIK_HAVE_FONTCONFIG
    // Kept by fontconfig as its current configuration, which Qt's font database then finds
    // ready. Nothing to check: Qt makes its own call, and reports its own trouble.
    try {
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: Qt reads the configuration itself, as it would without this.
    }
#endif
}

void FontWarmUp::finish() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace tavrik
