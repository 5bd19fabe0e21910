#pragma once

class QString;

// Plays the built-in sound cues, one at a time, without ever blocking: a new
// cue stops the one still sounding.
class CueOutput
{
public:
    virtual ~CueOutput() = default;

    // Starts the named cue, stopping the one still sounding, and returns at
    // once; false when no cue has that name (nothing is stopped then).
    virtual bool play(const QString &name) = 0;
    virtual void stop() = 0;
};
