#pragma once

#include "sound/cueoutput.h"
#include "sound/stoppedsinks.h"
#include "sound/wavesound.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

class QAudioSink;

// Plays the built-in sound cues through Qt Multimedia. Without a sound device
// it stays silent.
class CuePlayer : public QObject, public CueOutput
{
    Q_OBJECT

public:
    // Qt 6.4's PulseAudio sink asks the server to drain its stream when the
    // stream runs dry, naming itself as the one to tell when that is done,
    // and stopping the sink does not withdraw the request: an answer that
    // finds the sink deleted ends the program. A stopped sink is therefore
    // kept this long before it goes; the server answers within milliseconds.
    static constexpr std::chrono::milliseconds StoppedSinkLifetime { 2000 };

    explicit CuePlayer(QObject *parent = nullptr);
    ~CuePlayer() override;

    bool play(const QString &name) override;
    void stop() override;

    // The cue's samples as built into the program, or nothing.
    std::optional<WaveSound> cue(const QString &name);

private:
    void startPending();
    void stopSink();
    void releaseFinishedSink();

    QHash<QString, std::optional<WaveSound>> m_cues;
    std::optional<WaveSound> m_pending;
    QAudioSink *m_sink = nullptr;
    QTimer m_releaseTimer;
    StoppedSinks m_stopped;
};
