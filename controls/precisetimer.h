#pragma once

#include "controls/clocktimer.h"

#include <QTimer>

// A clock timer on a QTimer of type Qt::PreciseTimer, so that it keeps its
// millisecond beat instead of being aligned with other timers.
class PreciseTimer : public ClockTimer
{
    Q_OBJECT

public:
    explicit PreciseTimer(QObject *parent = nullptr);

    bool isActive() const override { return m_timer.isActive(); }
    void start() override;
    void stop() override;

private:
    QTimer m_timer;
};
