#pragma once

#include "controls/clock.h"

#include <QElapsedTimer>

// The machine's monotonic clock, counted from the clock's creation, with
// precise Qt timers.
class SystemClock : public Clock
{
public:
    SystemClock();

    qint64 now() const override;
    ClockTimer *createTimer(QObject *parent) override;

private:
    QElapsedTimer m_elapsed;
};
