#pragma once

class BenchReport;
struct ShowRecording;

// The spin buttons' auto-repeat while held: from the press to the first
// caption change, and between the changes after it.
class SpinTiming
{
public:
    explicit SpinTiming(const ShowRecording &recording);

    void addTo(BenchReport &report) const;

private:
    const ShowRecording &m_recording;
};
