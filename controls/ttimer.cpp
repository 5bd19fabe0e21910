#include "controls/ttimer.h"

TTimer::TTimer(QObject *parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(DefaultInterval);
    connect(&m_timer, &QTimer::timeout, this, &TTimer::timeout);
}

void TTimer::setEnabled(bool enabled)
{
    if (enabled == m_timer.isActive())
        return;
    if (enabled)
        m_timer.start();
    else
        m_timer.stop();
    Q_EMIT enabledChanged(enabled);
}

void TTimer::setInterval(int milliseconds)
{
    // Like QTimer, a running timer starts a fresh countdown with the new
    // interval; a stopped one stays stopped.
    m_timer.setInterval(milliseconds);
}
