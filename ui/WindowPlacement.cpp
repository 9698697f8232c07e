// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

const QString placerName = u"placeByOuterSize"_s;

// Places its window again each time the outer size it was placed by turns out different,
// until the window has a frame.
class Placer : public QObject {
public:
    Placer(QWidget& window, std::function<QPoint(QSize)> place)
        : QObject(&window), window_(window), place_(std::move(place)) {
        setObjectName(placerName);
        window.installEventFilter(this);
    }

    void placeNow() {
        pending_ = false;
        outer_ = window_.frameGeometry().size();
        window_.move(place_(outer_));
        // Framed: from here on the window is the user's to move.
        if (window_.isVisible() && outer_ != window_.size())
            deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        switch (event->type()) {
        case QEvent::Hide:
            deleteLater();
            break;
        // A frame can arrive with any of these; a window manager that keeps the client where
        // it was asked to be sends no move at all.
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::Paint:
            if (!pending_ && window_.frameGeometry().size() != outer_) {
                // Not in the middle of the event that told.
                pending_ = true;
                QMetaObject::invokeMethod(this, &Placer::placeNow, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget& window_;
    std::function<QPoint(QSize)> place_;
    QSize outer_;
    bool pending_ = false;
};

} // namespace

QPoint centreOverWindow(QSize window, QRect other, QSize screen) {
    int left = other.left() + (other.width() - window.width()) / 2;
    int top = other.top() + (other.height() - window.height()) / 2;
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (left + window.width() > screen.width())
        left = screen.width() - window.width();
    if (top + window.height() > screen.height())
        top = screen.height() - window.height();
    return {left, top};
}

void centreOverWindow(QWidget& window, const QWidget& other) {
    const QPointer<const QWidget> over(&other);
    placeByOuterSize(window, [&window, over](QSize outer) {
        if (!over)
            return window.frameGeometry().topLeft();
        const QScreen* screen = over->screen() ? over->screen() : window.screen();
        const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
        return centreOverWindow(outer, over->frameGeometry(), screenSize);
    });
}

void placeByOuterSize(QWidget& window, std::function<QPoint(QSize outer)> place) {
    for (QObject* earlier : window.findChildren<QObject*>(placerName, Qt::FindDirectChildrenOnly))
        delete earlier;
    (new Placer(window, std::move(place)))->placeNow();
}

} // namespace tavrik
