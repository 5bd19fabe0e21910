#pragma once

#include <chrono>
#include <cstdint>

namespace Tollvane::Server {

// Where the server reads the current time, so that tests can set it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;

    // Seconds since 1970 (UTC), as submissions and tokens carry times.
    static std::int64_t secondsOf(std::chrono::system_clock::time_point time)
    {
        return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    }
    std::int64_t seconds() const { return secondsOf(now()); }
};

} // namespace Tollvane::Server
