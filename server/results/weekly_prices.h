#pragma once

#include "common/states.h"
#include "server/results/price_histogram.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Tollvane::Server {

// The price counts of each state week by week, for the newest WeeksShown
// weeks up to the newest week with a submission: bounded by time, however
// many submissions there are. Copies share the weeks they did not change: a
// week held by one copy alone is changed in place, one that others hold too
// is copied first.
class WeeklyPrices
{
public:
    static constexpr std::int64_t WeeksShown = 52;
    using StateCounts = std::array<PriceHistogram, StateList.size()>;

    // Counts submissions of week (its start, see UtcWeek); weeks too old for
    // the window are left out.
    void add(std::int64_t week, std::size_t stateIndex, int cents, std::uint64_t count = 1);

    std::optional<std::int64_t> newestWeek() const;
    // The start of each week from the oldest held to the newest, with or
    // without submissions, oldest first (none when nothing is held).
    std::vector<std::int64_t> weeks() const;
    // The counts of one week for one state, or for every state when
    // stateIndex is empty.
    PriceHistogram pricesOf(std::int64_t week, std::optional<std::size_t> stateIndex) const;
    // The median of each of weeks(), oldest first; empty for a week without
    // submissions.
    std::vector<std::optional<double>> medians(std::optional<std::size_t> stateIndex) const;

private:
    std::int64_t oldestShown(std::int64_t newest) const;

    std::map<std::int64_t, std::shared_ptr<StateCounts>> m_weeks;
};

} // namespace Tollvane::Server
