#pragma once

#include <QObject>

class ClockTimer;

// A repeating timer with an Enabled switch: enabling a running timer keeps
// its countdown, disabling it drops any pending tick. It runs on the clock
// that is current when it is made.
class IntervalTimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(int interval READ interval WRITE setInterval)

public:
    static constexpr int DefaultInterval = 1000;

    explicit IntervalTimer(QObject *parent = nullptr);

    bool enabled() const;
    void setEnabled(bool enabled);

    int interval() const;
    // A stopped timer stays stopped; a running one restarts its countdown.
    void setInterval(int milliseconds);

Q_SIGNALS:
    void timeout();
    void enabledChanged(bool enabled);

private:
    ClockTimer *m_timer;
};
