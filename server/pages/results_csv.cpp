/*
 * Writes the snapshot's figures as CSV text. The header comes first, then one row per StateList
 * entry, read from the same index in snapshot.states and lastTime, then the country row. Each row
 * ends in CRLF.
 */
#include "server/pages/results_csv.h"

#include "server/text/money.h"
#include "server/text/time_format.h"

namespace Tollvane::Server {

namespace {
constexpr std::string_view Header = "state,count,median,mean,lowest,highest,last\r\n";

template<typename Value> std::string csvPrice(const std::optional<Value> &cents)
{
    // A missing price leaves its cell empty rather than writing zero.
    return cents ? Money::dollars(*cents) : std::string();
}

std::string row(
    std::string_view name, const PriceHistogram &prices, const std::optional<std::int64_t> &last)
{
    return std::string(name) + "," + std::to_string(prices.total()) + ","
        + csvPrice(prices.median()) + "," + csvPrice(prices.mean()) + ","
        + csvPrice(prices.lowest()) + "," + csvPrice(prices.highest()) + ","
        + (last ? TimeFormat::iso(*last) : std::string()) + "\r\n";
}
} // namespace

std::string ResultsCsv::render(const ResultsSnapshot &snapshot)
{
    std::string csv(Header);
    for (std::size_t i = 0; i < StateList.size(); ++i) {
        csv += row(StateList[i], snapshot.states[i], snapshot.lastTime[i]);
    }
    return csv + row("All", snapshot.country(), snapshot.countryLastTime());
}

} // namespace Tollvane::Server
