#pragma once

#include "platform/shellservices.h"

#include <QString>
#include <QStringList>

// Shell services that only record what they are asked, in order; installed
// for as long as the object lives.
class RecordingShell : public ShellServices
{
public:
    RecordingShell() { ShellServices::install(this); }
    ~RecordingShell() override { ShellServices::install(nullptr); }
    RecordingShell(const RecordingShell &) = delete;
    RecordingShell &operator=(const RecordingShell &) = delete;

    void playCue(const QString &name) override { cues << name; }
    void openWebPage(const QString &address) override { addresses << address; }

    void clear()
    {
        cues.clear();
        addresses.clear();
    }

    QStringList cues;
    QStringList addresses;
};
