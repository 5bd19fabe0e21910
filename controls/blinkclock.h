#pragma once

#include <QObject>
#include <functional>
#include <limits>
#include <map>

class Clock;
class ClockTimer;

// The one process-wide clock that every blinking label follows, so that all
// of them blink in step.
//
// Clock time is counted in milliseconds from a fixed epoch, the clock's
// first use, and never restarts. For intervals on/off the clock is in the
// blink phase while (time mod (on + off)) < on. The clock sleeps unless a
// client needs it, and then wakes once, precisely, at the earliest time a
// client asked for. It runs on the Clock that is current at its first use.
class BlinkClock : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 Never = std::numeric_limits<qint64>::max();

    // Brings a client up to date at clock time `now` and returns the clock
    // time at which it next needs a step, or Never.
    using Step = std::function<qint64(qint64 now)>;

    static BlinkClock &instance();

    // Milliseconds since the epoch; while a wake-up is handled, exactly the
    // time that was due, even if the timer fired a little early.
    qint64 now() const;

    static bool isBlinkPhase(qint64 time, int on, int off);
    // The first time after `time` at which the phase changes, or Never if it never does.
    static qint64 nextPhaseChange(qint64 time, int on, int off);
    // The first time after `time` at which a blink phase begins, or Never.
    static qint64 nextBlinkStart(qint64 time, int on, int off);

    // Steps `client` at once and then whenever it asks; attaching a client
    // again replaces its step and steps it at once.
    void attach(const QObject *client, Step step);
    void detach(const QObject *client);

Q_SIGNALS:
    // Emitted at every wake-up of the clock, for the step due at clock time
    // `due`; every client due by then has been stepped, unless the wake-up
    // came too early and the clock went back to sleep.
    void woke(qint64 due);

private:
    explicit BlinkClock(QObject *parent);

    struct Client
    {
        Step step;
        qint64 due = Never;
    };

    qint64 elapsed() const;
    void wake();
    void stepClient(const QObject *client, qint64 time);
    void reschedule();

    Clock &m_clock;
    const qint64 m_epoch; // the time of m_clock at this clock's time 0
    ClockTimer *m_timer;
    std::map<const QObject *, Client> m_clients;
    qint64 m_scheduled = Never; // the clock time the timer is set for
    qint64 m_floor = 0; // now() never reads earlier than this
};
