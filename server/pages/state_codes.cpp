/*
 * Maps each index of the state list to its short code and back through one array kept in
 * StateList's order, so a code's position in it is the entry's index.
 */
#include "server/pages/state_codes.h"

#include <algorithm>
#include <array>

namespace Tollvane::Server {

namespace {
// In the order of StateList.
constexpr std::array<std::string_view, StateList.size()> Codes { "NON-US", "AL", "AK", "AZ", "AR",
    "CA", "CO", "CT", "DE", "FL", "GA", "HI", "ID", "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MD",
    "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK",
    "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY" };
} // namespace

std::string_view StateCodes::of(std::size_t stateIndex)
{
    // at() throws std::out_of_range for an index past the list rather than reading beyond it.
    return Codes.at(stateIndex);
}

std::optional<std::size_t> StateCodes::stateOf(std::string_view code)
{
    // A linear, exact, case-sensitive search, so "ny" finds nothing.
    const auto found = std::find(Codes.begin(), Codes.end(), code);
    if (found == Codes.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - Codes.begin());
}

} // namespace Tollvane::Server
