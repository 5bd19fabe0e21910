/*
 * Relays a precise QTimer's timeouts, and each start copies the clock timer's single-shot flag and
 * interval over first.
 */
#include "controls/precisetimer.h"

PreciseTimer::PreciseTimer(QObject *parent)
    : ClockTimer(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ClockTimer::timeout);
}

void PreciseTimer::start()
{
    m_timer.setSingleShot(isSingleShot());
    m_timer.start(interval());
}

void PreciseTimer::stop()
{
    m_timer.stop();
}
