/*
 * Writes the snapshot as one JSON object: the version, the country's figures, then an array with
 * one object per StateList entry, each on its own line. figures writes the count, price and time
 * fields that the country and every state share. jsonPrice and the time branch write a bare null
 * for a missing value.
 */
#include "server/pages/results_json.h"

#include "server/text/money.h"
#include "server/text/time_format.h"

namespace Tollvane::Server {

namespace {
template<typename Value> std::string jsonPrice(const std::optional<Value> &cents)
{
    // Dollars go out unquoted so they read as JSON numbers; null is likewise a bare literal.
    return cents ? Money::dollars(*cents) : "null";
}

// State names are plain ASCII letters, spaces and hyphens: no escaping needed,
// but quote marks and backslashes are escaped all the same.
std::string string(std::string_view text)
{
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json.push_back('\\');
        }
        json.push_back(c);
    }
    return json + "\"";
}

std::string figures(const PriceHistogram &prices, const std::optional<std::int64_t> &last)
{
    return "\"count\":" + std::to_string(prices.total()) + ",\"median\":"
        + jsonPrice(prices.median()) + ",\"mean\":" + jsonPrice(prices.mean()) + ",\"lowest\":"
        + jsonPrice(prices.lowest()) + ",\"highest\":" + jsonPrice(prices.highest())
        + ",\"last\":" + (last ? string(TimeFormat::iso(*last)) : std::string("null"));
}
} // namespace

std::string ResultsJson::render(const ResultsSnapshot &snapshot)
{
    std::string json = "{\"version\":" + std::to_string(snapshot.version) + ",\"country\":{"
        + figures(snapshot.country(), snapshot.countryLastTime()) + "},\"states\":[\n";
    for (std::size_t i = 0; i < StateList.size(); ++i) {
        json += "{\"state\":" + string(StateList[i]) + ","
            + figures(snapshot.states[i], snapshot.lastTime[i]) + "}"
            + (i + 1 < StateList.size() ? ",\n" : "\n");
    }
    return json + "]}\n";
}

} // namespace Tollvane::Server
