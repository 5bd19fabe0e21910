#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <chrono>

// Keeps the sinks a cue player has stopped until the sound server can no
// longer call them back, then deletes them from the event loop. Those still
// kept when it goes are let go, never deleted (see the destructor).
class StoppedSinks : public QObject
{
    Q_OBJECT

public:
    explicit StoppedSinks(std::chrono::milliseconds lifetime, QObject *parent = nullptr);
    ~StoppedSinks() override;

    // Takes the stopped sink, which must have no parent but this.
    void keep(QObject *sink);
    qsizetype count() const { return m_kept.size(); }

    // The sinks let go of so far in this process, which nothing deletes.
    static qsizetype letGoCount();

private:
    struct Kept
    {
        QObject *sink;
        std::chrono::steady_clock::time_point until;
    };

    void deleteExpired();
    void scheduleNext();

    const std::chrono::milliseconds m_lifetime;
    QList<Kept> m_kept;
    QTimer m_expiry;
};
