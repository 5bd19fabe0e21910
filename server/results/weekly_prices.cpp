/*
 * Keeps a map from week start to shared per-state counts, and trims it after each add to the
 * WeeksShown weeks ending at the newest held week. Copies of the object share these arrays, and
 * add copies an array before changing it when another holder exists. weeks, pricesOf and medians
 * only read the map.
 */
#include "server/results/weekly_prices.h"

#include "server/results/utc_week.h"

namespace Tollvane::Server {

std::int64_t WeeklyPrices::oldestShown(std::int64_t newest) const
{
    // With WeeksShown at 52, the oldest shown week starts 51 weeks before the newest, so the
    // window holds 52 week starts.
    return newest - (WeeksShown - 1) * UtcWeek::Seconds;
}

void WeeklyPrices::add(std::int64_t week, std::size_t stateIndex, int cents, std::uint64_t count)
{
    if (const auto newest = newestWeek(); newest && week < oldestShown(*newest)) {
        return;
    }
    auto &held = m_weeks[week];
    if (!held) {
        held = std::make_shared<StateCounts>();
    } else if (held.use_count() > 1) {
        // Another copy (a snapshot that pages may be reading) holds it too.
        held = std::make_shared<StateCounts>(*held);
    }
    held->at(stateIndex).add(cents, count);
    // newestWeek cannot be empty here, since the week was just inserted; a newer week moves the
    // window and drops every week that starts before it.
    const auto oldest = oldestShown(*newestWeek());
    m_weeks.erase(m_weeks.begin(), m_weeks.lower_bound(oldest));
}

std::optional<std::int64_t> WeeklyPrices::newestWeek() const
{
    if (m_weeks.empty()) {
        return std::nullopt;
    }
    return m_weeks.rbegin()->first;
}

std::vector<std::int64_t> WeeklyPrices::weeks() const
{
    std::vector<std::int64_t> shown;
    if (const auto newest = newestWeek()) {
        // Steps by one week's seconds from the oldest held start, so weeks without submissions
        // still appear between held ones.
        for (auto week = m_weeks.begin()->first; week <= *newest; week += UtcWeek::Seconds) {
            shown.push_back(week);
        }
    }
    return shown;
}

PriceHistogram WeeklyPrices::pricesOf(
    std::int64_t week, std::optional<std::size_t> stateIndex) const
{
    const auto found = m_weeks.find(week);
    if (found == m_weeks.end()) {
        return {};
    }
    if (stateIndex) {
        return found->second->at(*stateIndex);
    }
    PriceHistogram all;
    for (const auto &state : *found->second) {
        all.merge(state);
    }
    return all;
}

std::vector<std::optional<double>> WeeklyPrices::medians(
    std::optional<std::size_t> stateIndex) const
{
    std::vector<std::optional<double>> shown;
    for (const auto week : weeks()) {
        shown.push_back(pricesOf(week, stateIndex).median());
    }
    return shown;
}

} // namespace Tollvane::Server
