/*
 * Hands each caller a new cue player, owned by that caller.
 */
#include "sound/cueplayerfactory.h"

#include "sound/cueplayer.h"

std::unique_ptr<CueOutput> CuePlayerFactory::createOutput()
{
    return std::make_unique<CuePlayer>();
}
