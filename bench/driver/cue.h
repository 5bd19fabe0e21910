#pragma once

#include "clock.h"

#include <QByteArray>
#include <array>
#include <optional>
#include <string>

// A sound cue built into the program, as its WAVE file has it: its length
// and the span of its samples that are not silence.
class Cue
{
public:
    static constexpr const char *PumpClick = "SQRT";
    static constexpr const char *Reveal = "CHCH";
    static constexpr const char *SpinClick = "CLICK";
    static constexpr const char *Close = "DROP";
    // Every cue, in the order the table lists them.
    static constexpr std::array<const char *, 4> Names { PumpClick, Reveal, SpinClick, Close };

    // The WAVE file of cue `name` from the program's resources; nothing when
    // it is not built in.
    static std::optional<QByteArray> waveFile(const std::string &name);
    // Cue `name`, read from the resources; nothing when missing or unreadable.
    static std::optional<Cue> load(const std::string &name);

    int rate() const { return m_rate; }
    int sampleCount() const { return m_samples; }
    double spanMs() const { return m_lastMs - m_firstMs; }
    double fileMs() const { return MsPerSecond * m_samples / m_rate; }

private:
    Cue(int rate, int samples)
        : m_rate(rate)
        , m_samples(samples)
    { }

    int m_rate = 0;
    int m_samples = 0;
    double m_firstMs = 0; // the first and last sample that is not silence
    double m_lastMs = 0;
};
