#pragma once

#include "server/results/results_snapshot.h"

#include <string>
#include <string_view>

namespace Tollvane::Server {

// The results page: figures for the whole country and per state, the two
// charts and the newest submissions.
class ResultsPage
{
public:
    static std::string render(const ResultsSnapshot &snapshot);
    // The id of a state's table row, also the fragment that highlights it
    // after a submission ("state-New-York").
    static std::string anchor(std::string_view state);
};

} // namespace Tollvane::Server
