#pragma once

#include "common/states.h"

#include <optional>
#include <string_view>

namespace Tollvane::Server {

// The short code of each entry of the state list ("NY"; "NON-US" for
// NON-US), as the map's tiles and the results addresses write them.
class StateCodes
{
public:
    // Where NON-US is in the list: it is named differently in sentences.
    static constexpr std::size_t NonUsIndex = *Tollvane::stateIndex("NON-US");

    static std::string_view of(std::size_t stateIndex);
    // The entry a code names (exactly as written, upper case), or nothing.
    static std::optional<std::size_t> stateOf(std::string_view code);
};

} // namespace Tollvane::Server
