// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test doubles for the seams: they record what was asked and answer from a script.

#include "model/Clock.h"
#include "model/RandomSource.h"
#include "ui/ColorChooser.h"
#include "ui/FileChooser.h"
#include "ui/Prompter.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tavrik::test {

// Answers prompts from a queue: every prompt must be scripted. One with nothing queued is
// recorded in `unexpected` and answered with its default button, so the code under test goes
// on, and the test fails when the prompter is checked: by verifyAllConsumed(), which the
// fixtures call in their cleanup, or at the latest when the prompter goes away.
class FakePrompter : public Prompter {
public:
    ~FakePrompter() override;
    PromptAnswer ask(const Prompt& prompt) override;
    void answer(PromptAnswer a) { answers.push_back(a); }
    // Fails the running test (false) when a prompt came unscripted or a scripted answer was
    // never asked for, naming the prompts; then starts afresh. A test that already failed is
    // not failed again.
    bool verifyAllConsumed();

    std::vector<Prompt> asked;
    std::deque<PromptAnswer> answers;
    QStringList unexpected;
    // Runs as each prompt comes, while the window behind it is as the prompt finds it.
    std::function<void(const Prompt&)> onAsk;
};

class FakeFileChooser : public FileChooser {
public:
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    // nullopt in the queue is a cancel; an empty queue cancels too and is recorded.
    void answer(std::optional<QString> path) { answers.push_back(std::move(path)); }

    std::vector<FileRequest> opened;
    std::vector<FileRequest> saved;
    std::deque<std::optional<QString>> answers;
    int unexpected = 0;

private:
    std::optional<QString> next();
};

class FakeColorChooser : public ColorChooser {
public:
    std::optional<ColorValue> choose(ColorValue start) override;
    std::vector<ColorValue> starts;
    std::deque<std::optional<ColorValue>> answers;
};

class FakeClock : public Clock {
public:
    QDateTime now() const override { return time; }
    QDateTime time = QDateTime(QDate(2026, 12, 1), QTime(9, 5, 0));
};

class FakeRandomSource : public RandomSource {
public:
    // Cycles through `values`; 0 when empty.
    float next() override;
    std::vector<float> values;
    size_t drawn = 0;
};

} // namespace tavrik::test
