#include "platform/shellservices.h"
#include "platform/soundmodule.h"
#include "robustness/stall.h"
#include "sound/cueplayer.h"
#include "sound/localsocketprobe.h"
#include "support/sinkrecorder.h"
#include "support/testsuite.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <sched.h>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {

// Far below a hang a user would notice, with room for a busy machine (times
// leave out waits for a CPU: see stall.h).
constexpr qint64 PromptMs = 250;
constexpr int RecordingStartsWithinMs = 5000;

QString serverPidFile()
{
    return QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(u"pulse/pid"_s);
}

// The server started by tests/with-pulseaudio, as its pid file names it.
pid_t serverPid()
{
    QFile pidFile(serverPidFile());
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    return pid_t(pidFile.readAll().trimmed().toInt());
}

// Gone, or a zombie waiting to be reaped (which can take a while where the
// init process is slow to reap).
bool hasEnded(pid_t process)
{
    QFile stat(u"/proc/%1/stat"_s.arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    const qsizetype state = fields.lastIndexOf(')') + 2; // after "pid (name) "
    return state >= 2 && state < fields.size() && fields.at(state) == 'Z';
}

// Whether anything still takes connections on the server's socket: a killed
// server's threads end one by one, and its socket closes with the last.
bool serverSocketListens()
{
    return probeLocalSocket(QFile::encodeName(
               QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(u"pulse/native"_s)))
        == LocalSocketProbe::Listening;
}

bool serverAnswers()
{
    QProcess info;
    info.start(u"pactl"_s, { u"info"_s });
    return info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit
        && info.exitCode() == 0;
}

} // namespace

// The sound server goes away while a cue sounds (it crashes, or the user's
// session restarts it). Runs under tests/with-pulseaudio, whose private server
// it kills and starts again: the program goes on, silent but never stuck,
// and is heard again once a server is back.
class TestSoundServerLoss : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void theProgramOutlivesItsSoundServer_data();
    void theProgramOutlivesItsSoundServer();

private:
    // Qt 6.4's PulseAudio engine looks for a lost server once, this long
    // after the loss, and never again if it is not back by then
    // (QPulseAudioEngine::prepare() gives up when pa_context_connect() fails
    // at once, as it does while no server listens).
    static constexpr qint64 QtLooksAgainAfterMs = 3000;
    // Cues are heard again this soon after a server is back in time.
    static constexpr qint64 HearAgainWithinMs = 8000;
    static constexpr int CueEveryMs = 300;

    static bool startServer();

    SinkRecorder m_sink;
};

void TestSoundServerLoss::initTestCase()
{
    QVERIFY2(SoundModule::createOutput(), "the sound module is not where the tests look for it");
    if (qEnvironmentVariableIsSet("TOLLVANE_NO_PULSEAUDIO"))
        QSKIP(qPrintable(
            u"no sound server to take away: "_s + qEnvironmentVariable("TOLLVANE_NO_PULSEAUDIO")));
    QVERIFY(serverAnswers());
}

void TestSoundServerLoss::cleanup()
{
    m_sink.stop();
    if (!serverAnswers())
        startServer();
}

// Starts a server as tests/with-pulseaudio does and waits until it answers.
// (Right after a kill the old server may not be quite gone yet: it tries
// again for a while.)
bool TestSoundServerLoss::startServer()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        QProcess server;
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(
            QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(u"pulse-again.log"_s),
            QIODevice::Append);
        server.start(u"pulseaudio"_s,
            { u"-D"_s, u"-n"_s, u"--exit-idle-time=-1"_s, u"--disallow-exit"_s,
                u"--log-target=stderr"_s, u"--load=module-null-sink sink_name=nullsink"_s,
                u"--load=module-native-protocol-unix"_s });
        if (server.waitForFinished(10000) && server.exitCode() == 0)
            break;
        QTest::qWait(100);
    }
    while (!serverAnswers()) {
        if (waited.elapsed() > 15000)
            return false;
        QTest::qWait(100);
    }
    return true;
}

