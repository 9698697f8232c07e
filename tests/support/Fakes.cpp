// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fakes.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace tavrik::test {

// The prompter, file and colour fakes log each request before taking a reply from the front of a
// queue, so the logs also hold requests that had no scripted reply. An empty queue yields the
// default button or a cancel. The prompter turns leftover answers and unscripted prompts into a
// test failure, at the latest here; the file chooser only counts its misses.
FakePrompter::~FakePrompter() {
    // Outside a test function there is nothing to fail.
    if (QTest::currentTestFunction())
        verifyAllConsumed();
}

bool FakePrompter::verifyAllConsumed() {
    QString fault;
    if (!unexpected.isEmpty())
        fault = u"unscripted prompt: \""_s + unexpected.join(u"\", \""_s) + u"\""_s;
    if (!answers.empty())
        fault += (fault.isEmpty() ? QString() : u"; "_s) + QString::number(answers.size()) +
                 u" scripted answer(s) never asked for"_s;
    // Reported once: the next check looks only at what comes after this one.
    unexpected.clear();
    answers.clear();
    // Both lists are cleared by now. An earlier test failure suppresses just the qFail; the caller
    // still gets false for a fault found here.
    if (fault.isEmpty() || QTest::currentTestFailed())
        return fault.isEmpty();
    QTest::qFail(qPrintable(fault), __FILE__, __LINE__);
    return false;
}

PromptAnswer FakePrompter::ask(const Prompt& prompt) {
    asked.push_back(prompt);
    if (onAsk)
        onAsk(prompt);
    // Checked after onAsk, so the hook can still queue the answer to this very prompt.
    if (answers.empty()) {
        unexpected.append(prompt.text);
        return prompt.defaultButton;
    }
    PromptAnswer a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<QString> FakeFileChooser::next() {
    if (answers.empty()) {
        ++unexpected;
        return std::nullopt;
    }
    // Both values are read before pop_front() destroys the entry. A scripted empty string still
    // counts as a choice, not as a cancel.
    const bool cancelled = !answers.front().has_value();
    const QString path = answers.front().value_or(QString());
    answers.pop_front();
    if (cancelled)
        return std::nullopt;
    return path;
}

std::optional<QString> FakeFileChooser::openFile(const FileRequest& request) {
    opened.push_back(request);
    return next();
}

std::optional<QString> FakeFileChooser::saveFile(const FileRequest& request) {
    saved.push_back(request);
    return next();
}

std::optional<ColorValue> FakeColorChooser::choose(ColorValue start) {
    starts.push_back(start);
    if (answers.empty())
        return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
}

float FakeRandomSource::next() {
    if (values.empty())
        return 0.0f;
    // With two values, the third draw has drawn == 2 and 2 % 2 == 0, so it returns the first
    // again.
    return values[drawn++ % values.size()];
}

} // namespace tavrik::test
