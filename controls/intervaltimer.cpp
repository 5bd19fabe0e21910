#include "controls/intervaltimer.h"

#include "controls/clock.h"
#include "controls/clocktimer.h"

IntervalTimer::IntervalTimer(QObject *parent)
    : QObject(parent)
    , m_timer(Clock::current().createTimer(this))
{
    m_timer->setInterval(DefaultInterval);
    connect(m_timer, &ClockTimer::timeout, this, &IntervalTimer::timeout);
}

bool IntervalTimer::enabled() const
{
    return m_timer->isActive();
}

void IntervalTimer::setEnabled(bool enabled)
{
    if (enabled == m_timer->isActive())
        return;
    if (enabled)
        m_timer->start();
    else
        m_timer->stop();
    Q_EMIT enabledChanged(enabled);
}

int IntervalTimer::interval() const
{
    return m_timer->interval();
}

void IntervalTimer::setInterval(int milliseconds)
{
    // Like QTimer, a running timer starts a fresh countdown with the new
    // interval; a stopped one stays stopped.
    m_timer->setInterval(milliseconds);
}
