// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store: any bytes as the stored file. Loading never fails and gives values within
// their ranges, and what was loaded is stored and loaded again unchanged: keys that cannot be
// read (under a header such as "[settei/") keep their defaults and are gone after the save.

#include "FuzzSupport.h"
#include "storage/FileName.h"
#include "storage/SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <cmath>

using namespace tavrik;
using namespace tavrik::fuzz;

namespace {

// A text that the store can hold as written: UTF-8 text, or the bytes of a file name whose
// stray bytes stand as U+DC80..U+DCFF; any other lone surrogate (a hand-written "\xd800"
// escape can make one) has no bytes.
bool storable(const QString& text) {
    return fileNameFromBytes(fileNameBytes(text)) == text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A folder of its own each time: QSettings caches a file by its path within a process.
    static int run = 0;
    const QString folder = scratchFile(QStringLiteral("settings%1").arg(run++));
    FUZZ_CHECK(QDir().mkpath(folder));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    writeBytes(folder + QStringLiteral("/tavrik.conf"), reinterpret_cast<const char*>(data), size);

    Options loaded;
    {
        SettingsStore store;
        loaded = store.loadOptions();
        FUZZ_CHECK(loaded.mode >= 0 && loaded.mode < modeNames().size());
        FUZZ_CHECK(loaded.iroS >= 0 && loaded.iroS < schemeNames().size());
        FUZZ_CHECK(loaded.iroB <= 0xFFFFFF && loaded.iroF <= 0xFFFFFF);
        const StoredWindowPosition position = store.loadWindowPosition();
        FUZZ_CHECK(!position.left || std::isfinite(*position.left));
        FUZZ_CHECK(!position.top || std::isfinite(*position.top));
        const auto [back, fore] = store.loadCustomColors();
        FUZZ_CHECK(back <= 0xFFFFFF && fore <= 0xFFFFFF);
        store.save(loaded, loaded.iroB, loaded.iroF, 120, 240);
    }
    if (storable(loaded.time1) && storable(loaded.time2) && storable(loaded.jopen) &&
        storable(loaded.saisyuu)) {
        SettingsStore again;
        FUZZ_CHECK(again.loadOptions() == loaded);
    }
    QDir(folder).removeRecursively();
    return 0;
}
