#pragma once

#include "process.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Records the monitor of a PulseAudio null sink as 16-bit mono and stamps
// every block with the time it arrived.
//
// The sink is one of its own, made the default sink, with rewinds off: a
// null sink that rewinds to mix a new stream in early has already passed the
// rewound stretch to its monitor, so the monitor loses the first few
// milliseconds of every new stream (a plain paplay too). A null sink only
// runs while something plays into it, so an endless stream of silence plays
// alongside.
//
// The time of a sample is its place on the sink's clock, when the sink plays
// it. The sink mixes each block up to its configured latency ahead of that
// and the monitor passes it on at once, so the earliest arrivals, relative
// to the steady sample clock, run that latency ahead of the sink's clock;
// later arrivals were delayed on the way.
class SinkRecorder
{
public:
    static constexpr int Rate = 44100;
    static constexpr const char *Sink = "benchsink";

    ~SinkRecorder();

    // Starts the silence and the recording and waits until samples flow;
    // false with `error` set when that fails.
    bool start(const std::string &logPath, std::string &error);
    void stop();

    std::size_t sampleCount() const;
    std::vector<std::int16_t> samples() const;

    // CLOCK_MONOTONIC time at which sample `index` passed the sink, and the
    // reverse. Valid once stopped.
    std::int64_t timeOf(std::size_t index) const;
    std::size_t indexAt(std::int64_t ns) const;

    // The longest gap between two arrivals, in milliseconds.
    double largestBlockMs() const;
    // How far ahead of its clock the sink mixes, in milliseconds.
    double mixAheadMs() const { return double(m_aheadNs) / 1e6; }

private:
    struct Arrival
    {
        std::size_t samplesSoFar;
        std::int64_t ns;
    };

    void readLoop(int fd);
    std::int64_t originNear(std::size_t index) const;

    std::string m_module;
    std::string m_previousDefault;
    std::unique_ptr<ChildProcess> m_silence;
    std::unique_ptr<ChildProcess> m_recorder;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::vector<std::int16_t> m_samples;
    std::vector<Arrival> m_arrivals;
    std::int64_t m_aheadNs = 0;
};
