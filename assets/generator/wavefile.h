#pragma once

#include <QByteArray>
#include <QList>

// Encodes a mono signal as a RIFF WAVE file of 8-bit unsigned PCM.
class WaveFile
{
public:
    // `samples` run from -1 to 1; 0 is silence (byte 128). Values are
    // rounded and kept within 1..255 so that no sample sits on the rail.
    static QByteArray encode(const QList<double> &samples, int sampleRate);
};
