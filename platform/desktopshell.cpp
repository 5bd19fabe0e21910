#include "platform/desktopshell.h"

#include "platform/soundmodule.h"
#include "platform/waylanddecoration.h"

#include <QApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QString>
#include <QUrl>

DesktopShell::DesktopShell() = default;

DesktopShell::~DesktopShell() = default;

void DesktopShell::prepareCues()
{
    if (m_cuesPrepared)
        return;
    m_cuesPrepared = true;
    m_cues = SoundModule::createOutput();
}

void DesktopShell::playCue(const QString &name)
{
    prepareCues();
    // Without the sound module every cue is silent; it said why once.
    if (m_cues && !m_cues->play(name))
        QApplication::beep();
}

void DesktopShell::openWebPage(const QString &address)
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    // xdg-open takes the address as one argument, exactly as given (a space
    // stays a space); no shell is involved and nothing waits for it. The
    // browser gets the environment the program was started with.
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    opener.setArguments({ address });
    opener.setProcessEnvironment(WaylandDecoration::environmentForOtherPrograms());
    opener.startDetached();
#else
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
#endif
}
