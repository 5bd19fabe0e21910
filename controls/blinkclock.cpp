#include "controls/blinkclock.h"

#include "controls/clock.h"
#include "controls/clocktimer.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace {
// How early a precise timer may fire and still count as on time, in milliseconds.
constexpr qint64 TimerSlack = 1;
} // namespace

BlinkClock &BlinkClock::instance()
{
    // Owned by the application object, so it goes away with it.
    static QPointer<BlinkClock> clock;
    if (!clock) {
        Q_ASSERT(QCoreApplication::instance());
        clock = new BlinkClock(QCoreApplication::instance());
    }
    return *clock;
}

BlinkClock::BlinkClock(QObject *parent)
    : QObject(parent)
    , m_clock(Clock::current())
    , m_epoch(m_clock.now())
    , m_timer(m_clock.createTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &ClockTimer::timeout, this, &BlinkClock::wake);
}

qint64 BlinkClock::elapsed() const
{
    return m_clock.now() - m_epoch;
}

qint64 BlinkClock::now() const
{
    return std::max(elapsed(), m_floor);
}

bool BlinkClock::isBlinkPhase(qint64 time, int on, int off)
{
    const qint64 period = qint64(on) + off;
    return on > 0 && period > 0 && time % period < on;
}

qint64 BlinkClock::nextPhaseChange(qint64 time, int on, int off)
{
    if (on <= 0 || off <= 0)
        return Never;
    const qint64 period = qint64(on) + off;
    const qint64 cycleStart = time - time % period;
    return time % period < on ? cycleStart + on : cycleStart + period;
}

qint64 BlinkClock::nextBlinkStart(qint64 time, int on, int off)
{
    if (on <= 0 || off < 0)
        return Never;
    const qint64 period = qint64(on) + off;
    return time - time % period + period;
}

void BlinkClock::attach(const QObject *client, Step step)
{
    m_clients[client].step = std::move(step);
    stepClient(client, now());
    reschedule();
}

void BlinkClock::detach(const QObject *client)
{
    if (m_clients.erase(client) > 0)
        reschedule();
}

void BlinkClock::stepClient(const QObject *client, qint64 time)
{
    auto it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    const Step step = it->second.step; // a copy: the step may re-attach or detach
    const qint64 due = step(time);
    it = m_clients.find(client);
    if (it != m_clients.end())
        it->second.due = due;
}

void BlinkClock::wake()
{
    const qint64 scheduled = m_scheduled;
    if (elapsed() + TimerSlack < scheduled) {
        // Woken well before the due time: go back to sleep until then.
        reschedule();
        Q_EMIT woke(scheduled);
        return;
    }
    // A precise timer may fire up to a millisecond early, or late: step at
    // the due time or later, never before it.
    m_floor = std::max(m_floor, scheduled);
    const qint64 time = now();

    std::vector<const QObject *> due;
    for (const auto &[client, state] : m_clients) {
        if (state.due <= time)
            due.push_back(client);
    }
    for (const QObject *client : due)
        stepClient(client, time);

    reschedule();
    Q_EMIT woke(scheduled);
}

void BlinkClock::reschedule()
{
    qint64 earliest = Never;
    for (const auto &entry : m_clients)
        earliest = std::min(earliest, entry.second.due);

    m_scheduled = earliest;
    if (earliest == Never) {
        m_timer->stop();
        return;
    }
    m_timer->start(
        int(std::clamp<qint64>(earliest - elapsed(), 0, std::numeric_limits<int>::max())));
}
