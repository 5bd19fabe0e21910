#pragma once

#include "sound/cueoutput.h"
#include "sound/wavesound.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

class QAudioSink;

// Plays the built-in sound cues through Qt Multimedia. Without a sound device
// it stays silent.
class CuePlayer : public QObject, public CueOutput
{
    Q_OBJECT

public:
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
};
