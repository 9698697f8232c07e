#include "ui/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

namespace tavrik {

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
    const QScreen* screen = other.screen() ? other.screen() : window.screen();
    const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
    const QSize outer = window.frameGeometry().size();
    window.move(centreOverWindow(outer, other.frameGeometry(), screenSize));
}

} // namespace tavrik
