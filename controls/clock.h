#pragma once

#include <QtGlobal>

class ClockTimer;
class QObject;

// The time the controls' timers run on: a steady count of milliseconds and
// timers that fall due by it. The program runs on the system clock; a test
// installs a clock that it moves on by hand.
class Clock
{
public:
    virtual ~Clock() = default;

    // Milliseconds from a fixed point of this clock; never goes back.
    virtual qint64 now() const = 0;
    // A new, stopped, repeating timer on this clock, owned by `parent`.
    virtual ClockTimer *createTimer(QObject *parent) = 0;

    // The clock that new timers run on: the installed one, else the system clock.
    static Clock &current();
    // Installs `clock` (not owned) for everything that takes its clock from
    // now on; a timer keeps the clock it was made on. nullptr returns to the
    // system clock.
    static void install(Clock *clock);
};
