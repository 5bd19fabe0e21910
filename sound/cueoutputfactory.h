#pragma once

#include "sound/cueoutput.h"

#include <QtPlugin>
#include <memory>

// What the sound module offers the program that loads it: a cue output.
class CueOutputFactory
{
public:
    virtual ~CueOutputFactory() = default;

    virtual std::unique_ptr<CueOutput> createOutput() = 0;
};

#define CueOutputFactory_iid "com.tarvosoftware.Tollvane.CueOutputFactory/1.0"
Q_DECLARE_INTERFACE(CueOutputFactory, CueOutputFactory_iid)
