#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTest>
#include <QtEndian>

// Records what the private sound server's null sink plays (tests/with-pulseaudio
// loads it as "nullsink"), as 16-bit mono samples at Rate, for the sound
// suites to look for the cues in.
class SinkRecorder : public QObject
{
public:
    static constexpr int Rate = 22050;
    static constexpr int SilenceLimit = 3 * 256; // three steps of an 8-bit sample

    // A run of samples louder than the silence limit; first < 0 when none.
    struct Span
    {
        qsizetype first = -1;
        qsizetype last = -1;
        int lengthMs() const { return int((last - first + 1) * 1000 / Rate); }
    };

    ~SinkRecorder() override { stop(); }

    static qsizetype samplesFor(int milliseconds) { return qsizetype(milliseconds) * Rate / 1000; }
    static int millisecondsFor(qsizetype samples) { return int(samples * 1000 / Rate); }

    // Starts recording and waits, at most `timeoutMs`, until samples flow.
    bool start(int timeoutMs)
    {
        stop();
        m_recording.clear();
        // A null sink only produces monitor data while something plays into
        // it: an endless stream of silence keeps it running in real time.
        m_silence.setStandardInputFile(QStringLiteral("/dev/zero"));
        m_silence.start(QStringLiteral("pacat"),
            { QStringLiteral("--playback"), QStringLiteral("--device=nullsink"),
                QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(Rate),
                QStringLiteral("--channels=1"), QStringLiteral("--raw") });
        connect(&m_recorder, &QProcess::readyReadStandardOutput, this,
            [this] { m_recording += m_recorder.readAllStandardOutput(); });
        m_recorder.start(QStringLiteral("pacat"),
            { QStringLiteral("--record"), QStringLiteral("--latency-msec=10"),
                QStringLiteral("--device=nullsink.monitor"), QStringLiteral("--format=s16le"),
                QStringLiteral("--rate=%1").arg(Rate), QStringLiteral("--channels=1"),
                QStringLiteral("--raw") });
        if (!m_silence.waitForStarted() || !m_recorder.waitForStarted())
            return false;
        return QTest::qWaitFor([this] { return samples() > Rate / 10; }, timeoutMs);
    }

    void stop()
    {
        m_recorder.disconnect(this);
        for (QProcess *process : { &m_recorder, &m_silence }) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    qsizetype samples() const { return m_recording.size() / 2; }

    // Waits until the recording reaches `sample`, allowing the real time that
    // takes plus `slackMs`.
    bool waitForSample(qsizetype sample, int slackMs)
    {
        const int timeoutMs = millisecondsFor(sample - samples()) + slackMs;
        return QTest::qWaitFor([&] { return samples() >= sample; }, timeoutMs);
    }

    // The same without running the event loop meanwhile, as while the program
    // is busy: only the recording is read.
    bool waitForSampleBlocking(qsizetype sample, int slackMs)
    {
        const QDeadlineTimer deadline(millisecondsFor(sample - samples()) + slackMs);
        while (samples() < sample) {
            if (!m_recorder.waitForReadyRead(int(deadline.remainingTime())))
                return false;
        }
        return true;
    }

    // The sound recorded from `sample` on: its first and last loud samples.
    Span soundFrom(qsizetype sample) const
    {
        Span span;
        for (qsizetype i = sample; i < samples(); ++i) {
            if (qAbs(valueAt(i)) > SilenceLimit) {
                if (span.first < 0)
                    span.first = i;
                span.last = i;
            }
        }
        return span;
    }

    bool heardSince(qsizetype sample) const { return soundFrom(sample).first >= 0; }

private:
    int valueAt(qsizetype i) const
    {
        return qFromLittleEndian<qint16>(m_recording.constData() + 2 * i);
    }

    QProcess m_silence;
    QProcess m_recorder;
    QByteArray m_recording;
};
