#include "platform/cueplayer.h"

#include <QProcess>
#include <QTest>
#include <QtEndian>
#include <optional>

// Plays cues into a PulseAudio null sink and records its monitor, to hear
// what a user would: every cue whole, and a new cue cutting the old one.
// The recording runs for the whole suite; each test reads it from where it
// was when the test began, and waits for sound, not for set times.
class TestCuePlayback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void playsEveryCueWhole_data();
    void playsEveryCueWhole();
    void aNewCueCutsTheOneSounding();

private:
    static constexpr int RecordRate = 22050;
    static constexpr int SilenceLimit = 3 * 256; // three steps of an 8-bit sample
    // A cue starts sounding this soon, even on a loaded machine.
    static constexpr int StartWithinMs = 300;
    // Recorded past a cue's end, to hear anything that should not be there.
    static constexpr int TailMs = 100;

    struct Span
    {
        qsizetype first = -1;
        qsizetype last = -1;
        int lengthMs() const { return int((last - first + 1) * 1000 / RecordRate); }
    };

    static qsizetype samplesFor(int milliseconds)
    {
        return qsizetype(milliseconds) * RecordRate / 1000;
    }
    static int millisecondsFor(qsizetype samples) { return int(samples * 1000 / RecordRate); }
    qsizetype recordedSamples() const { return m_recording.size() / 2; }
    bool waitForRecordingUpTo(qsizetype sample);
    Span soundFrom(qsizetype sample) const;
    static int audibleLengthMs(const WaveSound &cue);
    static int lastAudibleMs(const WaveSound &cue);

    QProcess m_silence;
    QProcess m_recorder;
    QByteArray m_recording;
};

void TestCuePlayback::initTestCase()
{
    if (qEnvironmentVariableIsSet("TOLLVANE_NO_PULSEAUDIO"))
        QSKIP(qPrintable(QStringLiteral("no sound server to record from: ")
            + qEnvironmentVariable("TOLLVANE_NO_PULSEAUDIO")));

    // A null sink only produces monitor data while something plays into it:
    // an endless stream of silence keeps it running in real time.
    m_silence.setStandardInputFile(QStringLiteral("/dev/zero"));
    m_silence.start(QStringLiteral("pacat"),
        { QStringLiteral("--playback"), QStringLiteral("--device=nullsink"),
            QStringLiteral("--format=s16le"), QStringLiteral("--rate=22050"),
            QStringLiteral("--channels=1"), QStringLiteral("--raw") });
    QVERIFY(m_silence.waitForStarted());
    connect(&m_recorder, &QProcess::readyReadStandardOutput, this,
        [this] { m_recording += m_recorder.readAllStandardOutput(); });
    m_recorder.start(QStringLiteral("pacat"),
        { QStringLiteral("--record"), QStringLiteral("--latency-msec=10"),
            QStringLiteral("--device=nullsink.monitor"), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=%1").arg(RecordRate), QStringLiteral("--channels=1"),
            QStringLiteral("--raw") });
    QVERIFY(m_recorder.waitForStarted());
    // Wait until the silence flows.
    QTRY_VERIFY_WITH_TIMEOUT(recordedSamples() > RecordRate / 10, 10000);
}

void TestCuePlayback::cleanupTestCase()
{
    m_recorder.disconnect(this);
    for (QProcess *process : { &m_recorder, &m_silence }) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
}

bool TestCuePlayback::waitForRecordingUpTo(qsizetype sample)
{
    const int timeoutMs = millisecondsFor(sample - recordedSamples()) + 5000;
    return QTest::qWaitFor([&] { return recordedSamples() >= sample; }, timeoutMs);
}

TestCuePlayback::Span TestCuePlayback::soundFrom(qsizetype sample) const
{
    Span span;
    for (qsizetype i = sample; i < recordedSamples(); ++i) {
        const int value = qFromLittleEndian<qint16>(m_recording.constData() + 2 * i);
        if (qAbs(value) > SilenceLimit) {
            if (span.first < 0)
                span.first = i;
            span.last = i;
        }
    }
    return span;
}

