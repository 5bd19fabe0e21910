#pragma once

#include "heardsound.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BenchReport;
class SinkRecorder;
struct ShowRecording;

// The cues as heard at the sink during the show: the pump click's latency to
// its first sound, on its own and against paplay's, and whether each cue
// sounded whole.
class SoundMeasurement
{
public:
    SoundMeasurement(const ShowRecording &recording, const SinkRecorder &recorder);

    void addTo(BenchReport &report);

private:
    HeardSound heardBetween(std::int64_t fromNs, std::int64_t toNs) const;
    void dumpRecording(const std::string &folder) const;
    void listen();
    void addLatencyRow(BenchReport &report) const;
    void addLatencyRatioRow(BenchReport &report) const;
    void addCueRow(BenchReport &report, const char *name) const;
    std::size_t expectedCount(const std::string &cue) const;
    void addRecordingNote(BenchReport &report) const;

    const ShowRecording &m_recording;
    const SinkRecorder &m_recorder;
    std::vector<std::int16_t> m_samples;
    // The heard span of each time a cue sounded, by cue.
    std::map<std::string, std::vector<double>> m_spans;
    std::vector<double> m_latencies; // pump click to its first sound
    int m_silentClicks = 0;
};
