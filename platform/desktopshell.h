#pragma once

#include "platform/shellservices.h"

#include <memory>

class CuePlayer;

// The real shell services: cues through the sound server, addresses through
// the desktop's default browser.
class DesktopShell : public ShellServices
{
public:
    DesktopShell();
    ~DesktopShell() override;

    void playCue(const QString &name) override;
    void openWebPage(const QString &address) override;

private:
    std::unique_ptr<CuePlayer> m_player;
};
