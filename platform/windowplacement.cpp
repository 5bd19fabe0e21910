#include "platform/windowplacement.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {
// A window manager frames a new window a moment after it is mapped; until
// then the outer size is the bare client size, and a move made with it lands
// the frame off centre. The window is centred again once it is framed.
constexpr int FramePollMs = 10;
constexpr int FramePollLimit = 100;
constexpr int SettleMs = 50;

QSize outerSize(const QWidget *window)
{
    // QWidget::frameGeometry() can lag behind the window manager's frame;
    // the platform window's is current.
    return window->windowHandle() ? window->windowHandle()->frameGeometry().size()
                                  : window->frameGeometry().size();
}

QPoint centredPosition(const QWidget *window)
{
    const QRect area = window->screen()->geometry();
    const QSize outer = outerSize(window);
    return { area.left() + std::max(0, (area.width() - outer.width()) / 2),
        area.top() + std::max(0, (area.height() - outer.height()) / 2) };
}

bool isFramed(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && handle->isExposed() && !handle->frameMargins().isNull();
}

void centreOnceFramed(QPointer<QWidget> window, int pollsLeft)
{
    QTimer::singleShot(FramePollMs, window, [window, pollsLeft] {
        if (!window || !window->isVisible() || !window->screen())
            return;
        if (!isFramed(window)) {
            if (pollsLeft > 0)
                centreOnceFramed(window, pollsLeft - 1);
            return;
        }
        // Qt takes a requested position as granted at once, so the window's
        // own geometry cannot tell whether the window manager placed the
        // frame before or after the request: ask again once it has settled.
        window->move(centredPosition(window));
        QTimer::singleShot(SettleMs, window, [window] {
            if (window && window->isVisible() && window->screen())
                window->move(centredPosition(window));
        });
    });
}
} // namespace

void centreOnScreen(QWidget *window)
{
    if (!window->screen())
        return;
    window->move(centredPosition(window));
    if (window->windowHandle())
        centreOnceFramed(window, FramePollLimit);
}
