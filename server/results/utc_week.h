#pragma once

#include <cstdint>

namespace Tollvane::Server {

// Weeks as the figures count them: Monday 00:00 to Sunday 24:00 in UTC, each
// named by the second (since 1970) its Monday begins.
class UtcWeek
{
public:
    static constexpr std::int64_t DaySeconds = 86'400;
    static constexpr std::int64_t Seconds = 7 * DaySeconds;
    // 1 January 1970 was a Thursday: weeks begin three days before each
    // multiple of Seconds. The stores' SQL counts weeks with the same sum.
    static constexpr std::int64_t MondayBeforeEpoch = 3 * DaySeconds;

    // The start of the week that holds time (seconds since 1970).
    static constexpr std::int64_t startOf(std::int64_t time)
    {
        const auto shifted = time + MondayBeforeEpoch;
        auto weeks = shifted / Seconds;
        if (shifted % Seconds < 0) {
            --weeks;
        }
        return weeks * Seconds - MondayBeforeEpoch;
    }
};

} // namespace Tollvane::Server
