// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys and mouse presses on the drill window's controls that mean more there than Qt
// makes of them, turned into the user's acts.

#include <QObject>
#include <functional>
#include <vector>

class QPushButton;
class QWidget;

namespace tavrik {

class DrillInputFilter : public QObject {
    Q_OBJECT
public:
    struct Acts {
        std::function<void()> switchConfident;
        // A click on the answer shows the typed answer (true), and one on that the answer.
        std::function<void(bool typed)> showTypedAnswer;
        // The questions are changing over.
        std::function<bool()> switching;
    };

    explicit DrillInputFilter(Acts acts);

    // The drill's buttons, in the order a shared access key tries them; `reveal` is 解答 and
    // `end` is 終了.
    void watchButtons(std::vector<QPushButton*> buttons, QPushButton* reveal, QPushButton* end);
    // A left click on `widget` shows the typed answer (`typed`) or the answer.
    void watchClicks(QWidget* widget, bool typed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool buttonEvent(const QPushButton* button, QEvent* event);

    Acts acts_;
    std::vector<QPushButton*> buttons_;
    QPushButton* reveal_ = nullptr;
    QPushButton* end_ = nullptr;
    std::vector<QWidget*> showTyped_;
    std::vector<QWidget*> showAnswer_;
    // The right button is down on 解答 since a press that switched.
    bool rightPressed_ = false;
};

} // namespace tavrik