void TestSoundServerLoss::theProgramOutlivesItsSoundServer_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("awayMs");
    QTest::addColumn<bool>("backInTime"); // before Qt looks for it again
    QTest::newRow("the server crashes and is back at once") << int(SIGKILL) << 300 << true;
    QTest::newRow("the server is stopped and is back at once") << int(SIGTERM) << 300 << true;
    // Away while Qt looks for it again, which must not stall the program
    // either. Last: after it, this process never hears a server again.
    QTest::newRow("the server crashes and stays away for four seconds")
        << int(SIGKILL) << 4000 << false;
}

void TestSoundServerLoss::theProgramOutlivesItsSoundServer()
{
    QFETCH(int, signalNumber);
    QFETCH(int, awayMs);
    QFETCH(bool, backInTime);

    // A ring sounds, as the program plays it.
    QVERIFY(m_sink.start(RecordingStartsWithinMs));
    qsizetype start = m_sink.samples();
    PlayCue(u"CHCH"_s);
    QTRY_VERIFY_WITH_TIMEOUT(m_sink.heardSince(start), 5000);

    // The server goes away in the middle of it.
    const pid_t server = serverPid();
    QVERIFY(server > 0);
    QCOMPARE(::kill(server, signalNumber), 0);
    QElapsedTimer lost;
    lost.start();
    QTRY_VERIFY_WITH_TIMEOUT(hasEnded(server), 5000);
    // A crashed server leaves its pid file behind, which would keep a new
    // one from starting while the dead one awaits reaping.
    QFile::remove(serverPidFile());
    m_sink.stop();

    // The program goes on while the server is away: twenty cues return at
    // once and nothing stands still, also while the sound system looks for
    // its server again.
    const QStringList names { u"SQRT"_s, u"CHCH"_s, u"CLICK"_s, u"DROP"_s };
    qint64 slowest = 0;
    int played = 0;
    const Stall stall = longestStall(awayMs, [&] {
        for (int cue = 0; cue < 20; ++cue) {
            QTimer::singleShot(cue * awayMs / 25, this, [&, cue] {
                OwnTimeClock call;
                call.start();
                PlayCue(names.at(cue % names.size()));
                slowest = std::max(slowest, call.restart());
                ++played;
            });
        }
    });
    qInfo("without a server: slowest of %d cues %lld ms, longest stall %lld ms (%lld ms with "
          "waits for a CPU)",
        played, slowest, stall.ownMs, stall.wallMs);
    QCOMPARE(played, 20);
    QVERIFY2(slowest < PromptMs, qPrintable(u"a cue took %1 ms"_s.arg(slowest)));
    QVERIFY2(stall.ownMs < PromptMs,
        qPrintable(u"the program stood still for %1 ms"_s.arg(stall.ownMs)));

    // Qt never looks for a server again (see QtLooksAgainAfterMs): this
    // process stays silent, and all there is to see is that it goes on.
    if (!backInTime)
        return;

    // A server is back: later cues are heard again.
    QVERIFY(startServer());
    const qint64 answeredAfterMs = lost.elapsed();
    qInfo("a server answers again %lld ms after the loss", answeredAfterMs);
    if (answeredAfterMs >= QtLooksAgainAfterMs)
        QSKIP("the server took too long to start again: it was not back when Qt looked for it");
    QVERIFY(m_sink.start(RecordingStartsWithinMs));
    QElapsedTimer back;
    back.start();
    start = m_sink.samples();
    QElapsedTimer sinceCue;
    bool heard = false;
    while (!heard && back.elapsed() < HearAgainWithinMs) {
        if (!sinceCue.isValid() || sinceCue.elapsed() >= CueEveryMs) {
            PlayCue(u"CLICK"_s);
            sinceCue.start();
        }
        QTest::qWait(20);
        heard = m_sink.heardSince(start);
    }
    qInfo("%s %lld ms after the server was back", heard ? "heard again" : "still silent",
        back.elapsed());
    QVERIFY2(heard, "no cue was heard after the sound server came back");
}

