/*
 * Writes seconds since 1970 as UTC text: iso() and readable() fill a strftime pattern, while
 * http() builds the HTTP date from fixed English names, so the locale does not change it.
 */
#include "server/text/time_format.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace Tollvane::Server::TimeFormat {

namespace {
constexpr std::array<const char *, 7> DayNames { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
constexpr std::array<const char *, 12> MonthNames { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
    "Aug", "Sep", "Oct", "Nov", "Dec" };
constexpr int FirstYear = 1900;

std::tm utc(std::int64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts {};
    // gmtime_r fills the caller's tm rather than a shared static one, so several threads can
    // format at once.
    gmtime_r(&time, &parts);
    return parts;
}

std::string format(std::int64_t seconds, const char *pattern)
{
    const auto parts = utc(seconds);
    char text[64];
    // strftime returns 0 when the text would not fit in 64 bytes, which gives an empty string.
    const auto length = std::strftime(text, sizeof text, pattern, &parts);
    return std::string(text, length);
}
} // namespace

std::string iso(std::int64_t seconds)
{
    return format(seconds, "%Y-%m-%dT%H:%M:%SZ");
}

std::string readable(std::int64_t seconds)
{
    return format(seconds, "%Y-%m-%d %H:%M UTC");
}

std::string http(std::int64_t seconds)
{
    const auto parts = utc(seconds);
    char text[64];
    // tm_wday counts from Sunday and tm_mon from January, matching the arrays' order; tm_year
    // counts from 1900.
    const auto length = std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT",
        DayNames.at(static_cast<std::size_t>(parts.tm_wday)), parts.tm_mday,
        MonthNames.at(static_cast<std::size_t>(parts.tm_mon)), parts.tm_year + FirstYear,
        parts.tm_hour, parts.tm_min, parts.tm_sec);
    return std::string(text, static_cast<std::size_t>(length));
}

} // namespace Tollvane::Server::TimeFormat
