#include "platform/desktopshell.h"

#include "platform/cueplayer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QString>
#include <QUrl>

DesktopShell::DesktopShell()
    : m_player(std::make_unique<CuePlayer>())
{ }

DesktopShell::~DesktopShell() = default;

void DesktopShell::playCue(const QString &name)
{
    if (!m_player->play(name))
        QApplication::beep();
}

void DesktopShell::openWebPage(const QString &address)
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    // xdg-open takes the address as one argument, exactly as given (a space
    // stays a space); no shell is involved and nothing waits for it.
    QProcess::startDetached(QStringLiteral("xdg-open"), { address });
#else
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
#endif
}