TOLLVANE_TEST_MAIN(TestSoundServerLoss);

namespace {

// Puts every thread of this process on one CPU and the calling thread at a
// real-time priority, so that of this process's threads only it runs while it
// can; all as it was again when it goes.
class AheadOfItsOwnThreads
{
public:
    AheadOfItsOwnThreads()
    {
        cpu_set_t allowed;
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
            return;
        int cpu = 0;
        while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &allowed))
            ++cpu;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        const QDir tasks(u"/proc/self/task"_s);
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const pid_t thread = pid_t(task.toInt());
            cpu_set_t was;
            if (sched_getaffinity(thread, sizeof was, &was) == 0
                && sched_setaffinity(thread, sizeof one, &one) == 0)
                m_affinities.insert(thread, was);
        }
        m_policy = sched_getscheduler(0);
        sched_getparam(0, &m_param);
        sched_param realTime {};
        realTime.sched_priority = sched_get_priority_min(SCHED_FIFO);
        m_ahead = sched_setscheduler(0, SCHED_FIFO, &realTime) == 0;
    }

    ~AheadOfItsOwnThreads()
    {
        if (m_ahead)
            sched_setscheduler(0, m_policy, &m_param);
        for (auto it = m_affinities.cbegin(); it != m_affinities.cend(); ++it)
            sched_setaffinity(it.key(), sizeof(cpu_set_t), &it.value());
    }

    bool isAhead() const { return m_ahead; }

private:
    QHash<pid_t, cpu_set_t> m_affinities;
    int m_policy = SCHED_OTHER;
    sched_param m_param {};
    bool m_ahead = false;
};

} // namespace

// The server dies and a cue starts before Qt's PulseAudio thread has run since:
// the connection is over, and Qt does not know it yet. A class of its own, run
// in a process of its own: Qt looks for a lost server only once, and the other
// suite needs it found again.
class TestCueAsTheServerDies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theCueReturnsAndTheProgramGoesOn();
};

void TestCueAsTheServerDies::initTestCase()
{
    QVERIFY2(SoundModule::createOutput(), "the sound module is not where the tests look for it");
    if (qEnvironmentVariableIsSet("TOLLVANE_NO_PULSEAUDIO"))
        QSKIP(qPrintable(
            u"no sound server to take away: "_s + qEnvironmentVariable("TOLLVANE_NO_PULSEAUDIO")));
    QVERIFY(serverAnswers());
}

void TestCueAsTheServerDies::theCueReturnsAndTheProgramGoesOn()
{
    // Qt's sound system is connected, as it is once a cue has been heard.
    SinkRecorder recorder;
    QVERIFY(recorder.start(RecordingStartsWithinMs));
    const qsizetype start = recorder.samples();
    PlayCue(u"CLICK"_s);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.heardSince(start), 5000);
    recorder.stop();

    const pid_t server = serverPid();
    QVERIFY(server > 0);
    CuePlayer player;
    {
        const AheadOfItsOwnThreads ahead;
        if (!ahead.isAhead())
            QSKIP("this process may not take a real-time priority, which keeps Qt from seeing "
                  "the server go");
        QCOMPARE(::kill(server, SIGKILL), 0);
        // Polled, not waited for: no other thread of this process runs meanwhile.
        const QDeadlineTimer deadline(10000);
        while ((!hasEnded(server) || serverSocketListens()) && !deadline.hasExpired()) { }
        QVERIFY(hasEnded(server) && !serverSocketListens());
        QVERIFY(player.play(u"SQRT"_s));
        QCoreApplication::sendPostedEvents(&player); // where the cue's stream is opened
    }

    // Back here: the cue did not wait for the lost server. Nor does any later one.
    const Stall stall = longestStall(500, [&] { player.play(u"CHCH"_s); });
    QVERIFY2(stall.ownMs < PromptMs,
        qPrintable(u"the program stood still for %1 ms"_s.arg(stall.ownMs)));
}

TOLLVANE_TEST_MAIN(TestCueAsTheServerDies);
#include "tst_soundserverloss.moc"
