/*
 * Reads elapsed milliseconds from a monotonic timer started at construction, and creates precise
 * timers.
 */
#include "controls/systemclock.h"

#include "controls/precisetimer.h"

SystemClock::SystemClock()
{
    m_elapsed.start();
}

qint64 SystemClock::now() const
{
    return m_elapsed.elapsed();
}

ClockTimer *SystemClock::createTimer(QObject *parent)
{
    return new PreciseTimer(parent);
}
