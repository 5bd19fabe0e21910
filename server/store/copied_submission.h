#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace Tollvane::Server {

// One kept submission as it moves from one database to another, its id kept.
struct CopiedSubmission
{
    std::int64_t id = 0;
    int cents = 0;
    std::string state;
    std::int64_t submittedAt = 0;
};

// How many submissions each (state, cents) holds.
using PriceTally = std::map<std::pair<std::string, int>, std::int64_t>;
// How many submissions each (week start, state, cents) holds.
using WeeklyTally = std::map<std::tuple<std::int64_t, std::string, int>, std::int64_t>;

// Every count a database keeps beside its submissions.
struct CountTally
{
    PriceTally prices;
    WeeklyTally weeks;

    bool operator==(const CountTally &) const = default;
};

} // namespace Tollvane::Server
