#pragma once

#include "server/results/results_snapshot.h"

#include <string>

namespace Tollvane::Server {

// The results page's two charts as inline SVG, styled by the stylesheet.
class SvgCharts
{
public:
    // One horizontal bar per state with submissions, its length the median.
    static std::string medianByState(const ResultsSnapshot &snapshot);
    // How many submissions fall into each ten-cent band of prices.
    static std::string distribution(const PriceHistogram &all);
    // The same bands as a list in words, the chart's text alternative.
    static std::string distributionText(const PriceHistogram &all);
};

} // namespace Tollvane::Server
