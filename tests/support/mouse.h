#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

// Double-clicks a widget the way a window system does (press, release, a
// second press that Qt turns into a double click, release), through the
// widget's window. QTest's widget overload sends the double click alone.
inline void doubleClick(QWidget *widget, QPoint at = {})
{
    if (at.isNull())
        at = widget->rect().center();
    QWidget *window = widget->window();
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
}
