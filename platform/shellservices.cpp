/*
 * Picks the process-wide services: an installed one if any, otherwise a lazily made DesktopShell,
 * to which the three free functions forward.
 */
#include "platform/shellservices.h"

#include "platform/desktopshell.h"

#include <QString>
#include <utility>

namespace {
ShellServices *g_installed = nullptr;
DesktopShell *g_desktop = nullptr;
} // namespace

ShellServices &ShellServices::current()
{
    if (g_installed)
        return *g_installed;
    if (!g_desktop)
        g_desktop = new DesktopShell;
    return *g_desktop;
}

void ShellServices::install(ShellServices *services)
{
    g_installed = services;
}

void ShellServices::releaseDesktop()
{
    // The pointer is cleared first, so a later current() builds a fresh DesktopShell instead of
    // using a deleted one.
    delete std::exchange(g_desktop, nullptr);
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
