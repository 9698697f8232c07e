// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seams every benchmark of a window uses: nothing may open a real dialog, so every box
// takes its default button, every file and colour chooser is cancelled, and the clock stands.
// MainWindowBench puts a main window on them.

#include "model/Clock.h"
#include "model/GroupDocument.h"
#include "model/Options.h"
#include "model/RandomSource.h"
#include "storage/SettingsStore.h"
#include "ui/ColorChooser.h"
#include "ui/FileChooser.h"
#include "ui/Form1.h"
#include "ui/Prompter.h"
#include "ui/Services.h"

#include <QDateTime>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace tavrik::bench {

class DefaultPrompter : public Prompter {
public:
    PromptAnswer ask(const Prompt& prompt) override { return prompt.defaultButton; }
};
class NoFiles : public FileChooser {
public:
    std::optional<QString> openFile(const FileRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileRequest&) override { return std::nullopt; }
};
class NoColors : public ColorChooser {
public:
    std::optional<ColorValue> choose(ColorValue) override { return std::nullopt; }
};
class FixedClock : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 1), QTime(9, 0)); }
};

// A main window on the seams above, not yet shown, with its settings in a folder of its own so
// that no benchmark reads or writes the user's.
struct MainWindowBench {
    explicit MainWindowBench(std::unique_ptr<RandomSource> randomSource)
        : random(std::move(randomSource)) {}

    // Confirmations skipped (kndr), so a command never stops at a question.
    void skipConfirmations() {
        Options values = options.values();
        values.kndr = true;
        options.setValues(values);
    }

    static SettingsStore settingsIn(const QTemporaryDir& dir) {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        return SettingsStore();
    }

    QTemporaryDir configDir;
    DefaultPrompter prompter;
    NoFiles files;
    NoColors colors;
    FixedClock clock;
    std::unique_ptr<RandomSource> random;
    SettingsStore settings = settingsIn(configDir);
    Services services{prompter, files, colors, clock, *random, settings};
    OptionsModel options;
    GroupDocument document;
    Form1 window{services, options, document};
};

} // namespace tavrik::bench
