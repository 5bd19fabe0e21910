#pragma once

#include <cstdint>
#include <string>

// How the server writes times: always UTC.
namespace Tollvane::Server::TimeFormat {

// "2026-12-15T09:15:06Z" for seconds since 1970.
std::string iso(std::int64_t seconds);
// "2026-12-15 09:15 UTC".
std::string readable(std::int64_t seconds);
// "Tue, 15 Dec 2026 09:15:06 GMT", the form of HTTP's Date field (the
// names in English whatever the locale).
std::string http(std::int64_t seconds);

} // namespace Tollvane::Server::TimeFormat
