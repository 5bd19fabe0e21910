#pragma once

#include "inputclock.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What a run through the show recorded, for the timing and sound figures:
// when each input event happened and each effect followed, in monotonic
// nanoseconds, and everything the probe reported.
struct ShowRecording
{
    struct Hold
    {
        std::int64_t pressNs;
        std::int64_t releaseReceivedNs;
    };

    struct TimeWindow
    {
        std::int64_t fromNs;
        std::int64_t toNs;
    };

    std::vector<std::int64_t> pumpClicks;
    std::vector<std::int64_t> reveals; // the price line's text set, one per pump click but the last
    std::int64_t closeClick = -1; // none when negative
    std::int64_t spinClick = -1;
    std::vector<Hold> holds;
    std::vector<std::string> lines; // everything the probe reported
    // Each cue played by paplay, a plain PulseAudio client: from and to.
    std::map<std::string, TimeWindow> references;
    // The pump click's cue played by paplay again and again.
    std::vector<TimeWindow> paplayRuns;
    InputClock clock;
    bool sound = false; // whether the sink was recorded
    std::string noSound; // why not
    std::string failure; // why the show stopped early; empty when it went through
};
