/*
 * Writes a complete 44-byte header and the sample bytes in one pass. A trailing pad byte follows
 * when the count is odd.
 */
#include "wavefile.h"

#include "littleendian.h"

#include <algorithm>
#include <cmath>

using littleendian::putU16;
using littleendian::putU32;

namespace {

constexpr int Silence = 128;
constexpr int Swing = 127;
constexpr int LowestByte = 1;
constexpr int HighestByte = 254;
constexpr quint16 PcmFormat = 1;
constexpr quint16 Channels = 1;
constexpr quint16 BitsPerSample = 8;
constexpr quint32 FormatChunkSize = 16;
constexpr int HeaderSize = 44;

} // namespace

QByteArray WaveFile::encode(const QList<double> &samples, int sampleRate)
{
    const auto dataSize = quint32(samples.size());
    const quint16 blockAlign = Channels * BitsPerSample / 8;

    QByteArray bytes;
    bytes.reserve(HeaderSize + samples.size() + 1);
    bytes.append("RIFF", 4);
    // The RIFF size counts "WAVE", the 8 + 16 byte format chunk and the data chunk with its pad.
    // For example, 1001 samples give 4 + 24 + 8 + 1001 + 1 = 1038.
    putU32(bytes, 4 + (8 + FormatChunkSize) + (8 + dataSize + dataSize % 2));
    bytes.append("WAVE", 4);

    bytes.append("fmt ", 4);
    putU32(bytes, FormatChunkSize);
    putU16(bytes, PcmFormat);
    putU16(bytes, Channels);
    putU32(bytes, quint32(sampleRate));
    putU32(bytes, quint32(sampleRate) * blockAlign);
    putU16(bytes, blockAlign);
    putU16(bytes, BitsPerSample);

    bytes.append("data", 4);
    putU32(bytes, dataSize);
    for (double sample : samples) {
        // A sample of 0.5 becomes 128 + 64 = 192. The clamp keeps bytes within 1..254, so -1 maps
        // to 1 and 1 maps to 254 instead of 255.
        const int value = Silence + int(std::lround(sample * Swing));
        bytes.append(char(std::clamp(value, LowestByte, HighestByte)));
    }
    if (dataSize % 2 != 0)
        bytes.append('\0'); // chunks are padded to an even length
    return bytes;
}
