#pragma once

#include "sound/cueoutput.h"

#include <QStringList>
#include <memory>

// Loads the sound module, which brings Qt Multimedia and the sound server's
// client libraries with it, so that the program starts without them; and
// makes the module's cue output.
class SoundModule
{
public:
    // A cue output from the module, or nothing (with a warning line) where no
    // module can be loaded. Once loaded, the module stays until the program
    // ends.
    static std::unique_ptr<CueOutput> createOutput();

    // Where the module is looked for, first to last: the place it is
    // installed (or built) relative to the program, then a "tollvane" folder
    // in each of Qt's library paths (QT_PLUGIN_PATH among them).
    static QStringList candidates();
};
