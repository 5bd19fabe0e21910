#pragma once

#include "controls/clock.h"
#include "controls/clocktimer.h"

#include <QtGlobal>
#include <algorithm>
#include <limits>
#include <vector>

// A clock that stands still until the test moves it on. advance() fires
// every timer that falls due on the way, in the order they fall due, as an
// unhurried event loop would: a repeating timer keeps its beat from its due
// time, and timers that a handler starts fire too if they fall due in time.
//
// It installs itself as the current clock while it lives, so make it before
// the controls it drives: a member of the test object is.
class ManualClock : public Clock
{
public:
    ManualClock() { Clock::install(this); }
    ~ManualClock() override
    {
        // Timers that outlive the clock, such as the blink clock's, which the
        // application object owns, never fire again.
        for (Timer *timer : m_timers)
            timer->m_clock = nullptr;
        if (&Clock::current() == this)
            Clock::install(nullptr);
    }
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    qint64 now() const override { return m_now; }
    ClockTimer *createTimer(QObject *parent) override { return new Timer(this, parent); }

    // Moves time on by `milliseconds` and fires what falls due by then.
    void advance(qint64 milliseconds)
    {
        if (milliseconds < 0)
            qFatal("time never goes back");
        const qint64 until = m_now + milliseconds;
        while (Timer *timer = firstDueBy(until)) {
            m_now = timer->m_due;
            if (timer->isSingleShot()) {
                timer->m_active = false;
            } else {
                if (timer->interval() <= 0)
                    qFatal("a repeating timer without an interval never lets time move on");
                timer->m_due += timer->interval();
                timer->m_order = m_nextOrder++;
            }
            Q_EMIT timer->timeout(); // may delete the timer, or any other
        }
        m_now = until;
    }

    // The time the next running timer falls due, or -1 when none runs.
    qint64 nextDue() const
    {
        const Timer *next = firstDueBy(std::numeric_limits<qint64>::max());
        return next ? next->m_due : -1;
    }

private:
    class Timer : public ClockTimer
    {
    public:
        Timer(ManualClock *clock, QObject *parent)
            : ClockTimer(parent)
            , m_clock(clock)
        {
            m_clock->m_timers.push_back(this);
        }
        ~Timer() override
        {
            if (m_clock)
                std::erase(m_clock->m_timers, this);
        }

        bool isActive() const override { return m_active; }
        void start() override
        {
            if (!m_clock)
                return;
            m_active = true;
            m_due = m_clock->m_now + std::max(interval(), 0);
            m_order = m_clock->m_nextOrder++;
        }
        void stop() override { m_active = false; }

        ManualClock *m_clock;
        bool m_active = false;
        qint64 m_due = 0;
        quint64 m_order = 0; // breaks ties between timers due at the same time
    };

    Timer *firstDueBy(qint64 time) const
    {
        Timer *first = nullptr;
        for (Timer *timer : m_timers) {
            if (!timer->m_active || timer->m_due > time)
                continue;
            if (!first || timer->m_due < first->m_due
                || (timer->m_due == first->m_due && timer->m_order < first->m_order))
                first = timer;
        }
        return first;
    }

    qint64 m_now = 0;
    quint64 m_nextOrder = 0;
    std::vector<Timer *> m_timers;
};
