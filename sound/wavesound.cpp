/*
 * Parses a RIFF WAVE byte array by walking its chunks from just past the 12-byte header, taking
 * the PCM format from the fmt chunk and a copy of the data chunk's bytes. Each read is
 * bounds-checked, and the duration follows from byte count, frame size and sample rate.
 */
#include "sound/wavesound.h"

#include <QtEndian>

namespace {
constexpr quint16 PcmFormatTag = 1;
constexpr qsizetype ChunkHeaderSize = 8;
constexpr qsizetype RiffHeaderSize = 12;
constexpr qsizetype FmtMinimumSize = 16;

// Little-endian fields; a field that would run past the end reads as 0.
quint16 u16At(const QByteArray &bytes, qsizetype offset)
{
    if (offset < 0 || offset + 2 > bytes.size())
        return 0;
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

quint32 u32At(const QByteArray &bytes, qsizetype offset)
{
    if (offset < 0 || offset + 4 > bytes.size())
        return 0;
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}
} // namespace

std::optional<WaveSound> WaveSound::parse(const QByteArray &file)
{
    if (file.size() < RiffHeaderSize || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;

    WaveSound sound;
    bool haveFormat = false;
    bool haveData = false;
    qsizetype offset = RiffHeaderSize;
    // The walk stops once both chunks are seen, so chunks after them are never examined, even
    // malformed ones.
    while (offset + ChunkHeaderSize <= file.size() && !(haveFormat && haveData)) {
        const QByteArray id = file.mid(offset, 4);
        const quint32 size = u32At(file, offset + 4);
        const qsizetype body = offset + ChunkHeaderSize;
        // Rejects a chunk whose stated size runs past the end of the file; the subtraction is
        // never negative because the loop condition keeps the header inside the file.
        if (size > quint32(file.size() - body))
            return std::nullopt;

        if (id == "fmt ") {
            if (size < FmtMinimumSize || u16At(file, body) != PcmFormatTag)
                return std::nullopt;
            const int channels = u16At(file, body + 2);
            const int rate = int(u32At(file, body + 4));
            // Offset 14 of the fmt body holds the bits per sample; the byte rate and block align
            // before it are not checked.
            const int bits = u16At(file, body + 14);
            if (channels < 1 || rate < 1 || (bits != 8 && bits != 16))
                return std::nullopt;
            sound.m_format.setSampleRate(rate);
            sound.m_format.setChannelCount(channels);
            sound.m_format.setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
            haveFormat = true;
        } else if (id == "data") {
            sound.m_samples = file.mid(body, size);
            haveData = true;
        }
        // Chunks are word-aligned: an odd-sized chunk is followed by a pad byte.
        offset = body + size + (size & 1);
    }
    if (!haveFormat || !haveData)
        return std::nullopt;
    return sound;
}

int WaveSound::sampleCount() const
{
    const int frameBytes = m_format.bytesPerFrame();
    // For 16-bit stereo a frame is 4 bytes, so 1002 sample bytes give 250 frames and the trailing
    // partial frame is ignored.
    return frameBytes > 0 ? int(m_samples.size() / frameBytes) : 0;
}

int WaveSound::durationMs() const
{
    const int rate = m_format.sampleRate();
    // Widened to 64 bits before multiplying; 22050 frames at 22050 Hz give 1000 ms, and a zero
    // rate gives 0 instead of dividing by zero.
    return rate > 0 ? int(qint64(sampleCount()) * 1000 / rate) : 0;
}
