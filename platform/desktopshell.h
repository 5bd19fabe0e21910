#pragma once

#include "platform/shellservices.h"
#include "sound/cueoutput.h"

#include <memory>

// The real shell services: cues through the sound server, addresses through
// the desktop's default browser.
class DesktopShell : public ShellServices
{
public:
    DesktopShell();
    ~DesktopShell() override;

    void prepareCues() override;
    void playCue(const QString &name) override;
    void openWebPage(const QString &address) override;

private:
    bool m_cuesPrepared = false;
    std::unique_ptr<CueOutput> m_cues;
};
