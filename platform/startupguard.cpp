/*
 * For the guard's lifetime, a message handler stores every non-fatal Qt message. On a fatal one it
 * prints a single summary line and exits with status 1. The destructor restores the previous
 * handler and replays the stored messages, in order, through qt_message_output. The state is
 * static, so every guard shares it.
 */
#include "platform/startupguard.h"

#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

StartupGuard::StartupGuard()
{
    s_held.clear();
    s_previous = qInstallMessageHandler(&StartupGuard::handle);
}

StartupGuard::~StartupGuard()
{
    // Restored before the replay, so the held messages reach the previous handler instead of
    // landing back in s_held.
    qInstallMessageHandler(s_previous);
    for (const auto &[type, message] : s_held)
        qt_message_output(type, QMessageLogContext(), message);
    s_held.clear();
}

QString StartupGuard::failureLine(const QStringList &messages)
{
    // Qt names a platform plugin that does not exist in so many words, and
    // lists the ones there are in its last message.
    static const QRegularExpression missingPlugin(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    static const QRegularExpression available(
        QStringLiteral("Available platform plugins are: ([^\\n]*)\\."));
    for (const QString &message : messages) {
        const QRegularExpressionMatch plugin = missingPlugin.match(message);
        if (!plugin.hasMatch())
            continue;
        // Searches all messages joined, because the list of available plugins need not be in the
        // same message as the missing plugin.
        const QRegularExpressionMatch known = available.match(messages.join(u'\n'));
        return QStringLiteral("tollvane: there is no window system \"%1\" (QT_QPA_PLATFORM)%2.")
            .arg(plugin.captured(1),
                known.hasMatch() ? QStringLiteral("; these are: ") + known.captured(1) : QString());
    }
    // Without a missing-plugin message, the failure is put down to the display.
    return displayLine();
}

QString StartupGuard::displayLine()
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
        QStringList messages;
        for (const auto &held : s_held)
            messages << held.second;
        messages << message;
        std::fprintf(stderr, "%s\n", qPrintable(failureLine(messages)));
        std::fflush(stderr);
        // _Exit skips Qt's abort and any atexit handlers, so there is no core dump and the held
        // messages are never shown.
        std::_Exit(1);
    }
    s_held.emplace_back(type, message);
}
