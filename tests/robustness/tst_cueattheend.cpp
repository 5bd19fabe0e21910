#include "platform/application.h"
#include "platform/shellservices.h"
#include "platform/soundmodule.h"
#include "sound/cueplayer.h"
#include "support/testsuite.h"

#include <QProcess>
#include <QSet>
#include <QTest>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int PactlTimeoutMs = 5000;
constexpr int StreamOpensWithinMs = 10000;
constexpr std::chrono::milliseconds KeepingTimeMargin { 200 };

// The playback streams the sound server has open, by index (a new stream
// gets a new index).
QSet<QString> playbackStreams()
{
    QProcess pactl;
    pactl.start(u"pactl"_s, { u"list"_s, u"short"_s, u"sink-inputs"_s });
    if (!pactl.waitForFinished(PactlTimeoutMs) || pactl.exitCode() != 0)
        return {};
    QSet<QString> streams;
    const QStringList lines = QString::fromUtf8(pactl.readAllStandardOutput()).split(u'\n');
    for (const QString &line : lines) {
        const QString index = line.section(u'\t', 0, 0).trimmed();
        if (!index.isEmpty())
            streams.insert(index);
    }
    return streams;
}

// Waits until the server has a stream open that is not among `before`.
bool newStreamOpens(const QSet<QString> &before)
{
    return QTest::qWaitFor(
        [&] {
            const QSet<QString> now = playbackStreams();
            return !now.isEmpty() && !(now - before).isEmpty();
        },
        StreamOpensWithinMs);
}

} // namespace

// A run that ends right after a cue was stopped: the program's sound output
// still holds the stopped cue's stream when the application object goes.
// Qt 6.4's PulseAudio backend is partly gone once that object's destructor
// has started, so the sound output must be gone before it, without touching
// the backend in a way that it does not survive. Runs under
// tests/with-pulseaudio; the process's end is part of the check (a crash
// while the application object goes fails it), so the runner below owns the
// application object.
class TestCueAtTheEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cuesAreStoppedRightBeforeTheEnd();

public:
    static void lastTurnOfTheEventLoop();
};

void TestCueAtTheEnd::initTestCase()
{
    QVERIFY2(SoundModule::createOutput(), "the sound module is not where the tests look for it");
    if (qEnvironmentVariableIsSet("TOLLVANE_NO_PULSEAUDIO"))
        QSKIP(qPrintable(u"no sound server: "_s + qEnvironmentVariable("TOLLVANE_NO_PULSEAUDIO")));
}

// At the end, the sound output holds a stream in each state it can be in: one
// that played to its end (it ran dry and asked the server to drain it), was
// let go of and has been kept long enough to be deleted, with the deletion
// due but not yet carried out; and one still sounding.
void TestCueAtTheEnd::cuesAreStoppedRightBeforeTheEnd()
{
    QSet<QString> before = playbackStreams();
    PlayCue(u"CLICK"_s);
    QVERIFY2(newStreamOpens(before), "the first cue's stream did not open");
    QVERIFY2(QTest::qWaitFor([] { return playbackStreams().isEmpty(); }, StreamOpensWithinMs),
        "the first cue's stream was not let go once it had played");

    before = playbackStreams();
    PlayCue(u"SQRT"_s);
    QVERIFY2(newStreamOpens(before), "the last cue's stream did not open");
}

// The event loop's last turn, once the stopped stream's keeping time is over:
// the turn hands its deletion to a next turn that never comes. (Outside the
// test functions, after which QTest carries out deletions itself.)
void TestCueAtTheEnd::lastTurnOfTheEventLoop()
{
    std::this_thread::sleep_for(CuePlayer::StoppedSinkLifetime + KeepingTimeMargin);
    QCoreApplication::processEvents();
}

// The class, the event loop's last turn, then the end of the application
// object: a crash there fails the test.
[[maybe_unused]] static const bool registered
    = TestSuite::add("TestCueAtTheEnd", [](int argc, char *argv[]) -> int {
          Application application(argc, argv);
          TestCueAtTheEnd test;
          const int status = QTest::qExec(&test, argc, argv);
          TestCueAtTheEnd::lastTurnOfTheEventLoop();
          return status;
      });

#include "tst_cueattheend.moc"
