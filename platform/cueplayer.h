#pragma once

#include "platform/wavesound.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

class QAudioSink;

// Plays the built-in sound cues, one at a time, without ever blocking: a new
// cue stops the one still sounding. Without a sound device it stays silent.
class CuePlayer : public QObject
{
    Q_OBJECT

public:
    explicit CuePlayer(QObject *parent = nullptr);
    ~CuePlayer() override;

    // Starts the named cue, stopping the one still sounding, and returns at
    // once; false when no cue has that name (nothing is stopped then).
    bool play(const QString &name);
    void stop();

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
