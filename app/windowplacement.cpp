#include "app/windowplacement.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    // QWidget::frameGeometry() can lag behind the window manager's frame;
    // the platform window's is current.
    const QSize outer = window->windowHandle() ? window->windowHandle()->frameGeometry().size()
                                               : window->frameGeometry().size();
    const QRect area = screen->geometry();
    window->move(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                 area.top() + std::max(0, (area.height() - outer.height()) / 2));
}
