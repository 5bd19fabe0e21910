/*
 * Ends the process early only on Wayland, after releasing the desktop services; elsewhere it
 * returns.
 */
#include "platform/qtteardown.h"

#include "platform/processend.h"
#include "platform/shellservices.h"

#include <QGuiApplication>

void endBeforeQtTeardownOnWayland(int status)
{
    if (QGuiApplication::platformName() != QLatin1StringView("wayland"))
        return;
    ShellServices::releaseDesktop();
    ProcessEnd::exitNow(status);
}
