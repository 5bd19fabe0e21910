#pragma once

#include <QObject>

class QWidget;

// Tells when a window is minimised on Wayland, where Qt's own title bar (kept
// where the user asks for it: platform/waylanddecoration.h) offers a minimise
// button whatever the window asks for, and where the client is not told that
// the compositor hid the window and cannot ask for it back. The
// window's owner brings it back by hiding and showing it: the compositor maps
// it as a new window. On other platforms it never reports anything.
class WaylandMinimiseWatch : public QObject
{
    Q_OBJECT

public:
    // Watches the window, whose native window it creates, for as long as it
    // lives; returns nullptr off Wayland.
    static WaylandMinimiseWatch *watch(QWidget *window);

Q_SIGNALS:
    // From the event loop, once the minimise request is out.
    void minimised();

private:
    explicit WaylandMinimiseWatch(QWidget *window);
};
