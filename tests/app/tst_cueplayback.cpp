#include "sound/cueplayer.h"
#include "support/sinkrecorder.h"
#include "support/testsuite.h"

#include <QAudioSink>
#include <QTest>
#include <optional>

namespace CuePlaybackTests {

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
    void aStoppedSinkOutlivesItsLastAnswer();

private:
    // A cue starts sounding this soon, even on a loaded machine.
    static constexpr int StartWithinMs = 300;
    // Recorded past a cue's end, to hear anything that should not be there.
    static constexpr int TailMs = 100;
    // Allowed beyond real time for the recording to arrive.
    static constexpr int RecordingSlackMs = 5000;

    static int audibleLengthMs(const WaveSound &cue);
    static int lastAudibleMs(const WaveSound &cue);

    SinkRecorder m_sink;
};

void TestCuePlayback::initTestCase()
{
    if (qEnvironmentVariableIsSet("TOLLVANE_NO_PULSEAUDIO"))
        QSKIP(qPrintable(QStringLiteral("no sound server to record from: ")
            + qEnvironmentVariable("TOLLVANE_NO_PULSEAUDIO")));

    QVERIFY2(m_sink.start(10000), "the null sink's recording did not start");
}

void TestCuePlayback::cleanupTestCase()
{
    m_sink.stop();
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
    QTest::addColumn<bool>("busy"); // the event loop stands still once the cue is heard
    for (const char *name : { "SQRT", "CHCH", "CLICK", "DROP" })
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    // The ring lasts far longer than the stream buffers ahead of the speaker.
    QTest::newRow("CHCH, the program busy while it sounds") << QStringLiteral("CHCH") << true;
}

void TestCuePlayback::playsEveryCueWhole()
{
    QFETCH(QString, cue);
    QFETCH(bool, busy);
    CuePlayer player;
    const std::optional<WaveSound> sound = player.cue(cue);
    QVERIFY(sound);

    const qsizetype start = m_sink.samples();
    QVERIFY(player.play(cue));
    QTRY_VERIFY2_WITH_TIMEOUT(
        m_sink.soundFrom(start).first >= 0, "nothing was heard", StartWithinMs + 5000);
    const qsizetype end
        = m_sink.soundFrom(start).first + SinkRecorder::samplesFor(sound->durationMs() + TailMs);
    QVERIFY(busy ? m_sink.waitForSampleBlocking(end, RecordingSlackMs)
                 : m_sink.waitForSample(end, RecordingSlackMs));

    const SinkRecorder::Span heard = m_sink.soundFrom(start);
    const int expected = audibleLengthMs(*sound);
    qInfo("%s: %d ms heard of %d ms audible (%d ms file), first sound after about %d ms",
        qPrintable(cue), heard.lengthMs(), expected, sound->durationMs(),
        SinkRecorder::millisecondsFor(heard.first - start));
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
    const qsizetype start = m_sink.samples();
    QVERIFY(player.play(QStringLiteral("CHCH")));
    QTRY_VERIFY2_WITH_TIMEOUT(
        m_sink.soundFrom(start).first >= 0, "the ring was not heard", StartWithinMs + 5000);
    const qsizetype cut = m_sink.samples();
    QVERIFY(player.play(QStringLiteral("SQRT")));
    QVERIFY(m_sink.waitForSample(
        cut + SinkRecorder::samplesFor(chch->durationMs() + TailMs), RecordingSlackMs));

    // The new cue is heard to its end, and after it nothing: the ring is gone.
    const SinkRecorder::Span heard = m_sink.soundFrom(start);
    const int lastMs = SinkRecorder::millisecondsFor(heard.last - cut);
    qInfo("CHCH cut by SQRT: the last sound %d ms after the cut (SQRT's last at %d ms of %d ms)",
        lastMs, lastAudibleMs(*sqrt), sqrt->durationMs());
    QVERIFY2(lastMs >= lastAudibleMs(*sqrt) - 15, qPrintable(QString::number(lastMs)));
    QVERIFY2(lastMs <= sqrt->durationMs() + StartWithinMs, qPrintable(QString::number(lastMs)));
}

// Qt 6.4's PulseAudio sink, its stream run dry, asks the server to drain it
// and names itself as the one to tell; a sink deleted at once when the next
// cue stopped it was found by that answer now and then, and the program
// crashed. The stopped sink is kept a while and then goes.
void TestCuePlayback::aStoppedSinkOutlivesItsLastAnswer()
{
    CuePlayer player;
    // The stopped sinks the player keeps (the one sounding is not among them).
    const auto stoppedSinks = [&player] { return player.findChildren<QAudioSink *>().size(); };
    const std::optional<WaveSound> click = player.cue(QStringLiteral("CLICK"));
    QVERIFY(click);

    // A short cue plays out: its stream runs dry.
    qsizetype start = m_sink.samples();
    QVERIFY(player.play(QStringLiteral("CLICK")));
    QTRY_VERIFY2_WITH_TIMEOUT(
        m_sink.soundFrom(start).first >= 0, "the first cue was not heard", StartWithinMs + 5000);
    QVERIFY(m_sink.waitForSample(
        m_sink.samples() + SinkRecorder::samplesFor(click->durationMs() + TailMs),
        RecordingSlackMs));

    // The next cue, started here and now, stops that sink, which stays until
    // the server is surely done with it, and then goes.
    QVERIFY(player.play(QStringLiteral("CLICK")));
    QCoreApplication::sendPostedEvents(&player, QEvent::MetaCall);
    QCOMPARE(stoppedSinks(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(stoppedSinks(), 0, RecordingSlackMs);
}

TOLLVANE_TEST_GUILESS_MAIN(TestCuePlayback);
} // namespace CuePlaybackTests

#include "tst_cueplayback.moc"
