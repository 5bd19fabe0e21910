#pragma once

#include <QObject>
#include <QTimer>

// A repeating timer with an Enabled switch: enabling a running timer keeps
// its countdown, disabling it drops any pending tick.
class TTimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(int interval READ interval WRITE setInterval)

public:
    static constexpr int DefaultInterval = 1000;

    explicit TTimer(QObject *parent = nullptr);

    bool enabled() const { return m_timer.isActive(); }
    void setEnabled(bool enabled);

    int interval() const { return m_timer.interval(); }
    // A stopped timer stays stopped; a running one restarts its countdown.
    void setInterval(int milliseconds);

Q_SIGNALS:
    void timeout();
    void enabledChanged(bool enabled);

private:
    QTimer m_timer;
};
