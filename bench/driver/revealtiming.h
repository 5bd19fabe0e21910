#pragma once

class BenchReport;
struct ShowRecording;

// The reveal delay: from each pump click's release to the price line's text,
// and where that time goes.
class RevealTiming
{
public:
    explicit RevealTiming(const ShowRecording &recording);

    void addTo(BenchReport &report) const;

private:
    void addPhaseNote(BenchReport &report) const;

    const ShowRecording &m_recording;
};
