#pragma once

#include "server/results/results_snapshot.h"

#include <string>
#include <string_view>

namespace Tollvane::Server {

// The results page: figures for the whole country and per state, the map,
// the charts (the median week by week among them) and the newest
// submissions; and the page of one state.
class ResultsPage
{
public:
    // The page in two pieces, for a note to go between them (see
    // ThanksNote): the page is head followed by tail.
    struct Pieces
    {
        std::string head;
        std::string tail;
    };

    static std::string render(const ResultsSnapshot &snapshot);
    static Pieces pieces(const ResultsSnapshot &snapshot);
    // One state's page: its figures, its median week by week beside the
    // country's, and the map to go on to another.
    static std::string renderState(const ResultsSnapshot &snapshot, std::size_t stateIndex);
    // The id of a state's table row, which the thank-you view links to
    // ("state-New-York").
    static std::string anchor(std::string_view state);
};

} // namespace Tollvane::Server
