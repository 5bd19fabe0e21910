/*
 * Builds small WAV files in memory from RIFF pieces and checks that WaveSound::parse reads their
 * rate, sample count and first bytes, and that it refuses files that are not RIFF, lack a fmt or
 * data chunk, are not PCM, or claim more data than they hold. The helpers nest: le16 and le32 make
 * fields, chunk wraps a body, fmtChunk fills the format body, and riff puts the file header around
 * the chunks.
 */
#include "sound/wavesound.h"
#include "support/testsuite.h"

#include <QTest>
#include <QtEndian>

namespace WaveSoundTests {

namespace {
QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The size field counts only the body; an odd body gets one pad byte after it, so chunk("fact",
// "abc") is 4 + 4 + 3 + 1 = 12 bytes while its field says 3.
QByteArray chunk(const QByteArray &id, const QByteArray &body)
{
    QByteArray c = id + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

QByteArray fmtChunk(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
{
    // Block align is the bytes of one frame and the byte rate is the rate times that: 2 channels
    // of 16 bits give 4, and at 22050 Hz a byte rate of 88200.
    const quint16 align = quint16(channels * bits / 8);
    return chunk("fmt ",
        le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits));
}

QByteArray riff(const QByteArray &chunks)
{
    // The RIFF size counts "WAVE" and the chunks but not the first eight bytes, hence the 4.
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}
} // namespace

class TestWaveSound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parses_data();
    void parses();
    void rejects_data();
    void rejects();
};

void TestWaveSound::parses_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("samples");
    QTest::addColumn<QByteArray>("firstBytes");

    const QByteArray pcm("\x80\x90\xa0\xb0\xc0", 5);
    const QByteArray fmt8 = fmtChunk(1, 1, 11025, 8);
    QTest::newRow("plain") << riff(fmt8 + chunk("data", pcm)) << 11025 << 5 << pcm.left(3);
    QTest::newRow("unknown chunk before fmt")
        << riff(chunk("LIST", "INFOabcd") + fmt8 + chunk("data", pcm)) << 11025 << 5 << pcm.left(3);
    QTest::newRow("odd-sized chunk with pad byte before data")
        << riff(fmt8 + chunk("fact", "abc") + chunk("data", pcm)) << 11025 << 5 << pcm.left(3);
    QTest::newRow("odd rate of 11127 Hz")
        << riff(fmtChunk(1, 1, 11127, 8) + chunk("data", pcm)) << 11127 << 5 << pcm.left(3);
    // Eight bytes at four bytes a frame make 2 samples: the expected count is in frames, not
    // bytes.
    QTest::newRow("16-bit stereo")
        << riff(fmtChunk(1, 2, 22050, 16) + chunk("data", QByteArray(8, '\1'))) << 22050 << 2
        << QByteArray(3, '\1');
}

void TestWaveSound::parses()
{
    QFETCH(QByteArray, file);
    QFETCH(int, rate);
    QFETCH(int, samples);
    QFETCH(QByteArray, firstBytes);

    const std::optional<WaveSound> sound = WaveSound::parse(file);
    QVERIFY(sound);
    QCOMPARE(sound->format().sampleRate(), rate);
    QCOMPARE(sound->sampleCount(), samples);
    QVERIFY(sound->samples().startsWith(firstBytes));
}

void TestWaveSound::rejects_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray pcm(4, '\x80');
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not RIFF") << QByteArray("RIFX0000WAVE");
    QTest::newRow("no data chunk") << riff(fmtChunk(1, 1, 11025, 8));
    QTest::newRow("no fmt chunk") << riff(chunk("data", pcm));
    QTest::newRow("compressed") << riff(fmtChunk(2, 1, 11025, 8) + chunk("data", pcm));
    // Written without chunk() so that the size field claims 1000 bytes while only four follow.
    QTest::newRow("data chunk longer than the file")
        << riff(fmtChunk(1, 1, 11025, 8) + "data" + le32(1000) + pcm);
}

void TestWaveSound::rejects()
{
    QFETCH(QByteArray, file);
    QVERIFY(!WaveSound::parse(file));
}

TOLLVANE_TEST_GUILESS_MAIN(TestWaveSound);
} // namespace WaveSoundTests

#include "tst_wavesound.moc"
