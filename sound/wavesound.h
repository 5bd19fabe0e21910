#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <optional>

// The PCM samples and format of one RIFF WAVE file.
class WaveSound
{
public:
    // Reads uncompressed PCM (8-bit unsigned or 16-bit signed, any channel
    // count). Chunks other than "fmt " and "data" are skipped, honouring the
    // pad byte after odd-sized chunks. Returns nothing for anything else.
    static std::optional<WaveSound> parse(const QByteArray &file);

    const QAudioFormat &format() const { return m_format; }
    const QByteArray &samples() const { return m_samples; }
    int sampleCount() const;
    int durationMs() const;

private:
    QAudioFormat m_format;
    QByteArray m_samples;
};
