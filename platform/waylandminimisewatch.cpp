#include "platform/waylandminimisewatch.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

WaylandMinimiseWatch *WaylandMinimiseWatch::watch(QWidget *window)
{
    if (QGuiApplication::platformName() != QLatin1StringView("wayland"))
        return nullptr;
    return new WaylandMinimiseWatch(window);
}

WaylandMinimiseWatch::WaylandMinimiseWatch(QWidget *window)
    : QObject(window)
{
    // The title bar sets the state on the window itself; Qt takes the state
    // back at once, as Wayland never says that a window is minimised.
    window->winId();
    connect(
        window->windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if (state == Qt::WindowMinimized)
                QMetaObject::invokeMethod(
                    this, &WaylandMinimiseWatch::minimised, Qt::QueuedConnection);
        });
}
