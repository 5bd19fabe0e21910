#include "controls/ttimer.h"

#include "controls/clock.h"
#include "controls/clocktimer.h"

TTimer::TTimer(QObject *parent)
    : QObject(parent)
    , m_timer(Clock::current().createTimer(this))
{
    m_timer->setInterval(DefaultInterval);
    connect(m_timer, &ClockTimer::timeout, this, &TTimer::timeout);
}

bool TTimer::enabled() const
{
    return m_timer->isActive();
}

void TTimer::setEnabled(bool enabled)
{
    if (enabled == m_timer->isActive())
        return;
    if (enabled)
        m_timer->start();
    else
        m_timer->stop();
    Q_EMIT enabledChanged(enabled);
}

int TTimer::interval() const
{
    return m_timer->interval();
}

void TTimer::setInterval(int milliseconds)
{
    // Like QTimer, a running timer starts a fresh countdown with the new
    // interval; a stopped one stays stopped.
    m_timer->setInterval(milliseconds);
}
