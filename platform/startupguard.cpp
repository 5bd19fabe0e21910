#include "platform/startupguard.h"

#include <cstdio>
#include <cstdlib>

StartupGuard::StartupGuard()
{
    s_held.clear();
    s_previous = qInstallMessageHandler(&StartupGuard::handle);
}

StartupGuard::~StartupGuard()
{
    qInstallMessageHandler(s_previous);
    for (const auto &[type, message] : s_held)
        qt_message_output(type, QMessageLogContext(), message);
    s_held.clear();
}

QString StartupGuard::failureLine()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    QString named;
    if (!display.isEmpty())
        named = QStringLiteral("DISPLAY=%1").arg(display);
    if (!wayland.isEmpty())
        named += (named.isEmpty() ? QString() : QStringLiteral(", "))
            + QStringLiteral("WAYLAND_DISPLAY=%1").arg(wayland);
    if (named.isEmpty())
        named = QStringLiteral("none is set");
    return QStringLiteral("tollvane: cannot open a display to show the program on (%1); "
                          "start it from a desktop session.")
        .arg(named);
}

void StartupGuard::handle(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(failureLine()));
        std::fflush(stderr);
        std::_Exit(1);
    }
    s_held.emplace_back(type, message);
}
