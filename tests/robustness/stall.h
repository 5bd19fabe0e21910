#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>

// Runs the event loop for `forMs` with a 5 ms heartbeat and returns the
// longest time the heartbeat went unserved: how long the program would have
// stood still. `during` runs from the loop once, at its start.
inline qint64 longestStallMs(int forMs, const std::function<void()> &during = {})
{
    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer sinceBeat;
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, sinceBeat.restart());
        if (clock.elapsed() >= forMs)
            loop.quit();
    });
    QTimer::singleShot(0, &loop, [&] {
        sinceBeat.start();
        if (during)
            during();
        longest = std::max(longest, sinceBeat.elapsed());
    });
    clock.start();
    sinceBeat.start();
    heartbeat.start();
    loop.exec();
    return longest;
}
