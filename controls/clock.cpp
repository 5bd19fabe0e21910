/*
 * Returns the installed clock if there is one, else a single SystemClock made on first use.
 */
#include "controls/clock.h"

#include "controls/systemclock.h"

namespace {
Clock *installedClock = nullptr;
}

Clock &Clock::current()
{
    static SystemClock systemClock;
    return installedClock ? *installedClock : systemClock;
}

void Clock::install(Clock *clock)
{
    installedClock = clock;
}
