/*
 * Writes seconds since 1970 as UTC text, in ISO form or to the minute, through one strftime
 * helper; strftime's 0 when the text does not fit gives an empty string.
 */
#include "server/time_format.h"

#include <ctime>

namespace Tollvane::Server::TimeFormat {

namespace {
std::string format(std::int64_t seconds, const char *pattern)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts {};
    gmtime_r(&time, &parts);
    char text[64];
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

} // namespace Tollvane::Server::TimeFormat
