#pragma once
// The seams every benchmark of a window uses: nothing may open a real dialog, so every box
// takes its default button, every file and colour chooser is cancelled, and the clock stands.

#include "model/Clock.h"
#include "ui/ColorChooser.h"
#include "ui/FileChooser.h"
#include "ui/Prompter.h"

#include <QDateTime>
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

} // namespace tavrik::bench
