/*
 * Reads a cue's WAVE file from the program's Qt resources and parses it with WaveSound. It then
 * scans the samples for the first and last one louder than HeardSound::SilenceLimit. Their times
 * in milliseconds give the cue's audible span.
 */
#include "cue.h"

#include "heardsound.h"
#include "sound/wavesound.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr int EightBitZero = 128;
constexpr int EightBitScale = 256;
constexpr int BitsPerByte = 8;

// Sample `index` of 8- or 16-bit little-endian `data`, on the 16-bit scale.
int sampleAt(const QByteArray &data, int index, int bytes, int channels)
{
    // Only the first channel of frame `index` is read.
    const auto *at = reinterpret_cast<const unsigned char *>(data.constData())
        + qsizetype(index) * bytes * channels;
    // An 8-bit sample is unsigned around 128 and scaled by 256, so byte 255 becomes 32512. A
    // 16-bit sample is put together low byte first and read as signed.
    return bytes == 1 ? (at[0] - EightBitZero) * EightBitScale
                      : static_cast<std::int16_t>(at[0] | (at[1] << BitsPerByte));
}

} // namespace

std::optional<QByteArray> Cue::waveFile(const std::string &name)
{
    QFile file(u":/sounds/"_s + QString::fromStdString(name) + u".wav"_s);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<Cue> Cue::load(const std::string &name)
{
    const std::optional<QByteArray> wave = waveFile(name);
    if (!wave)
        return std::nullopt;
    const std::optional<WaveSound> sound = WaveSound::parse(*wave);
    if (!sound)
        return std::nullopt;
    const QByteArray &data = sound->samples();
    const int bytes = sound->format().bytesPerSample();
    const int channels = sound->format().channelCount();
    Cue cue(sound->format().sampleRate(), sound->sampleCount());
    int first = -1, last = -1;
    for (int i = 0; i < cue.m_samples; ++i) {
        if (std::abs(sampleAt(data, i, bytes, channels)) > HeardSound::SilenceLimit) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    cue.m_firstMs = MsPerSecond * first / cue.m_rate;
    // Adding one to `last` counts that sample's own length. For example, at 8000 Hz with first 80
    // and last 799, the span runs from 10 ms to 100 ms.
    cue.m_lastMs = MsPerSecond * (last + 1) / cue.m_rate;
    return cue;
}
