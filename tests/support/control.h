#pragma once

#include <QObject>
#include <QtGlobal>

// A window's control of the given object name, found as the end-to-end
// scripts and the benchmark driver find it. A window without it ends the
// test process: no test can go on without its controls.
template<typename Control> Control *control(const QObject &window, const char *name)
{
    auto *found = window.findChild<Control *>(QLatin1StringView(name));
    if (!found)
        qFatal("%s has no control %s", qPrintable(window.objectName()), name);
    return found;
}
