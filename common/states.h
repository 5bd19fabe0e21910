#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The entries of the state list, in the order shown: "NON-US" first, then
// the fifty states alphabetically. A submission names exactly one of them.
namespace Tollvane {
inline constexpr std::array<std::string_view, 51> StateList {
    "NON-US",
    "Alabama",
    "Alaska",
    "Arizona",
    "Arkansas",
    "California",
    "Colorado",
    "Connecticut",
    "Delaware",
    "Florida",
    "Georgia",
    "Hawaii",
    "Idaho",
    "Illinois",
    "Indiana",
    "Iowa",
    "Kansas",
    "Kentucky",
    "Louisiana",
    "Maine",
    "Maryland",
    "Massachusetts",
    "Michigan",
    "Minnesota",
    "Mississippi",
    "Missouri",
    "Montana",
    "Nebraska",
    "Nevada",
    "New Hampshire",
    "New Jersey",
    "New Mexico",
    "New York",
    "North Carolina",
    "North Dakota",
    "Ohio",
    "Oklahoma",
    "Oregon",
    "Pennsylvania",
    "Rhode Island",
    "South Carolina",
    "South Dakota",
    "Tennessee",
    "Texas",
    "Utah",
    "Vermont",
    "Virginia",
    "Washington",
    "West Virginia",
    "Wisconsin",
    "Wyoming",
};

// The position of name in StateList, or nothing for a name not in it.
constexpr std::optional<std::size_t> stateIndex(std::string_view name)
{
    const auto found = std::find(StateList.begin(), StateList.end(), name);
    if (found == StateList.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - StateList.begin());
}
} // namespace Tollvane
