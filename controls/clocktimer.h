#pragma once

#include <QObject>

// A timer on a Clock, with the part of QTimer's interface the controls use
// and QTimer's meaning: it repeats unless single-shot, and a new interval
// restarts a running countdown.
class ClockTimer : public QObject
{
    Q_OBJECT

public:
    explicit ClockTimer(QObject *parent = nullptr);

    virtual bool isActive() const = 0;
    // (Re)starts the countdown of interval() milliseconds.
    virtual void start() = 0;
    virtual void stop() = 0;

    void start(int milliseconds);

    bool isSingleShot() const { return m_singleShot; }
    // Applies from the next start.
    void setSingleShot(bool singleShot);

    int interval() const { return m_interval; }
    // A running timer starts a fresh countdown; a stopped one stays stopped.
    void setInterval(int milliseconds);

Q_SIGNALS:
    void timeout();

private:
    int m_interval = 0;
    bool m_singleShot = false;
};
