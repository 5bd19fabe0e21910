#pragma once

#include "sound/cueoutputfactory.h"

#include <QObject>

// The sound module's entry point: makes cue players.
class CuePlayerFactory : public QObject, public CueOutputFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CueOutputFactory_iid)
    Q_INTERFACES(CueOutputFactory)

public:
    std::unique_ptr<CueOutput> createOutput() override;
};
