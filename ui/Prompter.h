// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message box of the program goes through a Prompter; the title is always "Tavrik".

#include <QString>

class QWidget;

namespace tavrik {

enum class PromptIcon { None, Information, Question, Warning, Critical };
enum class PromptButtons { Ok, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Yes, No, Cancel };

struct Prompt {
    QString text;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    PromptAnswer defaultButton = PromptAnswer::Ok;

    bool operator==(const Prompt&) const = default;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows the box modally and returns the button pressed (Escape or the close
    // button give Cancel, or No when there is no Cancel, or Ok for an OK box).
    virtual PromptAnswer ask(const Prompt& prompt) = 0;

    // The usual kinds, as the program's conventions have them.
    void inform(const QString& text) { ask({text, PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok}); }
    void warn(const QString& text) { ask({text, PromptIcon::Warning, PromptButtons::Ok, PromptAnswer::Ok}); }
    void critical(const QString& text) { ask({text, PromptIcon::Critical, PromptButtons::Ok, PromptAnswer::Ok}); }
    // Question icon, Yes/No, Yes as the default; true for Yes.
    bool confirm(const QString& text) {
        return ask({text, PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::Yes}) == PromptAnswer::Yes;
    }
};

// The real boxes: QMessageBox, parented to the active window.
class MessageBoxPrompter : public Prompter {
public:
    PromptAnswer ask(const Prompt& prompt) override;
};

} // namespace tavrik
