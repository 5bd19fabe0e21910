#pragma once

#include <cstdint>
#include <map>
#include <string>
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

} // namespace Tollvane::Server
