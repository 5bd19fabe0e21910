#include "platform/shellservices.h"

#include "platform/desktopshell.h"

#include <QCoreApplication>
#include <QString>

namespace {
ShellServices *g_installed = nullptr;
DesktopShell *g_desktop = nullptr;

void releaseDesktopShell()
{
    delete g_desktop;
    g_desktop = nullptr;
}
} // namespace

ShellServices &ShellServices::current()
{
    if (g_installed)
        return *g_installed;
    if (!g_desktop) {
        // The sound output must go before the application object does.
        g_desktop = new DesktopShell;
        qAddPostRoutine(releaseDesktopShell);
    }
    return *g_desktop;
}

void ShellServices::install(ShellServices *services)
{
    g_installed = services;
}

void PrepareCues()
{
    ShellServices::current().prepareCues();
}

void PlayCue(const QString &name)
{
    ShellServices::current().playCue(name);
}

void OpenWebPage(const QString &address)
{
    ShellServices::current().openWebPage(address);
}
