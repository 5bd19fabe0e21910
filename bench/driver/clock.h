#pragma once

#include <cstdint>
#include <ctime>
#include <unistd.h>

// CLOCK_MONOTONIC in nanoseconds: the clock the probe, the driver and the
// sink recorder all stamp their observations with.
inline std::int64_t monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

inline constexpr double MsPerSecond = 1000;

inline double nsToMs(std::int64_t ns)
{
    return double(ns) / 1e6;
}

inline void sleepMs(int milliseconds)
{
    ::usleep(useconds_t(milliseconds) * 1000);
}

// Sleeps until the monotonic clock reads `ns` (not at all when it is past).
inline void sleepUntil(std::int64_t ns)
{
    const std::int64_t left = ns - monotonicNs();
    if (left > 0)
        ::usleep(useconds_t(left / 1000));
}
