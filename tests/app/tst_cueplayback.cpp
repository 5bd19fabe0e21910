#include "platform/cueplayer.h"

#include <QProcess>
#include <QTest>
#include <QtEndian>

#include <optional>

// Plays cues into a PulseAudio null sink and records its monitor, to hear
// what a user would: every cue whole, and a new cue cutting the old one.
class TestCuePlayback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void playsEveryCueWhole_data();
    void playsEveryCueWhole();
    void aNewCueCutsTheOneSounding();

private:
    static constexpr int RecordRate = 22050;
    static constexpr int SilenceLimit = 3 * 256; // three steps of an 8-bit sample

    struct Span
    {
        qsizetype first = -1;
        qsizetype last = -1;
        int lengthMs() const { return int((last - first + 1) * 1000 / RecordRate); }
    };

    qsizetype recordedSamples() const { return m_recording.size() / 2; }
    void waitForRecording(int milliseconds);
    Span soundFrom(qsizetype sample) const;
    static int audibleLengthMs(const WaveSound &cue);

    QProcess m_silence;
    QProcess m_recorder;
    QByteArray m_recording;
};

void TestCuePlayback::initTestCase()
{
    if (qEnvironmentVariableIsSet("TOLLVANE_NO_PULSEAUDIO"))
        QSKIP(qPrintable(QStringLiteral("no sound server to record from: ")
                         + qEnvironmentVariable("TOLLVANE_NO_PULSEAUDIO")));
}

void TestCuePlayback::init()
{
    m_recording.clear();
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
    QTRY_VERIFY_WITH_TIMEOUT(recordedSamples() > RecordRate / 10, 5000);
}

void TestCuePlayback::cleanup()
{
    m_recorder.disconnect(this);
    m_recorder.kill();
    m_recorder.waitForFinished();
    m_silence.kill();
    m_silence.waitForFinished();
}

void TestCuePlayback::waitForRecording(int milliseconds)
{
    const qsizetype target = recordedSamples() + qsizetype(milliseconds) * RecordRate / 1000;
    QTRY_VERIFY_WITH_TIMEOUT(recordedSamples() >= target, milliseconds + 5000);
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

int TestCuePlayback::audibleLengthMs(const WaveSound &cue)
{
    const QByteArray &samples = cue.samples();
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        if (qAbs(int(quint8(samples[i])) - 128) > 3) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return first < 0 ? 0 : int((last - first + 1) * 1000 / cue.format().sampleRate());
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
    waitForRecording(sound->durationMs() + 500);

    const Span heard = soundFrom(start);
    QVERIFY2(heard.first >= 0, "nothing was heard");
    const int expected = audibleLengthMs(*sound);
    const int latency = int((heard.first - start) * 1000 / RecordRate);
    qInfo("%s: %d ms heard of %d ms audible (%d ms file), first sound after about %d ms",
          qPrintable(cue), heard.lengthMs(), expected, sound->durationMs(), latency);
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

    const qsizetype start = recordedSamples();
    QVERIFY(player.play(QStringLiteral("CHCH")));
    waitForRecording(100);
    QVERIFY(player.play(QStringLiteral("SQRT")));
    waitForRecording(chch->durationMs() + 500);

    const Span heard = soundFrom(start);
    QVERIFY2(heard.first >= 0, "nothing was heard");
    qInfo("CHCH cut by SQRT after 100 ms: %d ms heard in all", heard.lengthMs());
    // Without the cut the ring would go on for the whole second.
    QVERIFY2(heard.lengthMs() < 100 + sqrt->durationMs() + 120,
             qPrintable(QString::number(heard.lengthMs())));
    QVERIFY(heard.lengthMs() >= 100 + audibleLengthMs(*sqrt) - 40);
}

QTEST_GUILESS_MAIN(TestCuePlayback)
#include "tst_cueplayback.moc"
