#pragma once

#include "server/results/results_snapshot.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tollvane::Server {

// A tile-grid map of the fifty states and DC, one square each in its usual
// place, coloured by the state's median price in one of a few bands, with
// NON-US beside it and a legend below. Each state's tile links to the
// state's own page (its weeks and figures).
// DC is not in the program's list of states, so its tile is always empty.
class StateTileMap
{
public:
    // The colour band classes, lowest prices first ("band-0" ...), and the
    // class of a tile without submissions.
    static constexpr int BandCount = 5;
    static constexpr std::string_view EmptyClass = "band-none";

    // The map; the tile of current (on that state's own page) is outlined
    // and marked as the page shown.
    static std::string render(
        const ResultsSnapshot &snapshot, std::optional<std::size_t> current = std::nullopt);
    // The band of a median (in cents) from $1.00 to $3.00: 0 to BandCount - 1.
    static int band(double medianCents);
};

} // namespace Tollvane::Server
