/*
 * Maps a request path to one of a fixed set of routes by exact comparison against a table ordered
 * like the Route enum, and maps a route back to its label.
 */
#include "server/web/route.h"

#include "common/addresses.h"
#include "server/pages/site_pages.h"

namespace Tollvane::Server::Routes {

namespace {
constexpr std::array<std::string_view, Count> Names {
    Addresses::ServerProgram,
    Addresses::Website,
    SitePages::JsonPath,
    SitePages::CsvPath,
    SitePages::StylesheetPath,
    SitePages::HealthPath,
    "/",
    MetricsPath,
    "other",
    "none",
};
// Entries after Metrics are labels only and are never compared with a path.
constexpr auto LastPath = static_cast<std::size_t>(Route::Metrics);
} // namespace

Route of(std::string_view target)
{
    // The query is cut at the first '?'. With no '?', find gives npos and substr keeps the whole
    // target.
    const auto path = target.substr(0, target.find('?'));
    for (std::size_t i = 0; i <= LastPath; ++i) {
        if (path == Names[i]) {
            return static_cast<Route>(i);
        }
    }
    return Route::Other;
}

std::string_view name(Route route)
{
    return Names.at(static_cast<std::size_t>(route));
}

} // namespace Tollvane::Server::Routes
