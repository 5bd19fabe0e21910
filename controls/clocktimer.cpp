/*
 * Holds the interval and the single-shot flag, while subclasses do the timing through start, stop
 * and isActive.
 */
#include "controls/clocktimer.h"

ClockTimer::ClockTimer(QObject *parent)
    : QObject(parent)
{ }

void ClockTimer::start(int milliseconds)
{
    m_interval = milliseconds;
    start();
}

void ClockTimer::setSingleShot(bool singleShot)
{
    if (singleShot == m_singleShot)
        return;
    m_singleShot = singleShot;
}

void ClockTimer::setInterval(int milliseconds)
{
    m_interval = milliseconds;
    // Only a running timer restarts.
    if (isActive())
        start();
}
