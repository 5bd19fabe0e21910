#pragma once

#include "common/states.h"
#include "server/results/price_histogram.h"
#include "server/results/utc_week.h"
#include "server/results/weekly_prices.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Tollvane::Server {

// Every figure the results pages show, as the store had them at one version.
struct ResultsSnapshot
{
    struct Recent
    {
        int cents = 0;
        std::size_t stateIndex = 0;
        std::int64_t time = 0;
    };
    static constexpr std::size_t RecentCount = 10;

    // Grows by one with every committed change.
    std::uint64_t version = 0;
    std::array<PriceHistogram, StateList.size()> states {};
    // Seconds since 1970 of each state's newest submission, if any.
    std::array<std::optional<std::int64_t>, StateList.size()> lastTime {};
    // The newest submissions, newest first, at most RecentCount.
    std::vector<Recent> recent;
    // Each state's counts week by week, for the newest weeks only.
    WeeklyPrices weekly;

    PriceHistogram country() const
    {
        PriceHistogram all;
        for (const auto &state : states) {
            all.merge(state);
        }
        return all;
    }

    std::optional<std::int64_t> countryLastTime() const
    {
        std::optional<std::int64_t> newest;
        for (const auto &time : lastTime) {
            if (time && (!newest || *time > *newest)) {
                newest = time;
            }
        }
        return newest;
    }

    void record(int cents, std::size_t stateIndex, std::int64_t time)
    {
        states[stateIndex].add(cents);
        weekly.add(UtcWeek::startOf(time), stateIndex, cents);
        if (!lastTime[stateIndex] || time > *lastTime[stateIndex]) {
            lastTime[stateIndex] = time;
        }
        recent.insert(recent.begin(), Recent { cents, stateIndex, time });
        if (recent.size() > RecentCount) {
            recent.pop_back();
        }
    }
};

} // namespace Tollvane::Server
