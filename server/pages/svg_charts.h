#pragma once

#include "server/results/results_snapshot.h"

#include <optional>
#include <string>

namespace Tollvane::Server {

// The results pages' charts as inline SVG, styled by the stylesheet.
class SvgCharts
{
public:
    // One horizontal bar per state with submissions, its length the median.
    static std::string medianByState(const ResultsSnapshot &snapshot);
    // How many submissions fall into each ten-cent band of prices.
    static std::string distribution(const PriceHistogram &all);
    // The same bands as a list in words, the chart's text alternative.
    static std::string distributionText(const PriceHistogram &all);
    // A line of the country's median week by week and, when stateIndex is
    // given, one of that state's; a week without submissions is a gap in
    // its line, not a zero.
    static std::string weeklyMedians(
        const WeeklyPrices &weekly, std::optional<std::size_t> stateIndex);
    // The same medians as a table, the chart's text alternative.
    static std::string weeklyMediansText(
        const WeeklyPrices &weekly, std::optional<std::size_t> stateIndex);
};

} // namespace Tollvane::Server
