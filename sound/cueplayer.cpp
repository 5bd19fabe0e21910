#include "sound/cueplayer.h"

#include "sound/localsocketprobe.h"
#include "sound/missingserverlinefilter.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <unistd.h>
#include <utility>

namespace {
// The sink reports Idle a little before the last samples have left the
// speaker, so a finished cue's stream is released only after this grace time.
constexpr int ReleaseGraceMs = 400;
// The most a cue's stream asks the server to hold ahead of the speaker, which
// bounds how late the cue starts; a shorter cue asks for its own length.
constexpr qint64 StreamBufferUs = 200'000;

QString resourcePath(const QString &name)
{
    return QStringLiteral(":/sounds/%1.wav").arg(name);
}

// False when the user's sound server is known to be gone: its socket is left
// with nobody listening, or removed from the folder it lives in. Qt 6.4's
// PulseAudio sink, opening a stream, waits for it to become ready and for
// nothing else, so a stream opened on a server that died a moment ago, before
// Qt's own PulseAudio thread has seen the connection end, is waited for
// forever. Where the server is elsewhere (PULSE_SERVER, a system-wide one) or
// takes connections, the answer is true and Qt finds out for itself.
bool soundServerMayBeThere()
{
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    if (qEnvironmentVariableIsSet("PULSE_SERVER") || runtimeDir.isEmpty())
        return true;
    const QByteArray folder = runtimeDir + "/pulse";
    switch (probeLocalSocket(folder + "/native")) {
    case LocalSocketProbe::Refused:
        return false;
    case LocalSocketProbe::Missing:
        // Gone from a folder that is there; no folder: a server elsewhere.
        return ::access(folder.constData(), F_OK) != 0;
    case LocalSocketProbe::Listening:
    case LocalSocketProbe::Unknown:
        return true;
    }
    return true;
}
} // namespace

CuePlayer::CuePlayer(QObject *parent)
    : QObject(parent)
    , m_stopped(StoppedSinkLifetime, this)
{
    m_releaseTimer.setSingleShot(true);
    connect(&m_releaseTimer, &QTimer::timeout, this, &CuePlayer::releaseFinishedSink);
}

CuePlayer::~CuePlayer()
{
    stop();
}

std::optional<WaveSound> CuePlayer::cue(const QString &name)
{
    auto it = m_cues.constFind(name);
    if (it == m_cues.constEnd()) {
        std::optional<WaveSound> sound;
        QFile file(resourcePath(name));
        if (!name.isEmpty() && file.open(QIODevice::ReadOnly))
            sound = WaveSound::parse(file.readAll());
        it = m_cues.insert(name, sound);
    }
    return *it;
}

bool CuePlayer::play(const QString &name)
{
    std::optional<WaveSound> sound = cue(name);
    if (!sound)
        return false;
    // Opening a stream on the sound server takes from under a millisecond to
    // tens of them; it happens from the event loop right after the handler
    // that asked for the cue, so the handler never waits for it.
    const bool alreadyQueued = m_pending.has_value();
    m_pending = std::move(sound);
    if (!alreadyQueued)
        QMetaObject::invokeMethod(this, &CuePlayer::startPending, Qt::QueuedConnection);
    return true;
}

void CuePlayer::startPending()
{
    if (!m_pending)
        return;
    const WaveSound sound = *std::exchange(m_pending, std::nullopt);
    stopSink();
    const QAudioDevice device = [] {
        // The first look connects Qt's backend to the sound server.
        const MissingServerLineFilter quiet;
        return QMediaDevices::defaultAudioOutput();
    }();
    if (device.isNull() || !soundServerMayBeThere())
        return; // no sound device, or its server gone: the cue is silently dropped

    // The whole cue goes to the server in one write right after the stream
    // opens, and nothing is written while it sounds. Qt 6.4's PulseAudio sink
    // leaves its main loop locked when a write fails, as one does once the
    // server is gone, and then waits forever for that loop's thread when it
    // lets go of the lost server. Fed from a device (pull mode), it writes
    // every 20 ms while the cue sounds, each write a chance to meet the loss.
    // The server takes more than the stream's buffer size at once but starts
    // playing only when a buffer's worth has come, so that is at most the cue.
    const QByteArray &samples = sound.samples();
    // No parent: Qt 6.4 gives the sink's backend object the parent the sink
    // is given, where it would be deleted with that parent, apart from the
    // sink. Unparented, it lives exactly as long as its sink, which the
    // player owns until it is stopped and then hands to m_stopped.
    m_sink = new QAudioSink(device, sound.format());
    m_sink->setBufferSize(
        qMin(samples.size(), qsizetype(sound.format().bytesForDuration(StreamBufferUs))));
    QIODevice *stream = m_sink->start();
    if (!stream || m_sink->error() != QAudio::NoError || stream->write(samples) != samples.size()) {
        stopSink();
        return;
    }
    m_releaseTimer.start(sound.durationMs() + ReleaseGraceMs);
}

void CuePlayer::stop()
{
    m_pending.reset();
    stopSink();
}

void CuePlayer::stopSink()
{
    m_releaseTimer.stop();
    QAudioSink *sink = std::exchange(m_sink, nullptr);
    if (!sink)
        return;
    sink->stop();
    m_stopped.keep(sink);
}

void CuePlayer::releaseFinishedSink()
{
    stopSink();
}
