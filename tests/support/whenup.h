#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Calls `act` once `window` is up as the modal window with a focused
// control. It polls from the event loop instead of waiting, so it also works
// when the modal run starts later from inside another wait.
inline void whenUp(QWidget *window, const std::function<void()> &act)
{
    QTimer::singleShot(10, window, [window, act] {
        if (window->isVisible() && QApplication::activeModalWidget() == window
            && QApplication::focusWidget())
            act();
        else
            whenUp(window, act);
    });
}
