#include "platform/cueplayer.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <utility>

namespace {
// The sink reports Idle a little before the last samples have left the
// speaker, so a finished cue's stream is released only after this grace time.
constexpr int ReleaseGraceMs = 400;

QString resourcePath(const QString &name)
{
    return QStringLiteral(":/sounds/%1.wav").arg(name);
}
} // namespace

CuePlayer::CuePlayer(QObject *parent)
    : QObject(parent)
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
    if (m_sink)
        return; // a newer cue started while the old sink went (see stopSink())
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return; // no sound device: the cue is silently dropped

    m_buffer = new QBuffer(this);
    m_buffer->setData(sound.samples());
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = new QAudioSink(device, sound.format(), this);
    m_sink->start(m_buffer);
    if (m_sink->error() != QAudio::NoError) {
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
    // Taken out before they go: Qt 6.4's PulseAudio sink runs the event loop
    // while it is destroyed, which may start the next cue and come back here.
    QAudioSink *sink = std::exchange(m_sink, nullptr);
    QBuffer *buffer = std::exchange(m_buffer, nullptr);
    if (sink) {
        sink->stop();
        delete sink;
    }
    delete buffer;
}

void CuePlayer::releaseFinishedSink()
{
    stopSink();
}
