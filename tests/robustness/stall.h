#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTimer>
#include <algorithm>
#include <functional>

// On a loaded machine a thread that is ready to run may wait a tenth of a
// second for a CPU: that is the machine's doing, not the program's. This
// clock counts wall time less the time the threads of this process spent
// waiting for a CPU meanwhile (the kernel's run-queue figures in
// /proc/self/task/*/schedstat), so what it measures is the program's own
// standing still: running, or blocked waiting for something.
class OwnTimeClock
{
public:
    void start()
    {
        m_wall.start();
        m_waits = runQueueWaitsNs();
    }

    // Milliseconds of own time since start(); the clock starts again.
    qint64 restart()
    {
        const qint64 wallNs = m_wall.nsecsElapsed();
        m_wall.start();
        const QHash<qint64, qint64> waits = runQueueWaitsNs();
        qint64 waitedNs = 0;
        for (auto it = waits.cbegin(); it != waits.cend(); ++it)
            waitedNs += it.value() - m_waits.value(it.key(), 0); // a new thread waited all its life
        m_waits = waits;
        return std::max<qint64>(0, wallNs - waitedNs) / 1000000;
    }

    // Run-queue wait of every thread, in nanoseconds, by thread id. Where the
    // kernel does not keep the figures, no waits are known and the clock is
    // the wall clock.
    static QHash<qint64, qint64> runQueueWaitsNs()
    {
        QHash<qint64, qint64> waits;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "<ns on a CPU> <ns waiting for one> <time slices>"
            const QList<QByteArray> fields = stat.readAll().split(' ');
            if (fields.size() >= 2)
                waits.insert(task.toLongLong(), fields.at(1).toLongLong());
        }
        return waits;
    }

private:
    QElapsedTimer m_wall;
    QHash<qint64, qint64> m_waits;
};

struct Stall
{
    qint64 ownMs = 0; // the longest the program stood still by its own doing
    qint64 wallMs = 0; // the same on the wall clock, waits for a CPU included
};

// Runs the event loop for `forMs` with a 5 ms heartbeat and returns the
// longest time the heartbeat went unserved: how long the program would have
// stood still. `during` runs from the loop once, at its start.
inline Stall longestStall(int forMs, const std::function<void()> &during = {})
{
    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer sinceBeat;
    OwnTimeClock ownSinceBeat;
    Stall longest;
    const auto beat = [&] {
        longest.wallMs = std::max(longest.wallMs, sinceBeat.restart());
        longest.ownMs = std::max(longest.ownMs, ownSinceBeat.restart());
    };
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, &loop, [&] {
        beat();
        if (clock.elapsed() >= forMs)
            loop.quit();
    });
    QTimer::singleShot(0, &loop, [&] {
        beat();
        if (during)
            during();
        beat();
    });
    clock.start();
    sinceBeat.start();
    ownSinceBeat.start();
    heartbeat.start();
    loop.exec();
    return longest;
}
