#pragma once

#include <cstdint>
#include <vector>

class SinkRecorder;

// A stretch of sound found in the recording: when it starts and how long it
// lasts; firstNs is negative when nothing was heard.
struct HeardSound
{
    // Half an 8-bit step: anything louder is not silence.
    static constexpr int SilenceLimit = 128;

    std::int64_t firstNs = -1;
    double spanMs = 0;

    bool heard() const { return firstNs >= 0; }

    // The sound in `samples` (as `recorder` recorded them) between two times.
    static HeardSound between(const SinkRecorder &recorder,
        const std::vector<std::int16_t> &samples, std::int64_t fromNs, std::int64_t toNs);
};
