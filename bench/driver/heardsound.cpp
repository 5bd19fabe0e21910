/*
 * Finds the first and last samples louder than SilenceLimit between two monotonic times, mapping
 * the times to sample indices through the recorder and back, and reports when the sound started
 * and how long it lasted.
 */
#include "heardsound.h"

#include "clock.h"
#include "recorder.h"

#include <algorithm>
#include <cstdlib>

HeardSound HeardSound::between(const SinkRecorder &recorder,
    const std::vector<std::int16_t> &samples, std::int64_t fromNs, std::int64_t toNs)
{
    const std::size_t from = recorder.indexAt(fromNs);
    // Clamped so the loop never reads past the end of `samples`.
    const std::size_t to = std::min(recorder.indexAt(toNs), samples.size());
    std::size_t first = 0, last = 0;
    bool found = false;
    for (std::size_t i = from; i < to; ++i) {
        if (std::abs(int(samples[i])) > SilenceLimit) {
            if (!found)
                first = i;
            found = true;
            last = i;
        }
    }
    HeardSound sound;
    if (found) {
        sound.firstNs = recorder.timeOf(first);
        sound.spanMs = MsPerSecond * double(last + 1 - first) / SinkRecorder::Rate;
    }
    return sound;
}