namespace {
bool audible(char sample)
{
    return qAbs(int(quint8(sample)) - 128) > 3;
}
} // namespace

int TestCuePlayback::audibleLengthMs(const WaveSound &cue)
{
    const QByteArray &samples = cue.samples();
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        if (audible(samples[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return first < 0 ? 0 : int((last - first + 1) * 1000 / cue.format().sampleRate());
}

// How far into the cue its last audible sample lies.
int TestCuePlayback::lastAudibleMs(const WaveSound &cue)
{
    const QByteArray &samples = cue.samples();
    for (qsizetype i = samples.size() - 1; i >= 0; --i) {
        if (audible(samples[i]))
            return int(i * 1000 / cue.format().sampleRate());
    }
    return 0;
}

void TestCuePlayback::playsEveryCueWhole_data()
{
    QTest::addColumn<QString>("cue");
    for (const char *name : { "SQRT", "CHCH", "CLICK", "DROP" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestCuePlayback::playsEveryCueWhole()
{
    QFETCH(QString, cue);
    CuePlayer player;
    const std::optional<WaveSound> sound = player.cue(cue);
    QVERIFY(sound);

    const qsizetype start = recordedSamples();
    QVERIFY(player.play(cue));
    QTRY_VERIFY2_WITH_TIMEOUT(
        soundFrom(start).first >= 0, "nothing was heard", StartWithinMs + 5000);
    QVERIFY(
        waitForRecordingUpTo(soundFrom(start).first + samplesFor(sound->durationMs() + TailMs)));

    const Span heard = soundFrom(start);
    const int expected = audibleLengthMs(*sound);
    qInfo("%s: %d ms heard of %d ms audible (%d ms file), first sound after about %d ms",
        qPrintable(cue), heard.lengthMs(), expected, sound->durationMs(),
        millisecondsFor(heard.first - start));
    QVERIFY2(heard.lengthMs() >= expected - 15,
        qPrintable(QStringLiteral("heard %1 ms of %2 ms").arg(heard.lengthMs()).arg(expected)));
    QVERIFY(heard.lengthMs() <= sound->durationMs() + 20);
}

void TestCuePlayback::aNewCueCutsTheOneSounding()
{
    CuePlayer player;
    const std::optional<WaveSound> chch = player.cue(QStringLiteral("CHCH"));
    const std::optional<WaveSound> sqrt = player.cue(QStringLiteral("SQRT"));
    QVERIFY(chch && sqrt);
    // Uncut, the ring would go on well past where the cut one must be over,
    // even if it was heard only late.
    QVERIFY(audibleLengthMs(*chch) - StartWithinMs > sqrt->durationMs() + StartWithinMs);

    // The ring sounds; then the new cue comes.
    const qsizetype start = recordedSamples();
    QVERIFY(player.play(QStringLiteral("CHCH")));
    QTRY_VERIFY2_WITH_TIMEOUT(
        soundFrom(start).first >= 0, "the ring was not heard", StartWithinMs + 5000);
    const qsizetype cut = recordedSamples();
    QVERIFY(player.play(QStringLiteral("SQRT")));
    QVERIFY(waitForRecordingUpTo(cut + samplesFor(chch->durationMs() + TailMs)));

    // The new cue is heard to its end, and after it nothing: the ring is gone.
    const Span heard = soundFrom(start);
    const int lastMs = millisecondsFor(heard.last - cut);
    qInfo("CHCH cut by SQRT: the last sound %d ms after the cut (SQRT's last at %d ms of %d ms)",
        lastMs, lastAudibleMs(*sqrt), sqrt->durationMs());
    QVERIFY2(lastMs >= lastAudibleMs(*sqrt) - 15, qPrintable(QString::number(lastMs)));
    QVERIFY2(lastMs <= sqrt->durationMs() + StartWithinMs, qPrintable(QString::number(lastMs)));
}

QTEST_GUILESS_MAIN(TestCuePlayback)
#include "tst_cueplayback.moc"
