#include "app/windowplacement.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {
// A window manager frames a new window a moment after it is mapped; until
// then the outer size is the bare client size.
constexpr int FramePollMs = 10;
constexpr int FramePollLimit = 50;

void moveToCentre(QWidget *window)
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

bool hasFrame(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && !handle->frameMargins().isNull();
}

void centreOnceFramed(QPointer<QWidget> window, int pollsLeft)
{
    QTimer::singleShot(FramePollMs, window, [window, pollsLeft] {
        if (!window || !window->isVisible())
            return;
        if (hasFrame(window))
            moveToCentre(window);
        else if (pollsLeft > 0)
            centreOnceFramed(window, pollsLeft - 1);
    });
}
} // namespace

void centreOnScreen(QWidget *window)
{
    moveToCentre(window);
    if (!hasFrame(window))
        centreOnceFramed(window, FramePollLimit);
}
