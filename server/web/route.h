#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace Tollvane::Server {

// The addresses the server answers, each one route; anything else is
// Other, and a connection refused before any request was read is None. The
// access log and the request counts name a request by its route, so their
// labels stay few whatever clients ask for.
enum class Route : std::size_t {
    Program,
    Website,
    ResultsJson,
    ResultsCsv,
    Stylesheet,
    Health,
    Home,
    Metrics,
    Other,
    None,
};

namespace Routes {

inline constexpr std::string_view MetricsPath = "/metrics";
inline constexpr std::size_t Count = static_cast<std::size_t>(Route::None) + 1;

// The route of a request target (its path; a query is ignored).
Route of(std::string_view target);
// The route's path, or "other" or "none".
std::string_view name(Route route);

} // namespace Routes

} // namespace Tollvane::Server
